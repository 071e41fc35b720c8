#pragma once

#include <cstdint>

namespace velmora {

// How the plan text writes a plan's lines.
enum class LineForm : std::int32_t {
    bracket = 1,  // each line carries its prediction in 【】
    name = 2,     // each line carries the plan name alone; the current prediction
                  // stands below the list (banker, car-position, bet-group kinds)
};

}  // namespace velmora
