// The start-up through the real server client, answered by a fake
// application server that speaks the protocol.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <set>

#include "server/server_client.h"
#include "shell_fixture.h"
#include "support/fake_app_server.h"
#include "support/fake_clock.h"
#include "support/fake_http_transport.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

// Hands requests to the shared fake transport, except to servers that are down.
class SwitchableTransport : public HttpTransport {
public:
    // The down set is held by reference, so a test can fill it after the constructor has set up
    // the client and before start() runs.
    SwitchableTransport(HttpTransport& target, const std::set<std::string>& down) : m_target(target), m_down(down) {}
    Result<std::string> post(const std::string& url, const std::string& body, const std::string& cookie) override
    {
        // A URL in the down set fails without ever reaching the shared transport, so that server
        // looks as if it sent no reply.
        return m_down.contains(url) ? down() : m_target.post(url, body, cookie);
    }
    Result<std::string> get(const std::string& url) override { return m_down.contains(url) ? down() : m_target.get(url); }
    void cancelAll() override {}

private:
    static Result<std::string> down() { return Failure{"no reply", "the server is down"}; }

    HttpTransport& m_target;
    const std::set<std::string>& m_down;
};

// Gives one select_draw row in the column order tag, period, draw time, numbers, and the seed base
// as text.
std::vector<std::string> rowOf(const DrawRecord& draw)
{
    return {draw.tag, draw.period, draw.drawTime, draw.numbers, std::to_string(draw.seedBase)};
}

class ClientStartupTest : public ShellFixture {
protected:
    ClientStartupTest()
    {
        // Each call builds a new client over the same shared transport and down set, so every
        // server access sees the current outage.
        makeServerAccess = [this] {
            return std::make_unique<ServerClient>(std::make_unique<SwitchableTransport>(transport, down), randClock);
        };
        AppInfo info;
        info.drawurl = "http://127.0.0.1:19200/data";
        info.newphase = "http://127.0.0.1:19200/newphase";
        info.advert1 = kAdvertUrl;
        info.version = "1.15";
        // The fake server is primed for the whole start-up: init returns the app info, and
        // newestdraw reports 1000 drawn and 1001 next.
        appServer.answerEncrypted("init", FakeAppServer::appInfoDocument(info));
        appServer.answerEncrypted("newestdraw", FakeAppServer::newestDrawDocument(newestDrawFields(
                                                    makeDraw(1000), makeDraw(1001, "2023-11-14 22:18:20"))));
        std::vector<std::vector<std::string>> rows;
        for (const DrawRecord& draw : makeHistory(1000, 50)) {
            rows.push_back(rowOf(draw));
        }
        // select_draw returns the fifty draws ending at 1000, and a GET of the newphase URL
        // answers "1000".
        appServer.answerRows("select_draw", FakeAppServer::rowsText(rows));
        appServer.setGetBody(info.newphase, "1000");
    }

    FakeClock randClock;
    FakeHttpTransport transport;
    FakeAppServer appServer{transport};
    std::set<std::string> down;
};

TEST_F(ClientStartupTest, StartsOnTheFallbackWhenThePrimaryGivesNoReply)
{
    // Only the primary is down, so the start-up has to reach the fallback and then go on normally.
    down.insert(kPrimaryUrl);
    ASSERT_EQ(start(), std::nullopt);

    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.currentPeriodLabel, "当前期号：1000");
    EXPECT_EQ(view.historyRows.front().first, "1000");
    EXPECT_EQ(history().size(), 50u);
    EXPECT_EQ(context().appInfo.advert1, kAdvertUrl);
    // The plan rebuilt from the history with the default periods.
    EXPECT_EQ(view.box().text, replayedPlanText(makeHistory(1000, 50), 3));
}

TEST_F(ClientStartupTest, NoServerAnsweringShowsTheClientsErrorAndEnds)
{
    down = {kPrimaryUrl, kFallbackUrl};
    // With no server answering, start() returns 0 and the main view is never shown.
    EXPECT_EQ(start(), 0);
    EXPECT_THAT(dialogs.messages, ElementsAre("初始化连接服务器失败！：服务器访问失败! 错误代码：9999"));
    EXPECT_FALSE(view.shown);
}

TEST_F(ClientStartupTest, FailedRecentDrawsQueryShowsBothMessagesAndEnds)
{
    // The error code "5" and the text "x" both appear in the first message, and a second, general
    // message follows before the start-up ends.
    appServer.answerError("select_draw", "5", "x");
    EXPECT_EQ(start(), 0);
    EXPECT_THAT(dialogs.messages,
                ElementsAre("查询最近开奖数据失败！获取最新开奖数据失败!x 错误代码：5", "获取网络开奖数据失败！"));
    EXPECT_FALSE(view.shown);
}

}  // namespace
}  // namespace velmora::testing
