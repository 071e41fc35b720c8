/*
 * Checks TrendGrid, which takes draws oldest first for one position and keeps one row per usable
 * draw, newest first. Each row holds the period, the car in that position, each car's count of
 * draws since it last came, and the car's parity and size. Capping the rows drops the oldest ones,
 * and the counts then start from the oldest kept row. The tests trace a hand history, compare
 * every row against DrawStatistics over the same draws, and check how positions outside 1 to 10
 * are clamped and what clear keeps.
 */
#include "engine/trend/trend_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/draw_record.h"
#include "engine/trend/draw_statistics.h"
#include "trend_history.h"

namespace velmora {
namespace {

using testing::drawWithNumbers;
using testing::trendDraw;
using Misses = std::array<int, kCarCount>;

// Oldest first; 冠军 holds cars 2 3 2 7 2 3, and period 104 is skipped.
std::vector<DrawRecord> handHistory()
{
    // Period 104 has only nine entries, so the grid refuses it.
    return {trendDraw(101, 2, 5), trendDraw(102, 3, 6), trendDraw(103, 2, 4),
        drawWithNumbers(104, "02,03,01,04,05,06,07,08,09"), trendDraw(105, 7, 2), trendDraw(106, 2, 3),
        trendDraw(107, 3, 6)};
}

// maxRows 0 leaves the grid uncapped.
TrendGrid gridOf(int position, const std::vector<DrawRecord>& oldestFirst, std::size_t maxRows = 0)
{
    TrendGrid grid(position, maxRows);
    for (const DrawRecord& draw : oldestFirst) {
        grid.addDraw(draw);
    }
    return grid;
}

TEST(TrendGridTest, EachRowCountsTheDrawsSinceEveryCarLastCame)
{
    const auto history = handHistory();
    TrendGrid grid(1);
    for (const DrawRecord& draw : history) {
        EXPECT_EQ(grid.addDraw(draw), draw.period != "104") << draw.period;
    }
    // Six rows: 104 added none.
    ASSERT_EQ(grid.rowCount(), 6u);

    struct Expected {
        const char* period;
        int car;
        Misses misses;  // cars 1 to 10
        DrawOutcome parity;
        DrawOutcome size;
    };
    // Row 107: car 1 never came in six draws, so 6; car 2 came in 106, so 1; car 7 came in 105, so
    // 2. In row 101 every car but 2 already counts 1. Car 7 is Big, while cars 2 and 3 are Small.
    const Expected rows[] = {
        {"107", 3, {6, 1, 0, 6, 6, 6, 2, 6, 6, 6}, DrawOutcome::Odd, DrawOutcome::Small},
        {"106", 2, {5, 0, 3, 5, 5, 5, 1, 5, 5, 5}, DrawOutcome::Even, DrawOutcome::Small},
        {"105", 7, {4, 1, 2, 4, 4, 4, 0, 4, 4, 4}, DrawOutcome::Odd, DrawOutcome::Big},
        {"103", 2, {3, 0, 1, 3, 3, 3, 3, 3, 3, 3}, DrawOutcome::Even, DrawOutcome::Small},
        {"102", 3, {2, 1, 0, 2, 2, 2, 2, 2, 2, 2}, DrawOutcome::Odd, DrawOutcome::Small},
        {"101", 2, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}, DrawOutcome::Even, DrawOutcome::Small},
    };
    for (std::size_t i = 0; i < grid.rowCount(); ++i) {
        const TrendRow& row = grid.row(i);
        EXPECT_EQ(row.period, rows[i].period) << i;
        EXPECT_EQ(row.car, rows[i].car) << i;
        EXPECT_EQ(row.misses, rows[i].misses) << row.period;
        EXPECT_EQ(row.parity, rows[i].parity) << row.period;
        EXPECT_EQ(row.size, rows[i].size) << row.period;
    }
    // Row 0 carries the newest draw's time.
    EXPECT_EQ(grid.row(0).drawTime, history.back().drawTime);
}

TEST(TrendGridTest, ACappedGridCountsFromItsOldestRow)
{
    // The three newest draws hold cars 7 2 3 in 冠军: once the older rows are
    // gone, no count may reach back past 105.
    const TrendGrid grid = gridOf(1, handHistory(), 3);
    ASSERT_EQ(grid.rowCount(), 3u);
    EXPECT_EQ(grid.row(2).period, "105");
    // In the capped grid, row 105 counts every car but 7 as 1, as if the history began there. The
    // uncapped grid gives 4.
    EXPECT_EQ(grid.row(2).misses, (Misses {1, 1, 1, 1, 1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(grid.row(1).misses, (Misses {2, 0, 2, 2, 2, 2, 1, 2, 2, 2}));
    EXPECT_EQ(grid.row(0).misses, (Misses {3, 1, 0, 3, 3, 3, 2, 3, 3, 3}));

    const auto history = handHistory();
    TrendGrid whole(1, 3);
    const std::vector<DrawRecord> newestFirst(history.rbegin(), history.rend());
    // Adding the whole history newest first under the same cap must give the same rows as adding
    // draws one at a time.
    whole.addHistory(newestFirst);
    ASSERT_EQ(whole.rowCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(whole.row(i).misses, grid.row(i).misses) << i;
    }
}

TEST(TrendGridTest, EveryRowAgreesWithTheStatisticsOfTheDrawsUpToIt)
{
    // Over the sample history, for a capped and an uncapped grid of several
    // positions: a row's misses are the current misses of the statistics
    // over the grid's rows from the oldest up to that row.
    const auto history = testing::sampleHistoryOldestFirst();
    const std::vector<DrawRecord> recent(history.end() - 120, history.end());
    for (int position : {1, 4, 10}) {
        for (std::size_t cap : {0, 25}) {
            const TrendGrid grid = gridOf(position, recent, cap);
            const std::size_t rows = cap == 0 ? recent.size() : cap;
            ASSERT_EQ(grid.rowCount(), rows);
            DrawStatistics statistics;
            // i runs from the oldest row down to row 0, and recent[recent.size() - 1 - i] is row
            // i's draw. With cap 25, i = 24 takes recent[95], so the statistics start at the
            // oldest kept row, as the capped grid does.
            for (std::size_t i = rows; i-- > 0;) {
                const TrendRow& row = grid.row(i);
                statistics.addDraw(recent[recent.size() - 1 - i]);
                ASSERT_EQ(statistics.lastPeriod(), row.period);
                Misses expected {};
                for (int car = 1; car <= kCarCount; ++car) {
                    expected[static_cast<std::size_t>(car - 1)] = statistics.car(position, car).currentMiss;
                }
                ASSERT_EQ(row.misses, expected) << "position " << position << " cap " << cap << " row " << i;
                // The row's own draw just showed its parity and size, so both have current miss 0.
                EXPECT_EQ(statistics.outcome(position, row.parity).currentMiss, 0);
                EXPECT_EQ(statistics.outcome(position, row.size).currentMiss, 0);
            }
        }
    }
}

TEST(TrendGridTest, PositionsOutsideTheDrawAreTakenAsTheNearest)
{
    const auto history = handHistory();
    // Positions are clamped: 0 and -3 become 1, and 11 becomes 10. Row 0 is 107, whose first car
    // is 3 and second is 6.
    EXPECT_EQ(TrendGrid(0).position(), 1);
    EXPECT_EQ(TrendGrid(11).position(), 10);
    EXPECT_EQ(gridOf(-3, history).row(0).car, 3);
    EXPECT_EQ(gridOf(2, history).row(0).car, 6);

    TrendGrid grid = gridOf(2, history, 4);
    // clear drops the rows but keeps the cap.
    grid.clear();
    EXPECT_EQ(grid.rowCount(), 0u);
    EXPECT_EQ(grid.maxRows(), 4u);
}

}  // namespace
}  // namespace velmora
