#pragma once

#include <array>
#include <cstdint>

namespace velmora {

// The two-way outcomes of a car or a sum of cars.
enum class DrawOutcome { Odd, Even, Big, Small };

// In the order players list them: 单, 双, 大, 小.
inline constexpr std::array<DrawOutcome, 4> kDrawOutcomes = {
    DrawOutcome::Odd, DrawOutcome::Even, DrawOutcome::Big, DrawOutcome::Small};

// "单", "双", "大" or "小".
const char* drawOutcomeText(DrawOutcome outcome);

// Even values are 双, odd ones 单.
DrawOutcome parityOutcome(std::int64_t value);

// Values above 5 are 大, the others 小. Sums of cars use the same threshold as
// a single car, not the middle of their range.
DrawOutcome sizeOutcome(std::int64_t value);

}  // namespace velmora
