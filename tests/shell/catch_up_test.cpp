/*
 * Tests how the program catches up when a poll finds it has missed draws, with the real plans and
 * a start on draws 951..1000. Each test fills the server's store with storeUpTo, runs one poll
 * with pollOnce, and then checks the history, the listed rows and the plan text. The plan text is
 * always compared with replayText, a fresh board fed exactly the draws the program should now
 * hold. A small gap is fetched and applied in order. A larger gap, or a gap the server cannot
 * fill, rebuilds from the newest draws. A failed fetch changes nothing until the next poll, and a
 * stale draw is never applied.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>

#include "board/plan_board.h"
#include "board/plan_statistics.h"
#include "engine/plan_catalogue.h"
#include "shell_fixture.h"
#include "support/recording_message_sink.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAreArray;

// The program with the real plans, started on draws 951..1000, against a
// server whose store the test fills. Every plan text is compared with a
// replay of the same draws through a fresh board: the record a backtest
// over those draws gives.
class CatchUpTest : public ShellFixture {
protected:
    // The real plans must be in place before start() runs, so they are chosen in the constructor
    // rather than in each test.
    CatchUpTest() { useRealPlans(); }

    // Builds its own catalogue and board, adds the one plan with 3 periods and feeds each period
    // in the given order. The result is the text a backtest over exactly those draws would show,
    // with nothing carried over from the program.
    static std::string replayText(const std::vector<long long>& periods)
    {
        RecordingMessageSink sink;
        PlanCatalogue catalogue(sink);
        PlanBoard board(catalogue);
        board.addPlanByName("冠军单双", "冠军单双", 3);
        // The order matters: the plan's record depends on the sequence, so callers pass periods
        // oldest first, as range gives them.
        for (long long period : periods) {
            const DrawRecord draw = makeDraw(period);
            board.processDraw(draw.period, draw.numbers, draw.seedBase);
        }
        return planDisplayText(board, "冠军单双");
    }

    // Both ends are included, and any period listed in without is left out; range(951, 1005,
    // {1003}) gives 951..1002, 1004 and 1005, which is 54 periods.
    static std::vector<long long> range(long long first, long long last, const std::vector<long long>& without = {})
    {
        std::vector<long long> periods;
        for (long long period = first; period <= last; ++period) {
            if (std::find(without.begin(), without.end(), period) == without.end()) {
                periods.push_back(period);
            }
        }
        return periods;
    }

    std::vector<long long> historyPeriods()
    {
        std::vector<long long> periods;
        // The history keeps its newest draw first, so it is walked backwards to give oldest first,
        // comparable with range.
        for (auto draw = history().rbegin(); draw != history().rend(); ++draw) {
            periods.push_back(std::stoll(draw->period));
        }
        return periods;
    }

    std::vector<std::string> listedPeriods()
    {
        std::vector<std::string> periods;
        // The view's rows are also newest first, so they are reversed the same way; they are kept
        // as text, hence the texts helper.
        for (auto row = view.historyRows.rbegin(); row != view.historyRows.rend(); ++row) {
            periods.push_back(row->first);
        }
        return periods;
    }

    static std::vector<std::string> texts(const std::vector<long long>& periods)
    {
        std::vector<std::string> result;
        for (long long period : periods) {
            result.push_back(std::to_string(period));
        }
        return result;
    }
};

TEST_F(CatchUpTest, SkippedDrawsAreFetchedAndAppliedInOrder)
{
    ASSERT_EQ(start(), std::nullopt);
    ASSERT_EQ(view.box().text, replayText(range(951, 1000)));

    // Seven draws, 1001..1007, are missing at once and must all come in through this single poll.
    storeUpTo(1007);
    pollOnce();

    EXPECT_EQ(view.currentPeriodLabel, "当前期号：1007");
    EXPECT_EQ(historyPeriods(), range(951, 1007));
    EXPECT_THAT(listedPeriods(), ElementsAreArray(texts(range(951, 1007))));
    EXPECT_EQ(view.box().text, replayText(range(951, 1007)));

    storeUpTo(1008);  // and the next one as usual
    pollOnce();
    EXPECT_EQ(view.box().text, replayText(range(951, 1008)));
}

TEST_F(CatchUpTest, AGapBeyondTheReplayRebuildsFromTheServersNewestDraws)
{
    ASSERT_EQ(start(), std::nullopt);
    storeUpTo(1080);
    pollOnce();

    // The fifty newest are listed after the older ones; the plan is the
    // rebuild over them.
    EXPECT_EQ(historyPeriods(), [] {
        // The gap 1001..1030 is never filled: the older fifty stay listed and the newest fifty
        // follow them.
        auto periods = range(951, 1000);
        const auto newest = range(1031, 1080);
        periods.insert(periods.end(), newest.begin(), newest.end());
        return periods;
    }());
    // The plan is rebuilt over the newest fifty only, not replayed from 951.
    EXPECT_EQ(view.box().text, replayText(range(1031, 1080)));

    storeUpTo(1081);
    pollOnce();
    EXPECT_EQ(view.box().text, replayText(range(1031, 1081)));
}

TEST_F(CatchUpTest, SkippedDrawsTheServerLacksRebuildFromWhatItHas)
{
    ASSERT_EQ(start(), std::nullopt);
    storeUpTo(1005, {1003});
    pollOnce();

    EXPECT_EQ(historyPeriods(), range(951, 1005, {1003}));
    // The held history has 54 draws with 1003 absent; counting fifty back from 1005 and skipping
    // 1003 ends at 955, so 955..1005 without 1003 is exactly fifty draws.
    EXPECT_EQ(view.box().text, replayText(range(955, 1005, {1003})));  // the fifty newest held
}

TEST_F(CatchUpTest, AFailedFetchOfTheSkippedDrawsAppliesNothingAndTriesAgain)
{
    ASSERT_EQ(start(), std::nullopt);
    const std::string before = view.box().text;
    storeUpTo(1004);
    // A copy of the store is kept so the next poll can have it back; with recentDraws reset, the
    // select_draw query fails.
    const auto store = server.recentDraws;
    server.recentDraws.reset();  // select_draw fails
    pollOnce();
    EXPECT_EQ(view.box().text, before);
    EXPECT_EQ(historyPeriods(), range(951, 1000));
    // Even the period label stays at 1000: a failed fetch leaves no part applied.
    EXPECT_EQ(view.currentPeriodLabel, "当前期号：1000");

    server.recentDraws = store;
    pollOnce();
    // The retry applies all four draws, 1001..1004, at once.
    EXPECT_EQ(view.box().text, replayText(range(951, 1004)));
}

TEST_F(CatchUpTest, ADrawOlderThanTheHistoryOrAlreadyAppliedIsNeverApplied)
{
    ASSERT_EQ(start(), std::nullopt);
    storeUpTo(1002);
    pollOnce();
    const std::string applied = view.box().text;
    const auto rows = view.historyRows.size();

    // A server restarted on an older store answers with older draws.
    for (long long period : {990LL, 1001LL}) {
        storeUpTo(period);
        pollOnce();
        EXPECT_EQ(view.currentPeriodLabel, "当前期号：" + std::to_string(period));
        EXPECT_EQ(view.box().text, applied) << period;
        EXPECT_EQ(view.historyRows.size(), rows) << period;
    }
    // Coming back to 1002 must not apply it a second time.
    storeUpTo(1002);
    pollOnce();
    EXPECT_EQ(view.box().text, applied);
    EXPECT_EQ(historyPeriods(), range(951, 1002));
}

}  // namespace
}  // namespace velmora::testing
