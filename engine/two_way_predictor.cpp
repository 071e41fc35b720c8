#include "engine/two_way_predictor.h"

#include "engine/draw_outcome.h"
#include "engine/order_chance.h"
#include "engine/pick_numbers.h"
#include "engine/random_source.h"

namespace velmora {
namespace {

// The draw entries a run sum reads. Position 0 is the empty text, which no
// order changes; a run reaching outside the draw is never summed, so then the
// verdict reads nothing that could change it.
std::vector<int> runRead(int startPosition, int count)
{
    std::vector<int> entries;
    for (int i = 0; i < count; ++i) {
        const int position = startPosition + i;
        if (position == 0) {
            continue;
        }
        const auto entry = drawPosition(position);
        if (!entry) {
            return {};
        }
        entries.push_back(*entry);
    }
    return entries;
}

}  // namespace

std::unique_ptr<Predictor> TwoWayPredictor::clone() const
{
    return std::unique_ptr<Predictor>(new TwoWayPredictor(*this));
}

void TwoWayPredictor::configure(TwoWayRule rule, int startPosition, int count, const std::string& displayName)
{
    m_rule = rule;
    m_startPosition = startPosition;
    m_count = count;
    setName(displayName);
}

std::string TwoWayPredictor::取下期预测(std::int32_t seed) const
{
    random().seed(static_cast<std::uint32_t>(seed));
    const bool first = random().randomInRange(1, 2) == 1;
    if (m_rule == TwoWayRule::parity) {
        return drawOutcomeText(first ? DrawOutcome::Odd : DrawOutcome::Even);
    }
    return drawOutcomeText(first ? DrawOutcome::Small : DrawOutcome::Big);
}

int TwoWayPredictor::验证预测(const DrawNumbers& numbers, const std::string& prediction) const
{
    const auto value = runSum(numbers, m_startPosition, m_count);
    if (!value) {
        return 0;
    }
    const DrawOutcome outcome = m_rule == TwoWayRule::parity ? parityOutcome(*value) : sizeOutcome(*value);
    return prediction == drawOutcomeText(outcome) ? 1 : 0;
}

double TwoWayPredictor::hitChance(const std::string& prediction) const
{
    return chanceOverPositions(runRead(m_startPosition, m_count), verdictFor(prediction));
}

}  // namespace velmora
