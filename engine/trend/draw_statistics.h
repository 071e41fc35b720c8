#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <span>
#include <string>

#include "engine/draw_numbers.h"
#include "engine/draw_outcome.h"
#include "engine/trend/trend_draw.h"

namespace velmora {

struct DrawRecord;

// How often something came over n draws, and how long it has stayed away.
struct MissFigures {
    int appearances = 0;  // draws in which it came
    int currentMiss = 0;  // draws since the newest one in which it came; n when it never came
    int longestMiss = 0;  // longest run of draws without it, the runs before its first and
                          // after its last appearance included; n when it never came

    bool operator==(const MissFigures&) const = default;
};

// The figures of usable draws counted oldest first from their marks. Each
// draw touches only what came in it (a car and two outcomes a position, two
// outcomes of the sum): a figure keeps the draw it last came in and the
// longest gap closed so far, and its misses follow from those.
class MissTally {
public:
    // Counts a draw newer than every draw counted so far.
    void count(const TrendMarks& marks);

    int draws() const { return m_draws; }
    // Positions, cars and outcomes are 0-based indexes here: position 1 is 0,
    // car 1 is 0, outcomes in the order of kDrawOutcomes.
    MissFigures car(std::size_t position, std::size_t car) const;
    MissFigures outcome(std::size_t position, std::size_t outcome) const;
    MissFigures sumOutcome(std::size_t outcome) const;

private:
    struct Run {
        int appearances = 0;
        int longestGap = 0;  // the longest run of misses that has ended
        int lastCame = -1;   // the draw it last came in; -1 when it never came
    };
    static constexpr std::size_t kCarRuns = kPositionCount * kCarCount;
    static constexpr std::size_t kOutcomeRuns = kPositionCount * kDrawOutcomes.size();

    void came(std::size_t run);
    MissFigures figures(std::size_t run) const;

    int m_draws = 0;
    std::array<Run, kCarRuns + kOutcomeRuns + kDrawOutcomes.size()> m_runs{};
};

// Appearances and misses (遗漏) over a history ordered by period:
//   - for every position 1 to 10 and car 1 to 10;
//   - for each position's outcomes 单, 双, 大, 小;
//   - for the outcomes of the sum of the first two positions (冠亚和).
// Outcomes follow the rules the plans verify with (draw_outcome.h). Draws
// whose numbers do not split into ten entries are skipped and do not count.
//
// Adding one draw costs a constant amount of work; a model capped at a
// number of draws drops its oldest draw when a new one arrives and counts
// its window again (about twenty microseconds for 500 draws).
//
//     DrawStatistics statistics(200);         // the 200 newest usable draws
//     statistics.addHistory(history);         // newest first, as the program keeps it
//     statistics.addDraw(newDraw);            // each new draw as it arrives
//     statistics.car(1, 7).currentMiss;       // draws since car 7 was 冠军
class DrawStatistics {
public:
    // maxDraws: how many of the newest usable draws count; 0 counts them all.
    explicit DrawStatistics(std::size_t maxDraws = 0);

    // A model without a cap holding draws already counted, the oldest of them
    // of period firstPeriod and the newest of period lastPeriod.
    DrawStatistics(const MissTally& counted, std::string firstPeriod, std::string lastPeriod);

    // Adds a draw newer than every draw added so far. False, and nothing
    // changes, when its numbers do not split into ten entries.
    bool addDraw(const DrawRecord& draw);

    // Adds a history held newest first (the program's order), all of it newer
    // than the draws added so far. With a cap, only the newest usable draws
    // that fit are read, and the figures are counted once.
    void addHistory(std::span<const DrawRecord> newestFirst);

    void clear();

    std::size_t maxDraws() const { return m_maxDraws; }
    // n: the usable draws counted.
    int draws() const { return m_tally.draws(); }
    // Periods of the oldest and the newest draw counted; empty when none.
    const std::string& firstPeriod() const { return m_firstPeriod; }
    const std::string& lastPeriod() const { return m_lastPeriod; }

    // Positions and cars run from 1 to 10; outside that range every figure is 0.
    const MissFigures& car(int position, int car) const;
    const MissFigures& outcome(int position, DrawOutcome outcome) const;
    const MissFigures& sumOutcome(DrawOutcome outcome) const;

    // The largest current miss among a position's ten cars, and among its
    // four outcomes: what a table marks.
    int largestCarMiss(int position) const;
    int largestOutcomeMiss(int position) const;

private:
    using OutcomeFigures = std::array<MissFigures, kDrawOutcomes.size()>;

    // A draw a capped model keeps, to count again when an older one drops out.
    struct KeptDraw {
        std::string period;
        TrendMarks marks;
    };

    void count(const KeptDraw& draw);
    void append(KeptDraw&& draw);
    void recount();
    void publish();

    std::size_t m_maxDraws = 0;
    MissTally m_tally;
    std::string m_firstPeriod;
    std::string m_lastPeriod;
    std::deque<KeptDraw> m_window;
    std::array<std::array<MissFigures, kCarCount>, kPositionCount> m_cars{};
    std::array<OutcomeFigures, kPositionCount> m_outcomes{};
    OutcomeFigures m_sum{};
};

}  // namespace velmora
