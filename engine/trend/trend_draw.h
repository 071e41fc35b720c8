#pragma once

#include <array>
#include <string>

#include "engine/draw_outcome.h"

namespace velmora {

struct DrawRecord;

inline constexpr int kPositionCount = 10;

// One usable draw as the trend figures read it: its numbers split into ten
// entries, each read by the same rules the plans verify with.
struct TrendDraw {
    std::string period;
    std::string drawTime;
    // The car in each position, element 0 being position 1; 0 where the entry
    // is not a car number 1 to 10.
    std::array<int, kPositionCount> cars{};
    // 单/双 and 大/小 of each position's value.
    std::array<DrawOutcome, kPositionCount> parity{};
    std::array<DrawOutcome, kPositionCount> size{};
    // 单/双 and 大/小 of the sum of the first two positions (冠亚和).
    DrawOutcome sumParity = DrawOutcome::Even;
    DrawOutcome sumSize = DrawOutcome::Small;
};

// Reads a draw. False, and `out` unspecified, when its numbers do not split
// into ten entries: such a draw is left out of every figure.
bool readTrendDraw(const DrawRecord& draw, TrendDraw& out);

// 冠军, 亚军, 季军, 第四名 … 第十名; the empty text outside 1 to 10.
std::string positionName(int position);

}  // namespace velmora
