// The program's own server client against velmora-server in-process.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "base/clock.h"
#include "drawserver/draws/local_time.h"
#include "server/http_transport.h"
#include "server/row_table.h"
#include "server/server_client.h"
#include "server_fixture.h"

namespace velmora::drawserver::testing {
namespace {

// The same number is passed to every connect in these tests.
constexpr int kSoftwareNumber = 1112;

// Copies the 1-based table into nested vectors so whole tables can be compared with ==.
std::vector<std::vector<std::string>> rowsOf(const RowTable& table)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r <= table.rows(); ++r) {
        std::vector<std::string> row;
        for (int c = 1; c <= table.columns(); ++c) {
            row.push_back(table.at(r, c));
        }
        rows.push_back(row);
    }
    return rows;
}

// The failure's text, for the message of a failed assertion.
template <typename T>
std::string failureText(const Result<T>& result)
{
    // Empty on success, so it can be streamed into any assertion message unconditionally.
    return result ? std::string() : result.failure().text();
}

class ServerClientTest : public ServerFixture {
protected:
    // A real curl transport: every query goes over TCP to the fixture's in-process server.
    ServerClient client{makeCurlTransport()};
};

TEST_F(ServerClientTest, ConnectsAndFollowsTheDraws)
{
    // The returned AppInfo must point back at this server's own port for every endpoint.
    const Result<AppInfo> connected = client.connect(url(), kSoftwareNumber);
    ASSERT_TRUE(connected) << failureText(connected);
    const AppInfo& info = *connected;
    EXPECT_EQ(info.drawurl, url());
    EXPECT_EQ(info.newphase, urlOf("/newphase"));
    EXPECT_EQ(info.advert1, urlOf("/advert"));
    // The default version of the server options.
    EXPECT_EQ(info.version, "1.15");
    EXPECT_EQ(info.proupurl, urlOf("/update/velmora"));

    // The fixture's clock starts at kStartInstant + 10, so the newest draw is the one at
    // kStartInstant, period 100200; valueOr({}) turns a failure into an empty string that fails
    // the comparison.
    EXPECT_EQ(client.queryLatestPeriod().valueOr({}), "100200");
    Result<std::vector<std::string>> newest = client.newestDrawFields();
    ASSERT_TRUE(newest) << failureText(newest);
    std::vector<std::string> fields = *newest;
    // Eight fields: index 1 is the current period, 6 the next period, 7 the next draw's time, one
    // 300-second interval later.
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[1], "100200");
    EXPECT_EQ(fields[6], "100201");
    EXPECT_EQ(fields[7], localTimeText(kStartInstant + 300));

    Result<RowTable> rows = client.queryRecentDraws(50);
    ASSERT_TRUE(rows) << failureText(rows);
    RowTable table = *rows;
    // 50 rows, newest first, five columns matching fields 0 to 4; row 50 is 100200 - 49 = 100151.
    ASSERT_EQ(table.rows(), 50);
    ASSERT_EQ(table.columns(), 5);
    EXPECT_EQ(table.at(1, 1), fields[0]);
    EXPECT_EQ(table.at(1, 2), fields[1]);
    EXPECT_EQ(table.at(1, 3), fields[2]);
    EXPECT_EQ(table.at(1, 4), fields[3]);
    EXPECT_EQ(table.at(1, 5), fields[4]);
    EXPECT_EQ(table.at(50, 2), "100151");

    // The same answers as the draw feed takes them.
    const Result<LatestDraws> pair = client.queryNewestDraw();
    ASSERT_TRUE(pair) << failureText(pair);
    EXPECT_EQ(pair->current.period, fields[1]);
    EXPECT_EQ(pair->next.period, fields[6]);
    const Result<std::vector<DrawRecord>> draws = client.loadRecentDraws(50);
    ASSERT_TRUE(draws) << failureText(draws);
    ASSERT_EQ(draws->size(), 50u);
    EXPECT_EQ(draws->front(), pair->current);
    EXPECT_EQ(draws->back().period, "100151");

    // The next instant comes: every query shows the new draw.
    clock.now = kStartInstant + 300;
    server->checkScheduleNow();
    ASSERT_EQ(client.queryLatestPeriod().valueOr({}), "100201");
    newest = client.newestDrawFields();
    ASSERT_TRUE(newest);
    fields = *newest;
    EXPECT_EQ(fields[1], "100201");
    // The new current draw carries the instant it was drawn at.
    EXPECT_EQ(fields[2], localTimeText(kStartInstant + 300));
    EXPECT_EQ(fields[6], "100202");
    rows = client.queryRecentDraws(50);
    ASSERT_TRUE(rows);
    table = *rows;
    EXPECT_EQ(table.at(1, 2), "100201");
    EXPECT_EQ(table.at(2, 2), "100200");
}

