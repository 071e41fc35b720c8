/*
 * Unit tests of DrawStatistics. A short hand-made history has known cars at positions 1 and 2, and
 * the tests check each car's appearances, current miss and longest miss. They check the same for
 * odd/even/big/small outcomes per position and for the sum of the first two positions. Further
 * tests cover rows that are refused, lookups outside 1..10, and the cap on kept draws with clear.
 * One test checks that feeding a newest-first history to addHistory matches feeding draws oldest
 * first to addDraw. difference compares two models figure by figure and names the first mismatch,
 * which lets the sample-history tests compare whole models.
 */
#include "engine/trend/draw_statistics.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/draw_record.h"
#include "trend_history.h"

namespace velmora {
namespace {

using testing::drawWithNumbers;
using testing::trendDraw;

// Oldest first. Position 1 holds cars 2 3 2 7 2 3 over the usable draws,
// position 2 cars 5 6 4 2 3 6, so the sums of the first two are
// 7 9 6 9 5 9. Period 104 has nine entries and counts nowhere.
std::vector<DrawRecord> handHistory()
{
    // Each trendDraw gives the cars at positions 1 and 2. Period 104 has nine entries, so it is
    // refused and the six usable draws are the others.
    return {trendDraw(101, 2, 5), trendDraw(102, 3, 6), trendDraw(103, 2, 4),
        drawWithNumbers(104, "02,03,01,04,05,06,07,08,09"), trendDraw(105, 7, 2), trendDraw(106, 2, 3),
        trendDraw(107, 3, 6)};
}

// A maxDraws of 0 means no cap, as the 300-draw case below shows.
DrawStatistics statisticsOf(const std::vector<DrawRecord>& oldestFirst, std::size_t maxDraws = 0)
{
    DrawStatistics statistics(maxDraws);
    for (const DrawRecord& draw : oldestFirst) {
        statistics.addDraw(draw);
    }
    return statistics;
}

std::string describe(const MissFigures& f)
{
    // Renders figures as appearances/current/longest, so a failed EXPECT_EQ prints all three
    // readably.
    return std::to_string(f.appearances) + "/" + std::to_string(f.currentMiss) + "/" + std::to_string(f.longestMiss);
}

// Empty when both models give the same figures, otherwise the first difference.
std::string difference(const DrawStatistics& a, const DrawStatistics& b)
{
    std::ostringstream out;
    // Counts and period range are compared first; if they differ, per-figure differences would
    // only add noise.
    if (a.draws() != b.draws() || a.firstPeriod() != b.firstPeriod() || a.lastPeriod() != b.lastPeriod()) {
        out << "draws " << a.draws() << " " << a.firstPeriod() << "-" << a.lastPeriod() << " against " << b.draws()
            << " " << b.firstPeriod() << "-" << b.lastPeriod();
        return out.str();
    }
    // Positions are walked from 1 to 10, checking cars and then outcomes at each, with the sum
    // outcomes last; the walk returns at the first mismatch.
    for (int p = 1; p <= kPositionCount; ++p) {
        for (int c = 1; c <= kCarCount; ++c) {
            if (a.car(p, c) != b.car(p, c)) {
                out << "position " << p << " car " << c << ": " << describe(a.car(p, c)) << " against "
                    << describe(b.car(p, c));
                return out.str();
            }
        }
        for (DrawOutcome o : kDrawOutcomes) {
            if (a.outcome(p, o) != b.outcome(p, o)) {
                out << "position " << p << " " << drawOutcomeText(o) << ": " << describe(a.outcome(p, o))
                    << " against " << describe(b.outcome(p, o));
                return out.str();
            }
        }
    }
    for (DrawOutcome o : kDrawOutcomes) {
        if (a.sumOutcome(o) != b.sumOutcome(o)) {
            out << "sum " << drawOutcomeText(o) << ": " << describe(a.sumOutcome(o)) << " against "
                << describe(b.sumOutcome(o));
            return out.str();
        }
    }
    return {};
}

TEST(DrawStatisticsTest, CountsAppearancesAndMissesOfEveryCar)
{
    const auto history = handHistory();
    DrawStatistics statistics;
    for (const DrawRecord& draw : history) {
        // addDraw returns false only for the nine-entry period 104.
        EXPECT_EQ(statistics.addDraw(draw), draw.period != "104") << draw.period;
    }
    EXPECT_EQ(statistics.draws(), 6);
    EXPECT_EQ(statistics.firstPeriod(), "101");
    EXPECT_EQ(statistics.lastPeriod(), "107");

    struct Case {
        int position;
        int car;
        MissFigures expected;
        const char* why;
    };
    // Worked example: position 1 holds 2 3 2 7 2 3. Car 7 appears only in the 4th draw, so it has
    // 3 misses before and 2 after, giving 1/2/3. Car 2 appears in draws 1, 3 and 5, giving 3/1/1.
    const Case cases[] = {
        {1, 2, {3, 1, 1}, "every other draw"},
        {1, 3, {2, 0, 3}, "in the newest draw; the skipped row does not break its run"},
        {1, 7, {1, 2, 3}, "the run before its first appearance is the longest"},
        {1, 10, {0, 6, 6}, "never came"},
        {1, 1, {0, 6, 6}, "never came in this position"},
        {2, 6, {2, 0, 3}, "in the newest draw"},
        {2, 5, {1, 5, 5}, "only in the oldest draw"},
        {10, 10, {6, 0, 0}, "in every draw"},
        {3, 1, {6, 0, 0}, "in every draw"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(statistics.car(c.position, c.car)), describe(c.expected))
            << "position " << c.position << " car " << c.car << ": " << c.why;
    }
}

TEST(DrawStatisticsTest, CountsTheOutcomesOfEachPositionAndOfTheSumOfTheFirstTwo)
{
    const DrawStatistics statistics = statisticsOf(handHistory());
    struct Case {
        int position;  // 0: the sum of the first two
        DrawOutcome outcome;
        MissFigures expected;
    };
    // Odd/even and big/small are counted with the same miss rules as cars. Big means 6 or more, so
    // at position 1 only the 7 is big.
    const Case cases[] = {
        // 2 3 2 7 2 3
        {1, DrawOutcome::Odd, {3, 0, 1}},
        {1, DrawOutcome::Even, {3, 1, 1}},
        {1, DrawOutcome::Big, {1, 2, 3}},
        {1, DrawOutcome::Small, {5, 0, 1}},
        // 5 6 4 2 3 6
        {2, DrawOutcome::Odd, {2, 1, 3}},
        {2, DrawOutcome::Even, {4, 0, 1}},
        {2, DrawOutcome::Big, {2, 0, 3}},
        {2, DrawOutcome::Small, {4, 1, 1}},
        // 7 9 6 9 5 9: a sum of 5 is small and 6 big, as for a single car.
        {0, DrawOutcome::Odd, {5, 0, 1}},
        {0, DrawOutcome::Even, {1, 3, 3}},
        {0, DrawOutcome::Big, {5, 0, 1}},
        {0, DrawOutcome::Small, {1, 1, 4}},
    };
    for (const Case& c : cases) {
        const MissFigures& actual
            = c.position == 0 ? statistics.sumOutcome(c.outcome) : statistics.outcome(c.position, c.outcome);
        EXPECT_EQ(describe(actual), describe(c.expected))
            << "position " << c.position << " " << drawOutcomeText(c.outcome);
    }
}

TEST(DrawStatisticsTest, EntriesThatAreNoCarCountByTheirValue)
{
    // "xx" reads as 0 (even, small) and names no car; "11" is odd and big.
    DrawStatistics statistics;
    // The draw still has ten entries, so it is accepted even though two entries name no car.
    ASSERT_TRUE(statistics.addDraw(drawWithNumbers(1, "xx,11,01,02,03,04,05,06,07,08")));
    for (int car = 1; car <= kCarCount; ++car) {
        EXPECT_EQ(statistics.car(1, car).appearances, 0) << car;
        EXPECT_EQ(statistics.car(2, car).appearances, 0) << car;
    }
    EXPECT_EQ(statistics.car(3, 1).appearances, 1);
    EXPECT_EQ(statistics.outcome(1, DrawOutcome::Even).appearances, 1);
    EXPECT_EQ(statistics.outcome(1, DrawOutcome::Small).appearances, 1);
    EXPECT_EQ(statistics.outcome(2, DrawOutcome::Odd).appearances, 1);
    EXPECT_EQ(statistics.outcome(2, DrawOutcome::Big).appearances, 1);
    EXPECT_EQ(statistics.sumOutcome(DrawOutcome::Odd).appearances, 1);
    EXPECT_EQ(statistics.sumOutcome(DrawOutcome::Big).appearances, 1);
    // The sum is 0 + 11 = 11, which is odd and big, so even has missed the only draw.
    EXPECT_EQ(statistics.sumOutcome(DrawOutcome::Even).currentMiss, 1);
}

TEST(DrawStatisticsTest, AnEmptyModelAndArgumentsOutsideTheDrawGiveZeros)
{
    DrawStatistics statistics;
    // Both an empty numbers field and eleven entries are refused, and neither changes the model.
    EXPECT_FALSE(statistics.addDraw(drawWithNumbers(1, "")));
    EXPECT_FALSE(statistics.addDraw(drawWithNumbers(2, "01,02,03,04,05,06,07,08,09,10,11")));
    EXPECT_EQ(statistics.draws(), 0);
    EXPECT_EQ(statistics.firstPeriod(), "");
    EXPECT_EQ(describe(statistics.car(1, 1)), "0/0/0");
    EXPECT_EQ(statistics.largestCarMiss(1), 0);

    const DrawStatistics filled = statisticsOf(handHistory());
    // Positions and cars outside 1..10 give zero figures instead of failing.
    EXPECT_EQ(describe(filled.car(0, 1)), "0/0/0");
    EXPECT_EQ(describe(filled.car(11, 1)), "0/0/0");
    EXPECT_EQ(describe(filled.car(1, 0)), "0/0/0");
    EXPECT_EQ(describe(filled.car(1, 11)), "0/0/0");
    EXPECT_EQ(describe(filled.outcome(-1, DrawOutcome::Odd)), "0/0/0");
    // Cars never seen at position 1 have missed all 6 draws, so 6 is position 1's largest car
    // miss.
    EXPECT_EQ(filled.largestCarMiss(1), 6);
    // This matches Big's current miss of 2, the largest current miss among position 1's outcomes.
    EXPECT_EQ(filled.largestOutcomeMiss(1), 2);
}

TEST(DrawStatisticsTest, AHistoryHeldNewestFirstGivesWhatDrawByDrawGives)
{
    auto history = testing::sampleHistoryOldestFirst();
    ASSERT_EQ(history.size(), 300u);
    // A two-entry draw placed in the middle must be skipped the same way by both feeding paths.
    history.insert(history.begin() + 150, drawWithNumbers(0, "01,02"));
    const std::vector<DrawRecord> newestFirst(history.rbegin(), history.rend());

    // The caps cover no cap (0), a single draw, and values below, at and above the 300 usable
    // draws.
    for (std::size_t cap : {0, 1, 40, 299, 300, 301}) {
        DrawStatistics whole(cap);
        whole.addHistory(newestFirst);
        // The number of kept draws is min(cap, 300), and a cap of 0 keeps all 300; for example, a
        // cap of 301 still keeps 300.
        const std::size_t kept = cap == 0 ? 300 : std::min<std::size_t>(cap, 300);
        EXPECT_EQ(whole.draws(), static_cast<int>(kept)) << cap;
        EXPECT_EQ(difference(whole, statisticsOf(history, cap)), "") << cap;
    }
    DrawStatistics none;
    none.addHistory({});
    EXPECT_EQ(none.draws(), 0);
}

TEST(DrawStatisticsTest, ACappedModelCountsOnlyItsNewestDraws)
{
    auto history = testing::sampleHistoryOldestFirst();
    // An unusable draw inserted early checks that refused rows take no slot under the cap.
    history.insert(history.begin() + 30, drawWithNumbers(0, "01,02,03"));
    for (std::size_t cap : {1, 7, 50}) {
        DrawStatistics capped(cap);
        std::vector<DrawRecord> usable;
        for (std::size_t i = 0; i < history.size(); ++i) {
            if (capped.addDraw(history[i])) {
                usable.push_back(history[i]);
            }
            // The model is compared after the first draw, after every 23rd draw and after the
            // last, not after every draw.
            if (i % 23 != 0 && i + 1 != history.size()) {
                continue;
            }
            // The fresh model sees only the newest `cap` usable draws. For example, with cap 7 and
            // 30 usable draws it starts at index 23.
            const std::size_t from = usable.size() > cap ? usable.size() - cap : 0;
            const DrawStatistics fresh = statisticsOf({usable.begin() + static_cast<std::ptrdiff_t>(from), usable.end()});
            ASSERT_EQ(difference(capped, fresh), "") << "cap " << cap << " after " << i + 1 << " draws";
        }
    }
}

TEST(DrawStatisticsTest, ClearKeepsTheCap)
{
    // With a cap of 2, refilling after clear must again keep only 106 and 107, which shows the cap
    // survived the clear.
    DrawStatistics statistics(2);
    for (const DrawRecord& draw : handHistory()) {
        statistics.addDraw(draw);
    }
    statistics.clear();
    EXPECT_EQ(statistics.draws(), 0);
    EXPECT_EQ(statistics.maxDraws(), 2u);
    EXPECT_EQ(statistics.lastPeriod(), "");
    for (const DrawRecord& draw : handHistory()) {
        statistics.addDraw(draw);
    }
    EXPECT_EQ(statistics.draws(), 2);
    EXPECT_EQ(statistics.firstPeriod(), "106");
}

}  // namespace
}  // namespace velmora
