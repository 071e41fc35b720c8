/*
 * Tests loadRecentDraws and ServerClient::loadRecentDraws against a FakeAppServer that answers
 * through a FakeHttpTransport. The fixture answers "init" with app info and connects the client
 * before each test; each test then serves rows for "select_draw". The free function returns
 * exactly the requested count, padding with empty DrawRecords and dropping extra rows. The client
 * method returns only the rows there are, up to the count. Failures carry a composed message plus
 * a cause from the transport.
 */
#include "server/draw_history_load.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/server_client.h"
#include "support/fake_app_server.h"
#include "support/fake_clock.h"
#include "support/fake_http_transport.h"

namespace velmora {
namespace {

using testing::FakeAppServer;
using testing::FakeHttpTransport;

// Builds the five columns a draw row has: name, period, time, numbers and the seed column.
std::vector<std::string> row(int period, std::string seed)
{
    return {"北京赛车", std::to_string(period), "2026-12-11 10:00:00", "01,02,03,04,05,06,07,08,09,10",
            std::move(seed)};
}

// Periods count down from 2000 and seeds count up from 100. For example, rows(50) runs from period
// 2000 with seed 100 to period 1951 with seed 149.
std::vector<std::vector<std::string>> rows(int count)
{
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(row(2000 - i, std::to_string(100 + i)));
    }
    return out;
}

class DrawHistoryLoadTest : public ::testing::Test {
protected:
    // Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros cannot be used in a
    // constructor.
    DrawHistoryLoadTest()
    {
        AppInfo info;
        info.drawurl = "http://127.0.0.1:19200/";
        server.answerEncrypted("init", FakeAppServer::appInfoDocument(info));
        // Connecting reads the "init" answer just registered, so that answer has to be in place
        // first.
        EXPECT_TRUE(client.connect("http://127.0.0.1:19200/", 1112));
    }

    void serveRows(const std::vector<std::vector<std::string>>& table)
    {
        // Registering again replaces the earlier answer, so one test can serve several tables in
        // turn.
        server.answerRows("select_draw", FakeAppServer::rowsText(table));
    }

