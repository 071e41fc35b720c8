#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/draw_outcome.h"

namespace velmora {

struct DrawRecord;

inline constexpr int kPositionCount = 10;

// What the trend figures read of a usable draw, in eight bytes: for each
// position the car (0 where the entry is not a car number 1 to 10) and
// whether the entry's value is odd (单) and big (大); the same two for the
// sum of the first two positions (冠亚和). Long histories keep one per draw.
class TrendMarks {
public:
    // index: 0 for position 1 to 9 for position 10.
    int car(std::size_t index) const { return static_cast<int>((m_bits >> (index * kBits)) & 0xFu); }
    bool odd(std::size_t index) const { return bit(index * kBits + 4); }
    bool big(std::size_t index) const { return bit(index * kBits + 5); }
    bool sumOdd() const { return bit(kSumBit); }
    bool sumBig() const { return bit(kSumBit + 1); }

    void setPosition(std::size_t index, int car, bool odd, bool big);
    void setSum(bool odd, bool big);

    bool operator==(const TrendMarks&) const = default;

private:
    static constexpr std::size_t kBits = 6;
    static constexpr std::size_t kSumBit = kBits * kPositionCount;

    bool bit(std::size_t at) const { return ((m_bits >> at) & 1u) != 0; }

    std::uint64_t m_bits = 0;
};

// Reads a draw's numbers text. False, and `out` unspecified, when it does not
// split into ten entries: such a draw is left out of every figure.
bool readTrendMarks(std::string_view numbers, TrendMarks& out);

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
