/*
 * Drives the trend controller through the whole program in ShellFixture, with RecordingTrendView
 * standing in for the window's trend view. A fake server keeps draws 601 up to a chosen newest
 * one. At start the program loads 50 draws for its plans, and opening the view through its events
 * fetches the longer trend history. uiThread.runPending delivers the server's answers, so requests
 * made before it runs are in flight together. The tests cover new draws arriving by refresh,
 * chosen draw counts and positions, stale answers, server failure, closing, and a refilled
 * history.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "trendview/trend_controller.h"
#include "recording_trend_view.h"
#include "shell/shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Outlives the program, which lets go of its view when it ends.
struct TrendViewHolder {
    // Listed before ShellFixture, so trend is built before the program and destroyed after it.
    RecordingTrendView trend;
};

// The program over a server that keeps draws 601 to the newest; the trend
// view is opened through its events, as the window opens it.
class TrendControllerTest : public TrendViewHolder, public ShellFixture {
protected:
    TrendControllerTest()
    {
        frontend.trendView = &trend;
        // With newest 1000, makeHistory keeps 400 draws, 601 to 1000.
        storeUpTo(1000);
    }

    void storeUpTo(long long newest)
    {
        server.recentDraws = makeHistory(newest, int(newest - 600));
        server.latestPeriod = std::to_string(newest);
        server.newestDraw = newestDrawFields(makeDraw(newest), makeDraw(newest + 1, "2023-11-15 00:00:00"));
    }

    void startProgram() { ASSERT_EQ(start(), std::nullopt); }

    void open()
    {
        // The program sets the events when it starts, so startProgram must come first.
        ASSERT_NE(trend.events, nullptr);
        trend.events->onTrendOpened();
        // Delivers the fetched history to the controller.
        uiThread.runPending();
    }

    // The next draw comes in through the refresh cycle.
    void drawArrives(long long period)
    {
        storeUpTo(period);
        clock.advance(100000);
        refresh();
    }

    TrendViewEvents& events() { return *trend.events; }
};

TEST_F(TrendControllerTest, OpeningFetchesTheLongerHistoryAndLeavesThePlansHistoryAlone)
{
    startProgram();
    const std::string planText = view.box().text;
    EXPECT_EQ(trend.shows, 0);

    open();

    // 50 is the plans' fetch at start; the second fetch is made on opening.
    EXPECT_THAT(server.recentDrawCounts, ElementsAre(50, kDefaultTrendDraws));
    ASSERT_TRUE(trend.statistics && trend.grid);
    EXPECT_EQ(trend.statistics->draws(), 200);
    EXPECT_EQ(trend.statistics->firstPeriod(), "801");
    EXPECT_EQ(trend.statistics->lastPeriod(), "1000");
    EXPECT_EQ(trend.grid->position(), 1);
    EXPECT_EQ(trend.grid->rowCount(), 200u);
    EXPECT_EQ(trend.grid->row(0).period, "1000");
    // One status while the fetch is out and one with the range it brought.
    EXPECT_THAT(trend.statusTexts, ElementsAre("正在获取最近200期开奖……", "共200期：801 至 1000"));

    // The plans' history is untouched: still 50 draws, its last entry the oldest, 951.
    EXPECT_EQ(history().size(), 50u);
    EXPECT_EQ(history().back().period, "951");
    EXPECT_EQ(view.box().text, planText);
    EXPECT_EQ(view.box().texts.size(), 1u) << "the plans were built once, at start";
}

TEST_F(TrendControllerTest, NewDrawsExtendTheOpenView)
{
    startProgram();
    open();
    const int shows = trend.shows;

    drawArrives(1001);

    // One more show. The statistics stay capped at 200, so the window slides from 801–1000 to
    // 802–1001.
    EXPECT_EQ(trend.shows, shows + 1);
    EXPECT_EQ(trend.statistics->draws(), 200);
    EXPECT_EQ(trend.statistics->firstPeriod(), "802");
    EXPECT_EQ(trend.statistics->lastPeriod(), "1001");
    EXPECT_EQ(trend.rowPeriods().front(), "1001");
    EXPECT_EQ(trend.rowPeriods().back(), "802");
    // Taken from the poll, not fetched again.
    EXPECT_THAT(server.recentDrawCounts, ElementsAre(50, 200));

    // The same figures as a fresh model over those draws.
    DrawStatistics fresh(200);
    fresh.addHistory(makeHistory(1001, 200));
    for (int car = 1; car <= 10; ++car) {
        EXPECT_EQ(trend.statistics->car(1, car), fresh.car(1, car)) << car;
    }
}

TEST_F(TrendControllerTest, DrawsTakenWhileTheAnswerIsOnItsWayAreAddedFromTheHistory)
{
    startProgram();
    drawArrives(1001);
    drawArrives(1002);
    // A server whose select_draw lags behind its newest draw.
    server.recentDraws = makeHistory(1000, 400);

    open();

    EXPECT_EQ(trend.rowPeriods().front(), "1002");
    // Rows 1002, 1001 and 1000: the two polled draws sit above the fetched ones, and the cap of
    // 200 moves the start to 803.
    EXPECT_EQ(trend.rowPeriods()[2], "1000");
    EXPECT_EQ(trend.statistics->draws(), 200);
    EXPECT_EQ(trend.statistics->firstPeriod(), "803");
}

TEST_F(TrendControllerTest, ChosenCountsFetchOnlyWhenMoreDrawsAreNeeded)
{
    startProgram();
    open();

    // 500 is more than the 200 loaded, so a fetch is made. The server holds only 400, and the
    // status says so.
    events().onTrendDrawCountChosen(500);
    uiThread.runPending();
    EXPECT_THAT(server.recentDrawCounts, ElementsAre(50, 200, 500));
    // The server has only 400.
    EXPECT_EQ(trend.statistics->draws(), 400);
    EXPECT_EQ(trend.statusTexts.back(), "共400期：601 至 1000（服务器只有这些）");

    // 100 is fewer than loaded, so the loaded draws are trimmed with no fetch: cap 100, 901 to
    // 1000.
    events().onTrendDrawCountChosen(100);
    uiThread.runPending();
    EXPECT_THAT(server.recentDrawCounts, ElementsAre(50, 200, 500));
    EXPECT_EQ(trend.statistics->draws(), 100);
    EXPECT_EQ(trend.statistics->maxDraws(), 100u);
    EXPECT_EQ(trend.grid->rowCount(), 100u);
    EXPECT_EQ(trend.statistics->firstPeriod(), "901");

    // Counts the view does not offer change nothing.
    const int shows = trend.shows;
    events().onTrendDrawCountChosen(7);
    uiThread.runPending();
    EXPECT_EQ(trend.shows, shows);
    EXPECT_EQ(context().trend->drawCount(), 100);
}

TEST_F(TrendControllerTest, AnswerToAnEarlierCountIsNotShown)
{
    startProgram();
    // Both asked before either answer is taken in: only the later one counts.
    trend.events->onTrendOpened();
    events().onTrendDrawCountChosen(50);
    uiThread.runPending();

    EXPECT_THAT(server.recentDrawCounts, ElementsAre(50, 200, 50));
    EXPECT_EQ(trend.shows, 1);
    EXPECT_EQ(trend.statistics->draws(), 50);
}

TEST_F(TrendControllerTest, ChoosingAPositionRedrawsTheChartWithoutAnExchange)
{
    startProgram();
    open();

    // No runPending is needed: the redraw uses the draws already held.
    events().onTrendPositionChosen(3);

    EXPECT_THAT(server.recentDrawCounts, ElementsAre(50, 200));
    EXPECT_EQ(trend.grid->position(), 3);
    EXPECT_EQ(trend.grid->rowCount(), 200u);
    TrendGrid fresh(3, 200);
    fresh.addHistory(makeHistory(1000, 200));
    EXPECT_EQ(trend.grid->row(0).car, fresh.row(0).car);
    EXPECT_EQ(trend.grid->row(0).misses, fresh.row(0).misses);

    const int shows = trend.shows;
    // Unlike TrendGrid, which clamps positions, the controller ignores 11 and 0.
    events().onTrendPositionChosen(11);
    events().onTrendPositionChosen(0);
    EXPECT_EQ(trend.shows, shows);
}

TEST_F(TrendControllerTest, UnreachableServerShowsTheLoadedHistoryAndSaysSo)
{
    startProgram();
    // With no recent draws the fetch fails. The view falls back to the plans' 50 draws, 951 to
    // 1000, and the status keeps the error.
    server.recentDraws.reset();
    server.lastErrorText = "连接超时";

    open();

    EXPECT_EQ(trend.statistics->draws(), 50);
    EXPECT_EQ(trend.statistics->firstPeriod(), "951");
    ASSERT_FALSE(trend.statusTexts.empty());
    EXPECT_THAT(trend.statusTexts.back(), HasSubstr("无法获取更多开奖"));
    EXPECT_THAT(trend.statusTexts.back(), HasSubstr("共50期：951 至 1000"));
}

TEST_F(TrendControllerTest, AClosedViewTakesNoDrawsAndOpensAfresh)
{
    startProgram();
    open();
    events().onTrendClosed();
    const int shows = trend.shows;

    // While closed, arriving draws are not shown.
    drawArrives(1001);
    EXPECT_EQ(trend.shows, shows);

    // Reopening fetches 200 again, and the answer includes 1001.
    open();
    EXPECT_THAT(server.recentDrawCounts, ElementsAre(50, 200, 200));
    EXPECT_EQ(trend.rowPeriods().front(), "1001");
}

TEST_F(TrendControllerTest, AnAnswerArrivingAfterTheCloseIsDropped)
{
    startProgram();
    trend.events->onTrendOpened();
    events().onTrendClosed();
    // The answer is delivered after the close, so nothing is shown and nothing is kept.
    uiThread.runPending();

    EXPECT_EQ(trend.shows, 0);
    EXPECT_FALSE(context().trend->isLoaded());
}

TEST_F(TrendControllerTest, AHistoryRefilledFromTheServerIsFetchedAgain)
{
    startProgram();
    open();

    // Too many draws skipped to catch up one by one: the history is refilled.
    drawArrives(1200);

    EXPECT_EQ(server.recentDrawCounts.back(), 200);
    EXPECT_EQ(trend.rowPeriods().front(), "1200");
    EXPECT_EQ(trend.statistics->draws(), 200);
    EXPECT_EQ(trend.statistics->firstPeriod(), "1001");
}

}  // namespace
}  // namespace velmora::testing
