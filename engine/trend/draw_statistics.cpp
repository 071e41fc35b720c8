#include "engine/trend/draw_statistics.h"

#include <algorithm>
#include <vector>

#include "engine/draw_record.h"

namespace velmora {
namespace {

const MissFigures kNoFigures;

void step(MissFigures& figures, bool came)
{
    if (came) {
        ++figures.appearances;
        figures.currentMiss = 0;
    } else {
        ++figures.currentMiss;
        figures.longestMiss = std::max(figures.longestMiss, figures.currentMiss);
    }
}

void stepOutcomes(std::array<MissFigures, 4>& figures, DrawOutcome parity, DrawOutcome size)
{
    for (std::size_t i = 0; i < kDrawOutcomes.size(); ++i) {
        step(figures[i], kDrawOutcomes[i] == parity || kDrawOutcomes[i] == size);
    }
}

bool inRange(int value, int last)
{
    return value >= 1 && value <= last;
}

std::size_t outcomeIndex(DrawOutcome outcome)
{
    return static_cast<std::size_t>(std::find(kDrawOutcomes.begin(), kDrawOutcomes.end(), outcome)
        - kDrawOutcomes.begin());
}

}  // namespace

DrawStatistics::DrawStatistics(std::size_t maxDraws)
    : m_maxDraws(maxDraws)
{
}

bool DrawStatistics::addDraw(const DrawRecord& draw)
{
    TrendDraw read;
    if (!readTrendDraw(draw, read)) {
        return false;
    }
    const bool full = m_maxDraws != 0 && m_window.size() == m_maxDraws;
    append(std::move(read));
    if (full) {
        m_window.pop_front();
        recount();
    }
    return true;
}

void DrawStatistics::addHistory(std::span<const DrawRecord> newestFirst)
{
    std::vector<TrendDraw> usable;
    for (const DrawRecord& draw : newestFirst) {
        if (m_maxDraws != 0 && usable.size() == m_maxDraws) {
            break;
        }
        TrendDraw read;
        if (readTrendDraw(draw, read)) {
            usable.push_back(std::move(read));
        }
    }
    bool dropped = false;
    for (auto it = usable.rbegin(); it != usable.rend(); ++it) {
        append(std::move(*it));
        if (m_maxDraws != 0 && m_window.size() > m_maxDraws) {
            m_window.pop_front();
            dropped = true;
        }
    }
    if (dropped) {
        recount();
    }
}

void DrawStatistics::clear()
{
    *this = DrawStatistics(m_maxDraws);
}

const MissFigures& DrawStatistics::car(int position, int car) const
{
    if (!inRange(position, kPositionCount) || !inRange(car, kCarCount)) {
        return kNoFigures;
    }
    return m_cars[static_cast<std::size_t>(position - 1)][static_cast<std::size_t>(car - 1)];
}

const MissFigures& DrawStatistics::outcome(int position, DrawOutcome outcome) const
{
    if (!inRange(position, kPositionCount)) {
        return kNoFigures;
    }
    return m_outcomes[static_cast<std::size_t>(position - 1)][outcomeIndex(outcome)];
}

const MissFigures& DrawStatistics::sumOutcome(DrawOutcome outcome) const
{
    return m_sum[outcomeIndex(outcome)];
}

int DrawStatistics::largestCarMiss(int position) const
{
    int largest = 0;
    for (int c = 1; c <= kCarCount; ++c) {
        largest = std::max(largest, car(position, c).currentMiss);
    }
    return largest;
}

int DrawStatistics::largestOutcomeMiss(int position) const
{
    int largest = 0;
    for (DrawOutcome o : kDrawOutcomes) {
        largest = std::max(largest, outcome(position, o).currentMiss);
    }
    return largest;
}

void DrawStatistics::count(const TrendDraw& draw)
{
    for (std::size_t p = 0; p < kPositionCount; ++p) {
        for (std::size_t c = 0; c < kCarCount; ++c) {
            step(m_cars[p][c], draw.cars[p] == static_cast<int>(c + 1));
        }
        stepOutcomes(m_outcomes[p], draw.parity[p], draw.size[p]);
    }
    stepOutcomes(m_sum, draw.sumParity, draw.sumSize);
    if (m_draws == 0) {
        m_firstPeriod = draw.period;
    }
    m_lastPeriod = draw.period;
    ++m_draws;
}

void DrawStatistics::append(TrendDraw&& draw)
{
    count(draw);
    if (m_maxDraws != 0) {
        m_window.push_back(std::move(draw));
    }
}

void DrawStatistics::recount()
{
    m_cars = {};
    m_outcomes = {};
    m_sum = {};
    m_draws = 0;
    m_firstPeriod.clear();
    m_lastPeriod.clear();
    for (const TrendDraw& draw : m_window) {
        count(draw);
    }
}

}  // namespace velmora
