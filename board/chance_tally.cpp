#include "board/chance_tally.h"

#include <algorithm>

#include "board/plan.h"
#include "engine/predictor.h"

namespace velmora {

void ChanceTally::reset(const Plan& plan)
{
    m_figures = chanceFigures(plan);
    // The same sum, in the same order, as the figures were worked out with.
    m_chanceSum = 0.0;
    m_missChances.clear();
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        if (plan.lines[i].state != LineState::waiting) {
            m_chanceSum += m_figures.lineChances[i];
            m_missChances.push_back(1.0 - m_figures.lineChances[i]);
        }
    }
    m_figures.lineChances = {};
    m_medianRun = LongestRunChance(m_figures.chanceMedianLongestMissRun);
    m_medianRun.add(m_missChances);
}

void ChanceTally::addClosed(const Plan& plan, const PlanLine& line)
{
    const double hitChance = plan.predictor ? plan.predictor->hitChance(line.prediction) : 0.0;
    const double chance = windowChance(hitChance, plan.periods);
    ChanceFigures& figures = m_figures;
    ++figures.closed;
    if (line.state == LineState::hit) {
        ++figures.hits;
        figures.currentMissRun = 0;
    } else {
        ++figures.misses;
        figures.longestMissRun = std::max(figures.longestMissRun, ++figures.currentMissRun);
    }
    m_chanceSum += chance;
    settleChanceFigures(figures, m_chanceSum);

    // One more window can only lower the chance of every bound on the
    // longest run, so the median stays or grows.
    const double miss = 1.0 - chance;
    m_missChances.push_back(miss);
    m_medianRun.add({&miss, 1});
    while (m_medianRun.chance() < 0.5 && figures.chanceMedianLongestMissRun < figures.closed) {
        m_medianRun = LongestRunChance(++figures.chanceMedianLongestMissRun);
        m_medianRun.add(m_missChances);
    }
}

const ChanceFigures& ChanceTally::figures() const
{
    return m_figures;
}

}  // namespace velmora
