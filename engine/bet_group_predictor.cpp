#include "engine/bet_group_predictor.h"

#include <array>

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
bool groupTakes(const std::string& group, std::int64_t car)
{
    return car == 1 ? group.starts_with('1') : group.find(std::to_string(car)) != std::string::npos;
}

}  // namespace

std::unique_ptr<Predictor> BetGroupPredictor::clone() const
{
    return std::unique_ptr<Predictor>(new BetGroupPredictor(*this));
}

void BetGroupPredictor::configure(int startPosition, const std::string& groupsText, const std::string& displayName)
{
    m_startPosition = startPosition;
    setLineForm(kNameLineForm);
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
    const auto groups = splitText(prediction, ",");
    if (groups.size() < m_groupSizes.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < m_groupSizes.size(); ++i) {
        const auto value = positionNumber(numbers, m_startPosition + static_cast<int>(i));
        if (!value || *value < 1 || *value > kCarCount) {
            return 0;
        }
        if (!groupTakes(groups[i], *value)) {
            return 0;
        }
    }
    return 1;
}

double BetGroupPredictor::hitChance(const std::string& prediction) const
{
    const auto groups = splitText(prediction, ",");
    if (groups.size() < m_groupSizes.size()) {
        return 0.0;
    }
    // Each covered position must hold a car its group takes, and no car
    // finishes twice: count those arrangements over the sets of cars used.
    constexpr std::size_t kSets = std::size_t(1) << kCarCount;
    std::vector<double> ways(kSets, 0.0);
    ways[0] = 1.0;
    double orders = 1.0;
    for (std::size_t i = 0; i < m_groupSizes.size(); ++i) {
        if (!drawPosition(m_startPosition + static_cast<int>(i))) {
            return 0.0;  // the empty text or no entry at all: never a car of the group
        }
        unsigned takes = 0;
        for (int car = 1; car <= kCarCount; ++car) {
            if (groupTakes(groups[i], car)) {
                takes |= 1u << (car - 1);
            }
        }
        std::vector<double> next(kSets, 0.0);
        for (std::size_t used = 0; used < kSets; ++used) {
            if (ways[used] == 0.0) {
                continue;
            }
            for (int car = 0; car < kCarCount; ++car) {
                const unsigned bit = 1u << car;
                if ((takes & bit) && !(used & bit)) {
                    next[used | bit] += ways[used];
                }
            }
        }
        ways = std::move(next);
        orders *= static_cast<double>(kCarCount - static_cast<int>(i));
    }
    double hits = 0.0;
    for (double w : ways) {
        hits += w;
    }
    return hits / orders;
}

}  // namespace velmora
