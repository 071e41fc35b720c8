#include "engine/bet_group_predictor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "base/text_split.h"
#include "base/text_value.h"
#include "engine/order_chance.h"
#include "engine/pick_numbers.h"
#include "engine/random_source.h"

namespace velmora {
namespace {

// Whether a group text takes the car (1..10). Groups are ascending, so car 1
// can only stand at the start; a 1 further on belongs to 10. A group holding
// only 10 begins with 1 too, and so takes car 1 as well.
bool groupTakes(std::string_view group, std::int64_t car)
{
    if (car == 1) {
        return group.starts_with('1');
    }
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, car).ptr;
    return group.find(std::string_view(digits, static_cast<std::size_t>(end - digits))) != std::string_view::npos;
}

// The groups of a prediction, as splitText(prediction, ",") cuts them, when
// there are at least `count`; only the first `count` are given. Predictions
// are read at every draw, so the groups are views, not copies.
bool firstGroups(std::string_view prediction, std::size_t count, std::vector<std::string_view>& groups)
{
    groups.clear();
    return visitFirstPieces(prediction, ",", count, [&groups](std::string_view group) {
        groups.push_back(group);
        return true;
    });
}

}  // namespace

std::unique_ptr<Predictor> BetGroupPredictor::clone() const
{
    return std::unique_ptr<Predictor>(new BetGroupPredictor(*this));
}

void BetGroupPredictor::configure(int startPosition, const std::string& groupsText, const std::string& displayName)
{
    m_startPosition = startPosition;
    setLineForm(LineForm::name);
    m_groupSizes.clear();
    for (const auto& part : splitText(groupsText, "*")) {
        m_groupSizes.push_back(clampToInt(integerValue(part)));
    }
    setName(displayName);
}

std::string BetGroupPredictor::取下期预测(std::int32_t seed) const
{
    // The groups draw from one running sequence: each starts where the one
    // before stopped.
    random().seed(static_cast<std::uint32_t>(seed));
    std::string text;
    for (std::size_t i = 0; i < m_groupSizes.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        for (int number : pickDistinctNumbers(random(), m_groupSizes[i])) {
            text += std::to_string(number);
        }
    }
    return text;
}

int BetGroupPredictor::验证预测(const DrawNumbers& numbers, const std::string& prediction) const
{
    std::size_t index = 0;
    const bool hit = visitFirstPieces(prediction, ",", m_groupSizes.size(), [&](std::string_view group) {
        const auto value = positionNumber(numbers, m_startPosition + static_cast<int>(index++));
        return value && *value >= 1 && *value <= kCarCount && groupTakes(group, *value);
    });
    return hit ? 1 : 0;
}

double BetGroupPredictor::hitChance(const std::string& prediction) const
{
    std::vector<std::string_view> groups;
    if (!firstGroups(prediction, m_groupSizes.size(), groups)) {
        return 0.0;
    }
    // Each covered position must hold a car its group takes, and no car
    // finishes twice: count those arrangements over the sets of cars used.
    // Only the sets some arrangement reaches are visited (a long record
    // works out the chance of tens of thousands of predictions), in
    // ascending order, as a pass over all of them would add them up.
    constexpr std::size_t kSets = std::size_t(1) << kCarCount;
    std::array<double, kSets> counts{};
    std::array<double, kSets> nextCounts{};
    double* ways = counts.data();
    double* next = nextCounts.data();
    std::vector<unsigned> reached{0};
    std::vector<unsigned> nextReached;
    ways[0] = 1.0;
    double orders = 1.0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!drawPosition(m_startPosition + static_cast<int>(i))) {
            return 0.0;  // the empty text or no entry at all: never a car of the group
        }
        unsigned takes = 0;
        for (int car = 1; car <= kCarCount; ++car) {
            if (groupTakes(groups[i], car)) {
                takes |= 1u << (car - 1);
            }
        }
        nextReached.clear();
        for (unsigned used : reached) {
            for (int car = 0; car < kCarCount; ++car) {
                const unsigned bit = 1u << car;
                if ((takes & bit) && !(used & bit)) {
                    if (next[used | bit] == 0.0) {
                        nextReached.push_back(used | bit);
                    }
                    next[used | bit] += ways[used];
                }
            }
            ways[used] = 0.0;
        }
        std::sort(nextReached.begin(), nextReached.end());
        std::swap(ways, next);
        std::swap(reached, nextReached);
        orders *= static_cast<double>(kCarCount - static_cast<int>(i));
    }
    double hits = 0.0;
    for (unsigned used : reached) {
        hits += ways[used];
    }
    return hits / orders;
}

}  // namespace velmora