TEST_F(ServerClientTest, ServerErrorsReachTheClientsTexts)
{
    ASSERT_TRUE(client.connect(url(), kSoftwareNumber));
    // A count of 0 is refused, and the server's full message with error code 3 reaches the
    // client's failure text.
    const Result<RowTable> table = client.queryRecentDraws(0);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.failure().message, "获取最新开奖数据失败!请求参数错误! 错误代码：3");
}

TEST_F(ServerClientTest, ARestartOverTheSameStoreLosesNothing)
{
    ASSERT_TRUE(client.connect(url(), kSoftwareNumber));
    // 100201 is stored before the restart.
    clock.now = kStartInstant + 300;
    server->checkScheduleNow();
    ASSERT_EQ(client.queryLatestPeriod().valueOr({}), "100201");
    const Result<RowTable> before = client.queryRecentDraws(1000);
    ASSERT_TRUE(before);
    stopServer();

    // While the server is down the clock passes two more instants (+600 and +900), so the restart
    // must publish 100202 and 100203.
    clock.now = kStartInstant + 3 * 300;
    startServer();
    const Result<AppInfo> again = client.connect(url(), kSoftwareNumber);
    ASSERT_TRUE(again) << failureText(again);
    const Result<RowTable> after = client.queryRecentDraws(1000);
    ASSERT_TRUE(after);
    auto rowsBefore = rowsOf(*before);
    auto rowsAfter = rowsOf(*after);
    // Exactly the two missed draws are new, newest first.
    ASSERT_EQ(rowsAfter.size(), rowsBefore.size() + 2);
    EXPECT_EQ(rowsAfter[0][1], "100203");
    EXPECT_EQ(rowsAfter[1][1], "100202");
    // The remaining rows equal the earlier answer row for row: nothing stored was drawn again.
    EXPECT_EQ(std::vector(rowsAfter.begin() + 2, rowsAfter.end()), rowsBefore);
}

// Wall-clock time and a one-second interval: a draw appears while we watch.
TEST(ServerClientLiveTest, SeesANewDrawOnAOneSecondSchedule)
{
    // Real clock, a 1-second interval and a 20 ms schedule check, on any free port.
    TempDir dir;
    RecordingLog log;
    ServerOptions options;
    options.port = 0;
    options.dbPath = dir.file("draws.sqlite");
    options.intervalSeconds = 1;
    options.threads = 2;
    options.scheduleCheck = std::chrono::milliseconds(20);
    DrawServer server(options, systemClock(), log);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;

    ServerClient client(makeCurlTransport());
    const Result<AppInfo> connected = client.connect(server.endpointUrl(), kSoftwareNumber);
    ASSERT_TRUE(connected) << failureText(connected);
    const std::string first = client.queryLatestPeriod().valueOr({});
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(client.queryNewestDraw());

    // The schedule's log line tells when a later draw is out; it is written
    // after the draw is served.
    const std::regex published("^published periods? (?:[0-9]+ to )?([0-9]+)");
    // Waits for a period above the first one seen; because the line follows the serving, a query
    // made afterwards must see it.
    ASSERT_TRUE(log.waitUntil([&](const std::vector<std::string>& lines) {
        std::smatch match;
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return std::regex_search(line, match, published) && std::stoll(match[1]) > std::stoll(first);
        });
    }));
    const std::string latest = client.queryLatestPeriod().valueOr({});
    ASSERT_NE(latest, first);
    const Result<std::vector<std::string>> newest = client.newestDrawFields();
    ASSERT_TRUE(newest);
    const std::vector<std::string>& fields = *newest;
    ASSERT_EQ(fields.size(), 8u);
    // Several draws may have passed, so only a lower bound holds; the next period is always
    // current + 1.
    EXPECT_GE(std::stoll(fields[1]), std::stoll(first) + 1);
    EXPECT_EQ(std::stoll(fields[6]), std::stoll(fields[1]) + 1);
    EXPECT_TRUE(isDrawNumbers(fields[3]));
    const Result<RowTable> table = client.queryRecentDraws(5);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows(), 5);
    // Another draw may land between the two queries, hence greater-or-equal.
    EXPECT_GE(std::stoll(table->at(1, 2)), std::stoll(fields[1]));
    server.stop();
}

}  // namespace
}  // namespace velmora::drawserver::testing
