/*
 * Holds helpers that predictors share: drawing distinct numbers, reading the integer at a draw
 * position, summing a run of positions and narrowing to int. Positions are resolved through
 * positionValue, so the negative and zero positions it accepts work here too.
 */
#include "engine/pick_numbers.h"

#include <algorithm>
#include <limits>

#include "base/text_value.h"
#include "engine/random_source.h"

namespace velmora {

std::vector<int> pickDistinctNumbers(RandomSource& random, int count)
{
    const auto wanted = static_cast<std::size_t>(std::clamp(count, 0, kCarCount));
    std::vector<int> picks;
    picks.reserve(wanted);
    // This is rejection sampling. A repeat still uses up one random value, so the number of values
    // taken from the shared generator varies from call to call.
    while (picks.size() < wanted) {
        const int r = random.randomInRange(1, kCarCount);
        if (std::find(picks.begin(), picks.end(), r) == picks.end()) {
            picks.push_back(r);
        }
    }
    std::sort(picks.begin(), picks.end());
    return picks;
}

std::optional<std::int64_t> positionNumber(const DrawNumbers& numbers, int position)
{
    const auto text = positionValue(numbers, position);
    if (!text) {
        return std::nullopt;
    }
    return integerValue(*text);
}

std::optional<std::int64_t> runSum(const DrawNumbers& numbers, int startPosition, int count)
{
    // A run of one returns the value unclamped, while longer runs clamp each term.
    if (count == 1) {
        return positionNumber(numbers, startPosition);
    }
    std::int64_t sum = 0;
    // A count of 0 or less skips the loop and gives a sum of 0, not none.
    for (int i = 0; i < count; ++i) {
        const auto value = positionNumber(numbers, startPosition + i);
        if (!value) {
            return std::nullopt;
        }
        // With each term inside 32 bits, even INT_MAX terms stay below 2^62, so the int64 sum
        // cannot overflow.
        sum += std::clamp<std::int64_t>(*value, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max());
    }
    return sum;
}

int clampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace velmora
