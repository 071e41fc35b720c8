/*
 * Reads a draw's numbers text into TrendMarks, packed into one 64-bit word. Each position takes
 * six bits: the car in the low four, then an odd bit and a big bit. Two sum bits follow the ten
 * positions. readTrendMarks first tries a fast fixed-format parse and falls back to the general
 * splitter. readTrendDraw unpacks the marks into a TrendDraw.
 */
#include "engine/trend/trend_draw.h"

#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "engine/pick_numbers.h"

namespace velmora {

void TrendMarks::setPosition(std::size_t index, int car, bool odd, bool big)
{
    // Position index 9 starts at bit 54, and the sum bits sit at 60 and 61, so everything fits in
    // 64 bits.
    const std::size_t at = index * kBits;
    // A car of at most 10 fits in the low four bits; 0x10 holds odd and 0x20 holds big.
    const std::uint64_t value = static_cast<std::uint64_t>(car) | (odd ? 0x10u : 0u) | (big ? 0x20u : 0u);
    // The six bits are cleared before the new value goes in, so a reused marks value is fully
    // overwritten.
    m_bits = (m_bits & ~(std::uint64_t(0x3F) << at)) | (value << at);
}

void TrendMarks::setSum(bool odd, bool big)
{
    const std::uint64_t value = (odd ? 1u : 0u) | (big ? 2u : 0u);
    m_bits = (m_bits & ~(std::uint64_t(3) << kSumBit)) | (value << kSumBit);
}

namespace {

void markValue(TrendMarks& marks, std::size_t index, std::int64_t value)
{
    // A value outside 1 to 10 gets car 0, but its odd and big marks still come from the value
    // itself.
    const int car = value >= 1 && value <= kCarCount ? static_cast<int>(value) : 0;
    marks.setPosition(index, car, parityOutcome(value) == DrawOutcome::Odd, sizeOutcome(value) == DrawOutcome::Big);
}

void markSum(TrendMarks& marks, std::int64_t sum)
{
    marks.setSum(parityOutcome(sum) == DrawOutcome::Odd, sizeOutcome(sum) == DrawOutcome::Big);
}

// Ten two-digit entries joined by ",", as draws are written: read in place.
bool readUsualForm(std::string_view numbers, TrendMarks& out)
{
    // Ten two-digit entries and nine commas make 29 characters, as in "01,02,…,10".
    if (numbers.size() != 3 * kCarCount - 1) {
        return false;
    }
    // All ten values are parsed before any mark is set, so a failed fast parse leaves `out` as it
    // was for the fallback.
    std::int64_t values[kPositionCount] = {};
    for (std::size_t i = 0; i < kPositionCount; ++i) {
        const char tens = numbers[3 * i];
        const char ones = numbers[3 * i + 1];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9' || (i > 0 && numbers[3 * i - 1] != ',')) {
            return false;
        }
        values[i] = (tens - '0') * 10 + (ones - '0');
    }
    for (std::size_t i = 0; i < kPositionCount; ++i) {
        markValue(out, i, values[i]);
    }
    markSum(out, values[0] + values[1]);
    return true;
}

}  // namespace

bool readTrendMarks(std::string_view numbers, TrendMarks& out)
{
    if (readUsualForm(numbers, out)) {
        return true;
    }
    DrawNumbers split;
    if (!splitDrawNumbers(numbers, split)) {
        return false;
    }
    for (int p = 1; p <= kPositionCount; ++p) {
        // A position the splitter gives no value for is marked as the value 0.
        markValue(out, static_cast<std::size_t>(p - 1), positionNumber(split, p).value_or(0));
    }
    // The sum comes from positions 1 and 2, read from the split.
    markSum(out, runSum(split, 1, 2).value_or(0));
    return true;
}

bool readTrendDraw(const DrawRecord& draw, TrendDraw& out)
{
    TrendMarks marks;
    if (!readTrendMarks(draw.numbers, marks)) {
        return false;
    }
    out.period = draw.period;
    out.drawTime = draw.drawTime;
    for (std::size_t i = 0; i < kPositionCount; ++i) {
        out.cars[i] = marks.car(i);
        out.parity[i] = marks.odd(i) ? DrawOutcome::Odd : DrawOutcome::Even;
        out.size[i] = marks.big(i) ? DrawOutcome::Big : DrawOutcome::Small;
    }
    out.sumParity = marks.sumOdd() ? DrawOutcome::Odd : DrawOutcome::Even;
    out.sumSize = marks.sumBig() ? DrawOutcome::Big : DrawOutcome::Small;
    return true;
}

std::string positionName(int position)
{
    static const char* const kNames[kPositionCount] = {
        "冠军", "亚军", "季军", "第四名", "第五名", "第六名", "第七名", "第八名", "第九名", "第十名"};
    // Checking the range keeps the array index inside the ten names.
    if (position < 1 || position > kPositionCount) {
        return {};
    }
    return kNames[position - 1];
}

}  // namespace velmora