    // Declaration order matters here. transport binds to the object before client takes ownership
    // of the pointer, and it stays valid because client keeps that object alive. server is built
    // from transport before the move happens.
    std::unique_ptr<FakeHttpTransport> ownedTransport = std::make_unique<FakeHttpTransport>();
    FakeHttpTransport& transport = *ownedTransport;
    FakeAppServer server{transport};
    testing::FakeClock clock;
    ServerClient client{std::move(ownedTransport), clock};
};

// The periods of the draws, "" for an empty record.
std::vector<std::string> periodsOf(const Result<std::vector<DrawRecord>>& draws)
{
    std::vector<std::string> periods;
    // valueOr({}) turns a failure into an empty list, so periodsOf never has to test the result.
    for (const DrawRecord& draw : draws.valueOr({})) {
        periods.push_back(draw.period);
    }
    return periods;
}

TEST_F(DrawHistoryLoadTest, FullReplyFillsRecordsInReplyOrder)
{
    serveRows(rows(50));
    const Result<std::vector<DrawRecord>> loaded = loadRecentDraws(client, 50);
    ASSERT_TRUE(loaded);
    const std::vector<DrawRecord>& history = *loaded;
    ASSERT_EQ(history.size(), 50u);
    // The seed column "100" becomes seedBase 100, and the other four columns are copied as text.
    EXPECT_EQ(history[0], (DrawRecord{"北京赛车", "2000", "2026-12-11 10:00:00", "01,02,03,04,05,06,07,08,09,10", 100}));
    EXPECT_EQ(history[49].period, "1951");
    // The count is sent as the text "50", after an empty first parameter.
    EXPECT_EQ(server.calls().back().params, (std::vector<std::string>{"", "50"}));
}

TEST_F(DrawHistoryLoadTest, ShortReplyLeavesTheLastRecordsEmpty)
{
    serveRows(rows(48));
    const Result<std::vector<DrawRecord>> loaded = loadRecentDraws(client, 50);
    ASSERT_TRUE(loaded);
    const std::vector<DrawRecord>& history = *loaded;
    ASSERT_EQ(history.size(), 50u);
    EXPECT_EQ(history[47].period, "1953");
    // With 48 rows served for a count of 50, records 48 and 49 are default DrawRecords.
    EXPECT_EQ(history[48], DrawRecord{});
    EXPECT_EQ(history[49], DrawRecord{});
}

// What the draw feed asks for: the rows there are, never padded.
TEST_F(DrawHistoryLoadTest, TheClientGivesTheRowsThereAreUpToTheCount)
{
    struct Case {
        int served;
        std::size_t given;
    };
    // The served counts are below, at, above and far below the requested 50. Served 53 is cut to
    // 50, and served 0 yields an empty list rather than a failure.
    for (const Case c : {Case{48, 48}, Case{50, 50}, Case{53, 50}, Case{0, 0}}) {
        serveRows(rows(c.served));
        const Result<std::vector<DrawRecord>> draws = client.loadRecentDraws(50);
        ASSERT_TRUE(draws) << c.served;
        EXPECT_EQ(draws->size(), c.given) << c.served;
        if (c.given > 0) {
            EXPECT_EQ(draws->front().period, "2000") << c.served;
            // The last period is 2000 - given + 1. For example, 50 given rows end at 1951 and 48
            // end at 1953.
            EXPECT_EQ(draws->back().period, std::to_string(2000 - int(c.given) + 1)) << c.served;
        }
    }
}

TEST_F(DrawHistoryLoadTest, RowsBeyondTheCountAreDropped)
{
    serveRows(rows(53));
    const std::vector<std::string> periods = periodsOf(loadRecentDraws(client, 50));
    ASSERT_EQ(periods.size(), 50u);
    EXPECT_EQ(periods[49], "1951");
}

TEST_F(DrawHistoryLoadTest, ReplyWithoutRowsGivesEmptyRecords)
{
    // A data field holding an empty string instead of rows counts as success with no rows.
    server.answer("select_draw",
                  [](const FakeAppServer::Call&) { return std::string(R"({"errcode":"0","msg":"","data":""})"); });
    const Result<std::vector<DrawRecord>> loaded = loadRecentDraws(client, 50);
    ASSERT_TRUE(loaded);
    // The free function still pads this to 50 empty records.
    EXPECT_EQ(*loaded, std::vector<DrawRecord>(50));
    // The one-element default makes a failure show up as a mismatch, so this checks for a
    // successful empty list.
    EXPECT_EQ(client.loadRecentDraws(50).valueOr({DrawRecord{}}), std::vector<DrawRecord>{});
}

TEST_F(DrawHistoryLoadTest, SeedBaseIsTheIntegerValueOfItsColumnAndLaterColumnsAreIgnored)
{
    // A sixth column keeps an empty fifth one from being the end of its line.
    auto table = std::vector{row(3, "12x"), row(2, ""), row(1, "-7")};
    for (auto& fields : table) {
        fields.push_back("extra");
    }
    serveRows(table);
    const Result<std::vector<DrawRecord>> loaded = loadRecentDraws(client, 3);
    ASSERT_TRUE(loaded);
    const std::vector<DrawRecord>& history = *loaded;
    EXPECT_EQ(history[0].seedBase, 12);
    EXPECT_EQ(history[1].seedBase, 0);
    EXPECT_EQ(history[2].seedBase, -7);
    // The added sixth column leaves the numbers column of the last row unchanged.
    EXPECT_EQ(history[2].numbers, "01,02,03,04,05,06,07,08,09,10");
}

TEST_F(DrawHistoryLoadTest, RowsWithoutAllFiveFieldsFail)
{
    // Every row has four fields instead of five, so the whole load fails instead of padding.
    serveRows({{"北京赛车", "1002", "2026-12-11 10:05:00", "01,02,03,04,05,06,07,08,09,10"},
               {"北京赛车", "1001", "2026-12-11 10:00:00", "03,10,01,02,04,05,06,07,08,09"}});
    const Result<std::vector<DrawRecord>> loaded = loadRecentDraws(client, 50);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().message, "查询最近开奖数据失败！开奖数据不完整：每期应有5项，收到4项");
}

TEST_F(DrawHistoryLoadTest, FailedQueryGivesTheComposedTextAndItsCause)
{
    // Error code "3" and message "x" both appear in the composed message, and the cause stays
    // empty.
    server.answerError("select_draw", "3", "x");
    const Result<std::vector<DrawRecord>> refused = loadRecentDraws(client, 50);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure(), (Failure{"查询最近开奖数据失败！获取最新开奖数据失败!x 错误代码：3", ""}));

    // With no responder the transport gives no answer. The message then carries code 9999 and the
    // cause is filled.
    transport.setResponder(nullptr);
    const Result<std::vector<DrawRecord>> unanswered = loadRecentDraws(client, 50);
    ASSERT_FALSE(unanswered);
    EXPECT_EQ(unanswered.failure().message,
              "查询最近开奖数据失败！获取最新开奖数据失败!服务器访问失败! 错误代码：9999");
    EXPECT_NE(unanswered.failure().cause, "");
}

}  // namespace
}  // namespace velmora
