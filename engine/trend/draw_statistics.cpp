/*
 * Keeps miss statistics over a window of draws, for each car at each position, for odd/even and
 * big/small at each position, and for the same outcomes of the sum. MissTally keeps, for each run,
 * the draw it last came in, its longest gap and its appearances. The runs are laid out as car
 * runs, then position outcome runs, then sum outcome runs. DrawStatistics reads each draw's trend
 * marks and counts them. It keeps up to maxDraws draws (0 means unbounded and keeps none) and
 * recounts from scratch when an old draw leaves. After every change it publishes the figures into
 * arrays that the accessors return by reference.
 */
#include "engine/trend/draw_statistics.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/draw_record.h"

namespace velmora {
namespace {

// Out-of-range requests get this shared empty value, so the accessors can always return a
// reference.
const MissFigures kNoFigures;

bool inRange(int value, int last)
{
    return value >= 1 && value <= last;
}

std::size_t outcomeIndex(DrawOutcome outcome)
{
    return static_cast<std::size_t>(std::find(kDrawOutcomes.begin(), kDrawOutcomes.end(), outcome)
        - kDrawOutcomes.begin());
}

const std::size_t kOdd = outcomeIndex(DrawOutcome::Odd);
const std::size_t kEven = outcomeIndex(DrawOutcome::Even);
const std::size_t kBig = outcomeIndex(DrawOutcome::Big);
const std::size_t kSmall = outcomeIndex(DrawOutcome::Small);

}  // namespace

void MissTally::came(std::size_t run)
{
    Run& r = m_runs[run];
    // m_draws is the index of the draw being counted, because count raises it only after all runs
    // are marked. For example, a run that came at draws 2 and 6 records a gap of 6 - 2 - 1 = 3.
    r.longestGap = std::max(r.longestGap, m_draws - r.lastCame - 1);
    r.lastCame = m_draws;
    ++r.appearances;
}

void MissTally::count(const TrendMarks& marks)
{
    constexpr std::size_t outcomes = kDrawOutcomes.size();
    for (std::size_t p = 0; p < kPositionCount; ++p) {
        // A car of 0 marks no run for that position.
        if (const int car = marks.car(p); car != 0) {
            came(p * kCarCount + static_cast<std::size_t>(car - 1));
        }
        // Each position owns kDrawOutcomes.size() outcome runs after all car runs. Every draw
        // marks exactly one of odd/even and one of big/small.
        const std::size_t first = kCarRuns + p * outcomes;
        came(first + (marks.odd(p) ? kOdd : kEven));
        came(first + (marks.big(p) ? kBig : kSmall));
    }
    const std::size_t sum = kCarRuns + kOutcomeRuns;
    came(sum + (marks.sumOdd() ? kOdd : kEven));
    came(sum + (marks.sumBig() ? kBig : kSmall));
    ++m_draws;
}

MissFigures MissTally::figures(std::size_t run) const
{
    const Run& r = m_runs[run];
    MissFigures figures;
    figures.appearances = r.appearances;
    // A run that came in the newest draw, m_draws - 1, has a current miss of 0. The longest miss
    // also counts the drought still going on.
    figures.currentMiss = m_draws - 1 - r.lastCame;
    figures.longestMiss = std::max(r.longestGap, figures.currentMiss);
    return figures;
}

MissFigures MissTally::car(std::size_t position, std::size_t car) const
{
    return figures(position * kCarCount + car);
}

MissFigures MissTally::outcome(std::size_t position, std::size_t outcome) const
{
    return figures(kCarRuns + position * kDrawOutcomes.size() + outcome);
}

MissFigures MissTally::sumOutcome(std::size_t outcome) const
{
    return figures(kCarRuns + kOutcomeRuns + outcome);
}

DrawStatistics::DrawStatistics(std::size_t maxDraws)
    : m_maxDraws(maxDraws)
{
    publish();
}

DrawStatistics::DrawStatistics(const MissTally& counted, std::string firstPeriod, std::string lastPeriod)
    : m_tally(counted)
    , m_firstPeriod(std::move(firstPeriod))
    , m_lastPeriod(std::move(lastPeriod))
{
    publish();
}

bool DrawStatistics::addDraw(const DrawRecord& draw)
{
    KeptDraw read;
    if (!readTrendMarks(draw.numbers, read.marks)) {
        return false;
    }
    read.period = draw.period;
    // full is judged before the append, so the new draw briefly makes the window one too long. The
    // oldest draw is then dropped and everything is recounted, because the tally cannot subtract a
    // draw.
    const bool full = m_maxDraws != 0 && m_window.size() == m_maxDraws;
    append(std::move(read));
    if (full) {
        m_window.pop_front();
        recount();
    }
    publish();
    return true;
}

void DrawStatistics::addHistory(std::span<const DrawRecord> newestFirst)
{
    std::vector<KeptDraw> usable;
    for (const DrawRecord& draw : newestFirst) {
        // Only the newest readable draws are taken, up to maxDraws. Unreadable ones are skipped
        // and do not count toward the limit.
        if (m_maxDraws != 0 && usable.size() == m_maxDraws) {
            break;
        }
        KeptDraw read;
        if (readTrendMarks(draw.numbers, read.marks)) {
            read.period = draw.period;
            usable.push_back(std::move(read));
        }
    }
    bool dropped = false;
    // Draws are appended oldest first, so the periods and gaps run in time order.
    for (auto it = usable.rbegin(); it != usable.rend(); ++it) {
        append(std::move(*it));
        // Draws already in the window may be pushed out. One recount at the end replaces a recount
        // for every drop.
        if (m_maxDraws != 0 && m_window.size() > m_maxDraws) {
            m_window.pop_front();
            dropped = true;
        }
    }
    if (dropped) {
        recount();
    }
    publish();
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
    // Starting from 0 keeps the result from falling below 0, and an out-of-range position yields
    // the empty figures.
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

void DrawStatistics::count(const KeptDraw& draw)
{
    // The first period is taken whenever the tally is empty, which covers both a fresh start and a
    // recount.
    if (m_tally.draws() == 0) {
        m_firstPeriod = draw.period;
    }
    m_lastPeriod = draw.period;
    m_tally.count(draw.marks);
}

void DrawStatistics::append(KeptDraw&& draw)
{
    count(draw);
    // With no limit the window stays empty. Nothing is ever dropped, so no recount is needed.
    if (m_maxDraws != 0) {
        m_window.push_back(std::move(draw));
    }
}

void DrawStatistics::recount()
{
    // The tally and the period bounds are rebuilt from just the draws still in the window.
    m_tally = MissTally();
    m_firstPeriod.clear();
    m_lastPeriod.clear();
    for (const KeptDraw& draw : m_window) {
        count(draw);
    }
}

// The figures as the accessors hand them out, once a change is counted.
void DrawStatistics::publish()
{
    // The figures are copied into fixed arrays so the returned references stay valid until the
    // next change. The constructors publish too, so an empty tally already has figures.
    for (std::size_t p = 0; p < kPositionCount; ++p) {
        for (std::size_t c = 0; c < kCarCount; ++c) {
            m_cars[p][c] = m_tally.car(p, c);
        }
        for (std::size_t o = 0; o < kDrawOutcomes.size(); ++o) {
            m_outcomes[p][o] = m_tally.outcome(p, o);
        }
    }
    for (std::size_t o = 0; o < kDrawOutcomes.size(); ++o) {
        m_sum[o] = m_tally.sumOutcome(o);
    }
}

}  // namespace velmora
