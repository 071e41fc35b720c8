// The start-up and the refresh cycle with the real plan board behind them.
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace velmora::testing {
namespace {

// The fixture's default start-up is used unchanged; these tests only read the plan text it builds.
class BoardStartupTest : public ShellFixture {};

TEST_F(BoardStartupTest, ShowsThePlanBuiltFromTheHistoryAndFollowsNewDraws)
{
    // No exit code means the start-up went on to the main view; the client start-up tests expect 0
    // when it ends instead.
    ASSERT_EQ(start(), std::nullopt);

    const std::string afterStart = view.box().text;
    EXPECT_NE(afterStart.find("冠军单双"), std::string::npos) << afterStart;
    EXPECT_NE(afterStart.find("1001"), std::string::npos) << afterStart;  // the open line waits for 1001
    EXPECT_TRUE(view.box().caretAtEnd);
    EXPECT_TRUE(dialogs.messages.empty());

    // 301 seconds puts the clock past the five-minute wait, so the refresh polls. The server then
    // reports 1001 out and 1002 next, and the open line must move on to 1002.
    clock.advance(301);
    server.latestPeriod = "1001";
    server.newestDraw = newestDrawFields(makeDraw(1001), makeDraw(1002, "2023-11-14 22:23:20"));
    refresh();

    EXPECT_NE(view.box().text, afterStart);
    EXPECT_NE(view.box().text.find("1002"), std::string::npos) << view.box().text;
    EXPECT_EQ(view.planText(), view.box().text);
}

TEST_F(BoardStartupTest, ClearingThePlansGivesTheSameHonestRecord)
{
    ASSERT_EQ(start(), std::nullopt);
    const std::string afterStart = view.box().text;
    // The plans are rebuilt from the same history, so the text must come out identical.
    application().onClearPlans();
    EXPECT_EQ(view.box().text, afterStart);
    EXPECT_EQ(dialogs.messages.back(), "清理成功！计划已经重新获取。");
}

}  // namespace
}  // namespace velmora::testing
