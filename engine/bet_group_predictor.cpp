#include "engine/bet_group_predictor.h"

#include <algorithm>
#include <array>
#include <bit>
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

// The cars (a bit for each, car 1 lowest) a group text takes, as groupTakes
// reads it.
unsigned takenCars(std::string_view group)
{
    unsigned cars = group.starts_with('1') ? 1u : 0u;
    for (std::size_t k = 0; k < group.size(); ++k) {
        if (group[k] >= '2' && group[k] <= '9') {
            cars |= 1u << (group[k] - '1');
        } else if (group[k] == '1' && k + 1 < group.size() && group[k + 1] == '0') {
            cars |= 1u << (kCarCount - 1);
        }
    }
    return cars;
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
    // Scratch kept by each thread: a long record works out the chance of
    // tens of thousands of predictions.
    constexpr std::size_t kSets = std::size_t(1) << kCarCount;
    thread_local std::vector<std::string_view> groups;
    thread_local std::array<double, kSets> counts{};  // all 0 between calls
    thread_local std::vector<unsigned> reached;
    thread_local std::vector<double> reachedCounts;
    thread_local std::vector<unsigned> touched;
    if (!firstGroups(prediction, m_groupSizes.size(), groups)) {
        return 0.0;
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!drawPosition(m_startPosition + static_cast<int>(i))) {
            return 0.0;  // the empty text or no entry at all: never a car of the group
        }
    }
    // Two groups, the common case, count at once: a car of the first, then
    // one of the second that is not the same car.
    if (groups.size() == 2) {
        const unsigned first = takenCars(groups[0]);
        const unsigned second = takenCars(groups[1]);
        const int ways = std::popcount(first) * std::popcount(second) - std::popcount(first & second);
        return static_cast<double>(ways) / (kCarCount * (kCarCount - 1));
    }
    // Each covered position must hold a car its group takes, and no car
    // finishes twice: count those arrangements over the sets of cars used
    // (a bit for each car), only the sets some arrangement reaches, in
    // ascending order.
    reached.assign(1, 0u);
    reachedCounts.assign(1, 1.0);
    double orders = 1.0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const unsigned takes = takenCars(groups[i]);
        touched.clear();
        for (std::size_t k = 0; k < reached.size(); ++k) {
            for (int car = 0; car < kCarCount; ++car) {
                const unsigned bit = 1u << car;
                if ((takes & bit) && !(reached[k] & bit)) {
                    if (counts[reached[k] | bit] == 0.0) {
                        touched.push_back(reached[k] | bit);
                    }
                    counts[reached[k] | bit] += reachedCounts[k];
                }
            }
        }
        std::sort(touched.begin(), touched.end());
        reached.clear();
        reachedCounts.clear();
        for (unsigned used : touched) {
            reached.push_back(used);
            reachedCounts.push_back(counts[used]);
            counts[used] = 0.0;
        }
        orders *= static_cast<double>(kCarCount - static_cast<int>(i));
    }
    double hits = 0.0;
    for (double count : reachedCounts) {
        hits += count;
    }
    return hits / orders;
}

}  // namespace velmora
