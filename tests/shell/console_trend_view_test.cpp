/*
 * Tests the console trend view, which prints the champion's miss table only after
 * requestMissTable. Status text and trend data that come before a request print nothing. After a
 * request, the status and one table from the first showTrend are printed, and later updates print
 * nothing. Without events set, a request only prints that the program has not finished starting.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/trend/draw_statistics.h"
#include "engine/trend/miss_table.h"
#include "engine/trend/trend_grid.h"
#include "shell/console/console_terminal.h"
#include "shell/console/console_trend_view.h"
#include "support/fake_server_access.h"

namespace velmora::testing {
namespace {

class CountingEvents : public TrendViewEvents {
public:
    // Only openings are counted; the other events are not checked here.
    void onTrendOpened() override { ++opened; }
    void onTrendClosed() override {}
    void onTrendDrawCountChosen(int) override {}
    void onTrendPositionChosen(int) override {}
    int opened = 0;
};

TEST(ConsoleTrendView, PrintsTheMissTableOfTheChampionOnceForEachRequest)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    ConsoleTrendView view(terminal);
    CountingEvents events;
    view.setEvents(&events);
    DrawStatistics statistics(200);
    // The statistics cover the 200 draws ending at 1000, as the status text 801 至 1000 says.
    statistics.addHistory(makeHistory(1000, 200));
    TrendGrid grid(3, 200);

    // Updates nobody asked for print nothing.
    view.setStatusText("共200期：801 至 1000");
    view.showTrend(statistics, grid);
    EXPECT_EQ(out.str(), "");

    view.requestMissTable();
    // The request reports the opening once before anything is printed.
    EXPECT_EQ(events.opened, 1);
    view.setStatusText("正在获取最近200期开奖……");
    view.showTrend(statistics, grid);
    view.showTrend(statistics, grid);
    // The second showTrend adds nothing, and the table printed is the one for position 1.
    EXPECT_EQ(out.str(), "正在获取最近200期开奖……\n" + missTableText(statistics, 1));
}

TEST(ConsoleTrendView, SaysSoWhenNothingCanShowTheTable)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    ConsoleTrendView view(terminal);
    // No events were set, so the request prints the not-started message.
    view.requestMissTable();
    EXPECT_EQ(out.str(), "遗漏统计还不能显示：程序尚未启动完成\n");
}

}  // namespace
}  // namespace velmora::testing
