/*
 * Drives the shell's countdown and polling after a normal start. Every third onCountdownTick
 * refreshes the countdown, and once the next draw is due it also asks the server for the newest
 * draw. That answer waits on the UI thread until runPending. The fixture starts with draws 951 to
 * 1000 and has 1001 due 300 s after the clock's start. The tests check the countdown text, that a
 * new draw is added to the history and the list and applied to the plan once, and that a draw
 * already held or a poll still in flight is not taken twice.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The plan as the start-up builds it: draws 951 to 1000, 3 periods.
std::string startPlan()
{
    // makeHistory(1000, 50) gives the 50 draws from 1000 down to 951, newest first.
    return replayedPlanText(makeHistory(1000, 50), 3);
}

// Started with draw 1000 in the history and the clock; 1001 is due 300 s
// after the fixture's "now".
class RefreshCycleTest : public ShellFixture {
protected:
    // Each test begins with the window up; a start that ended the program fails here.
    void SetUp() override { ASSERT_EQ(start(), std::nullopt); }

    void publish(long long period, const std::string& nextTime)
    {
        server.latestPeriod = std::to_string(period);
        // The following draw's time sets where the countdown restarts once this period is taken.
        server.newestDraw = newestDrawFields(makeDraw(period), makeDraw(period + 1, nextTime));
    }
};

TEST_F(RefreshCycleTest, RefreshesOnEveryThirdTick)
{
    // Drops what the start-up showed, so only these ticks count.
    view.countdownTexts.clear();
    application().onCountdownTick();
    application().onCountdownTick();
    EXPECT_THAT(view.countdownTexts, IsEmpty());
    // Only the third tick refreshes; 300 s remain.
    application().onCountdownTick();
    EXPECT_THAT(view.countdownTexts, ElementsAre("05：00"));
    // 300 − 235 = 65 s, which the next refresh shows as 01：05.
    clock.advance(235);  // 65 s left
    refresh();
    EXPECT_EQ(view.countdownText, "01：05");
}

TEST_F(RefreshCycleTest, ShowsDrawingOnceTheDrawIsDueAndPollsQuietly)
{
    // At exactly the due time the countdown reads zero; only one second later does the draw count
    // as due.
    clock.advance(300);
    refresh();
    EXPECT_EQ(view.countdownText, "00：00");

    // Reset so the count below is this refresh's query alone.
    server.latestPeriodQueries = 0;
    clock.advance(1);
    refresh();
    EXPECT_EQ(view.countdownText, "正在开奖……");
    EXPECT_EQ(server.latestPeriodQueries, 1);
    EXPECT_EQ(view.box().text, startPlan());  // 1001 is not out yet
}

TEST_F(RefreshCycleTest, ANewDrawIsShownAppliedAndListed)
{
    clock.advance(301);
    // The next time is 300 s after 1001's, so 1002 is due 600 s after the start; at 301 s that
    // leaves 299 s, the 04：59 checked at the end.
    publish(1001, "2023-11-14 22:23:20");
    // Taken before the refresh so the check below sees exactly one row added.
    const auto rowsBefore = view.historyRows.size();

    refresh();

    EXPECT_EQ(view.currentPeriodLabel, "当前期号：1001");
    EXPECT_EQ(view.currentNumbers, makeDraw(1001).numbers);
    // The 50 start-up draws plus 1001, which goes in front.
    ASSERT_EQ(history().size(), 51u);
    EXPECT_EQ(history().front(), makeDraw(1001));
    EXPECT_EQ(view.historyRows.size(), rowsBefore + 1);
    EXPECT_EQ(view.historyRows.front(), std::make_pair(std::string("1001"), makeDraw(1001).numbers));
    // 1001 applied once to the plan, which is shown.
    EXPECT_EQ(view.box().text, replayedPlanText(makeHistory(1001, 51), 3));

    refresh();  // back to counting towards 1002
    EXPECT_EQ(view.countdownText, "04：59");
}

// No SetUp: the test changes the server before starting.
class MissedFirstPollTest : public ShellFixture {};

TEST_F(MissedFirstPollTest, ADrawAlreadyInTheHistoryIsShownButNotAppliedTwice)
{
    // The start-up poll finds nothing, so the current-draw label stays bare although the history
    // holds 1000.
    server.newestDraw.reset();
    ASSERT_EQ(start(), std::nullopt);
    const auto rowsBefore = view.historyRows.size();

    server.newestDraw = newestDrawFields(makeDraw(1000), makeDraw(1001, "2023-11-14 22:18:20"));
    // Six seconds on, so the countdown towards 1001 afterwards reads 300 − 6 = 294 s.
    clock.advance(6);
    refresh();

    EXPECT_EQ(view.currentPeriodLabel, "当前期号：1000");
    EXPECT_EQ(view.currentNumbers, makeDraw(1000).numbers);
    // Still the 50 start-up draws: 1000 is not added a second time.
    EXPECT_EQ(history().size(), 50u);
    EXPECT_EQ(view.historyRows.size(), rowsBefore);
    EXPECT_EQ(view.box().text, startPlan()) << "the plan as rebuilt at start, 1000 not applied twice";

    refresh();  // the countdown runs towards 1001 again
    EXPECT_EQ(view.countdownText, "04：54");

    // Past 1001's due time with 1001 published; it is applied once on top of the start-up plan.
    clock.advance(300);
    server.latestPeriod = "1001";
    server.newestDraw = newestDrawFields(makeDraw(1001), makeDraw(1002, "2023-11-14 22:23:20"));
    refresh();
    EXPECT_EQ(view.box().text, replayedPlanText(makeHistory(1001, 51), 3));
    EXPECT_EQ(history().front().period, "1001");
}

TEST_F(RefreshCycleTest, NoSecondPollWhileTheAnswerIsOnItsWay)
{
    clock.advance(301);
    publish(1001, "2023-11-14 22:23:20");
    // Three ticks make one refresh; its answer stays queued because runPending is not called.
    for (int i = 0; i < 3; ++i) {
        application().onCountdownTick();  // the poll goes out; its answer waits
    }
    clock.advance(10);
    // Three more refreshes while the answer is queued; none of them sends another newest-draw
    // query.
    for (int i = 0; i < 9; ++i) {
        application().onCountdownTick();
    }
    EXPECT_EQ(server.newestDrawQueries, 2);  // the start-up's and this one
    EXPECT_EQ(view.box().text, startPlan());

    // Delivering the queued answer applies 1001 exactly once.
    uiThread.runPending();
    EXPECT_EQ(view.box().text, replayedPlanText(makeHistory(1001, 51), 3));
    EXPECT_EQ(history().size(), 51u);
}

}  // namespace
}  // namespace velmora::testing
