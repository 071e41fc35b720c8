/*
 * Tests ServerClient, which turns the channel's replies into results a user can be shown. connect
 * posts the init call to the given address and, from the AppInfo it returns, points data calls at
 * drawurl and the latest-period GET at newphase; a failed connect keeps the addresses of the last
 * good one. Each Failure pairs a message, built from a fixed prefix, the server's msg and its
 * errcode, with a cause naming the step that broke, empty when the server itself refused. The
 * static extractInnerData and parseRowTable turn the raw select_draw reply into a RowTable indexed
 * from one.
 */
#include "server/server_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/cipher.h"
#include "server/row_table.h"
#include "support/fake_app_server.h"
#include "support/fake_clock.h"
#include "support/fake_http_transport.h"

namespace velmora {
namespace {

using testing::FakeAppServer;
using testing::FakeClock;
using testing::FakeHttpTransport;

constexpr const char* kPrimary = "http://primary.example:19300/appinit.php";

AppInfo sampleInfo()
{
    // Fields in AppInfo order: drawurl, newphase, advert1, version, proupurl, the order in which
    // the JSON layout test below pairs them with their member names.
    return {"http://127.0.0.1:19200/", "http://127.0.0.1:19200/phase", "http://127.0.0.1:19200/board",
            "1.16", "http://127.0.0.1:19200/download/velmora"};
}

// The failure of a result, or a failure that says it succeeded.
template <typename T>
Failure failureOf(const Result<T>& result)
{
    // A fixed "(succeeded)" failure lets a test that expected a failure compare and print a
    // mismatch instead of reading a failure that is not there.
    return result ? Failure{"(succeeded)", {}} : result.failure();
}

// Flattens a RowTable through its one-based at(r, c) into plain vectors for comparison; a table
// with no rows gives an empty list.
std::vector<std::vector<std::string>> cells(const RowTable& table)
{
    std::vector<std::vector<std::string>> out;
    for (int r = 1; r <= table.rows(); ++r) {
        out.emplace_back();
        for (int c = 1; c <= table.columns(); ++c) {
            out.back().push_back(table.at(r, c));
        }
    }
    return out;
}

class ServerClientTest : public ::testing::Test {
protected:
    // ASSERT_TRUE inside a void helper ends only the helper, so a test goes on after a failed
    // connect, though gtest marks it failed.
    void connect()
    {
        server.answerEncrypted("init", FakeAppServer::appInfoDocument(sampleInfo()));
        ASSERT_TRUE(client.connect(kPrimary, 1112));
    }

    std::unique_ptr<FakeHttpTransport> ownedTransport = std::make_unique<FakeHttpTransport>();
    // The reference is taken before the owning pointer moves into the client; the transport object
    // stays where it is on the heap, so the client's requests remain visible here, and declaration
    // order puts ownedTransport first as this needs.
    FakeHttpTransport& transport = *ownedTransport;
    FakeClock clock;
    FakeAppServer server{transport};
    ServerClient client{std::move(ownedTransport), clock};
};

TEST_F(ServerClientTest, ConnectReadsTheAppInfoAndBindsTheDataChannel)
{
    server.answerEncrypted("init", FakeAppServer::appInfoDocument(sampleInfo()));
    const Result<AppInfo> info = client.connect(kPrimary, 1112);
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, sampleInfo());
    EXPECT_EQ(client.latestPeriodUrl(), sampleInfo().newphase);
    // One call, init, posted to kPrimary with appid "1112" and no params.
    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(server.calls()[0].url, kPrimary);
    EXPECT_EQ(server.calls()[0].funname, "init");
    EXPECT_EQ(server.calls()[0].appid, "1112");
    EXPECT_TRUE(server.calls()[0].params.empty());

    // After connect, a data call goes to drawurl, not to the address connect used.
    server.answerEncrypted("newestdraw", FakeAppServer::newestDrawDocument({"a"}));
    ASSERT_TRUE(client.newestDrawFields());
    EXPECT_EQ(server.calls()[1].url, sampleInfo().drawurl);
    EXPECT_EQ(transport.requests().back().url, sampleInfo().drawurl);
}

TEST_F(ServerClientTest, ConnectFailuresComposeTheirTextAndKeepTheOldState)
{
    connect();
    struct Case {
        const char* name;
        FakeAppServer::Answer answer;
        const char* message;
    };
    // Each failed connect, here to another address, gives the init prefix, the channel's msg and
    // the code after a fixed label, and keeps latestPeriodUrl and the data address from the
    // earlier good connect, as the newestdraw call below checks.
    const Case cases[] = {
        {"no reply", [](const FakeAppServer::Call&) { return std::string(); },
         "初始化连接服务器失败！：服务器访问失败! 错误代码：9999"},
        {"not JSON", [](const FakeAppServer::Call&) { return std::string("<h1>502</h1>"); },
         "初始化连接服务器失败！：服务器访问错误! 错误代码：9999"},
        {"undecryptable data",
         [](const FakeAppServer::Call& call) { return FakeAppServer::encryptedReply("{}", call.rand + 1); },
         "初始化连接服务器失败！：服务器访问错误!2 错误代码：9999"},
        {"server error", [](const FakeAppServer::Call&) { return FakeAppServer::errorReply("5", "x"); },
         "初始化连接服务器失败！：x 错误代码：5"},
    };
    for (const Case& c : cases) {
        server.answer("init", c.answer);
        EXPECT_EQ(failureOf(client.connect("http://fallback/", 1112)).message, c.message) << c.name;
        EXPECT_EQ(client.latestPeriodUrl(), sampleInfo().newphase) << c.name;
    }

    server.answerEncrypted("newestdraw", FakeAppServer::newestDrawDocument({"a"}));
    ASSERT_TRUE(client.newestDrawFields());
    EXPECT_EQ(transport.requests().back().url, sampleInfo().drawurl);
}

TEST_F(ServerClientTest, UnreachableServerFailsAtTheHandshake)
{
    // With no responder the transport has no reply, so the handshake fails and nothing more is
    // sent; before any good connect latestPeriodUrl is empty.
    transport.setResponder(nullptr);
    EXPECT_EQ(failureOf(client.connect(kPrimary, 1112)).message,
              "初始化连接服务器失败！：服务器访问失败! 错误代码：9999");
    EXPECT_EQ(transport.requests().size(), 1u);
    EXPECT_EQ(client.latestPeriodUrl(), "");
}

TEST_F(ServerClientTest, FailuresKeepTheirCauseBesideTheUsersText)
{
    connect();
    struct Case {
        const char* name;
        std::function<Failure()> fail;
        const char* message;
        const char* cause;
    };
    // The lambdas capture the fixture by reference and run only inside the loop, in list order, so
    // each case sets up its fake right before its own call.
    const Case cases[] = {
        {"no handshake reply",
         [&] {
             // queueFailure hits the next request, the handshake of connect, so the cause starts
             // with "the handshake:".
             transport.queueFailure("cannot connect: Connection refused");
             return failureOf(client.connect(kPrimary, 1112));
         },
         "初始化连接服务器失败！：服务器访问失败! 错误代码：9999", "the handshake: cannot connect: Connection refused"},
        {"no call reply",
         [&] {
             server.answer("select_draw", [](const FakeAppServer::Call&) { return std::string(); });
             return failureOf(client.queryRecentDraws(50));
         },
         "获取最新开奖数据失败!服务器访问失败! 错误代码：9999", "the call: the fake transport has no reply"},
        {"a reply that is no JSON",
         [&] {
             server.answer("init", [](const FakeAppServer::Call&) { return std::string("<h1>502</h1>"); });
             return failureOf(client.connect(kPrimary, 1112));
         },
         "初始化连接服务器失败！：服务器访问错误! 错误代码：9999", "the call's reply is not a JSON object"},
        {"data for another rand",
         [&] {
             server.answer("init",
                           [](const FakeAppServer::Call& call) { return FakeAppServer::encryptedReply("{}", call.rand + 1); });
             return failureOf(client.connect(kPrimary, 1112));
         },
         "初始化连接服务器失败！：服务器访问错误!2 错误代码：9999", "the call's data does not decrypt to a JSON object"},
        {"the server's own error",
         [&] {
             // A refusal by the server itself has an empty cause; its text is only in the message.
             server.answerError("select_draw", "5", "x");
             return failureOf(client.queryRecentDraws(50));
         },
         "获取最新开奖数据失败!x 错误代码：5", ""},
        {"no newest-draw reply",
         [&] {
             server.answer("newestdraw", [](const FakeAppServer::Call&) { return std::string(); });
             return failureOf(client.queryNewestDraw());
         },
         "获取最新开奖数据失败!服务器访问失败! 错误代码：9999", "the call: the fake transport has no reply"},
        {"a newest draw without its eight fields",
         [&] {
             // Two fields pass newestDrawFields, but queryNewestDraw needs eight, and that check
             // adds no server text to the message.
             server.answerEncrypted("newestdraw", FakeAppServer::newestDrawDocument({"a", "b"}));
             return failureOf(client.queryNewestDraw());
         },
         "获取最新开奖数据失败!", "the answer has 2 fields, not 8"},
        {"a newest draw without fields",
         [&] {
             server.answerEncrypted("newestdraw", R"({"data":""})");
             return failureOf(client.queryNewestDraw());
         },
         "获取最新开奖数据失败!", "the answer holds no field"},
        {"no latest period",
         [&] {
             // The latest-period GET has no handshake, so the transport's failure text is the
             // whole cause.
             transport.queueFailure("timed out: Operation timed out");
             return failureOf(client.queryLatestPeriod());
         },
         "最新期号获取失败!", "timed out: Operation timed out"},
        {"a latest period that begins with a zero byte",
         [&] {
             server.setGetBody(sampleInfo().newphase, std::string("\0" "1089", 5));
             return failureOf(client.queryLatestPeriod());
         },
         "最新期号获取失败!", "the body begins with a zero byte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fail(), (Failure{c.message, c.cause})) << c.name;
    }
}

// Replies are JSON documents: member order, blanks between tokens and escapes
// carry no meaning. Only the rows of "select_draw" are cut from the raw bytes.
TEST_F(ServerClientTest, RepliesAreReadAsJsonWhateverTheirLayout)
{
    server.answerEncrypted("init", R"({"version":"1.16","proupurl":"http://h/\"q\"","drawurl":"http:\/\/h\/",)"
                                   R"("newphase":"\u0068\u00e9","advert1":"a\\b"})");
    const Result<AppInfo> info = client.connect(kPrimary, 1112);
    ASSERT_TRUE(info) << failureOf(info).text();
    EXPECT_EQ(*info, (AppInfo{"http://h/", "hé", "a\\b", "1.16", "http://h/\"q\""}));

    // The decrypted object's "z" member holds the separator too, yet only its "data" member is
    // split; errcode given as the bare number 0 counts as success.
    server.answer("newestdraw", [](const FakeAppServer::Call& call) {
        return " {\n \"msg\" : \"\" ,\"data\" : \"" + encryptData(R"({"z":"| |","data":"a| |\"b\""})", call.rand)
            + "\", \"errcode\" : 0 } ";
    });
    const Result<std::vector<std::string>> fields = client.newestDrawFields();
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (std::vector<std::string>{"a", "\"b\""}));

    server.answer("select_draw", [](const FakeAppServer::Call&) {
        return std::string(R"({ "msg" : "say \"no\" \u51a0", "data" : "", "errcode" : 5 })");
    });
    EXPECT_EQ(failureOf(client.queryRecentDraws(50)).message, "获取最新开奖数据失败!say \"no\" 冠 错误代码：5");
}

TEST_F(ServerClientTest, NewestDrawSplitsItsDataAtPipeBlankPipe)
{
    connect();
    struct Case {
        const char* data;
        std::vector<std::string> fields;
        bool ok;
    };
    // Fields end at each "| |": an empty field between two separators stays, a trailing separator
    // adds none, and empty data is a failure; newestDrawFields does not check how many fields
    // there are.
    const Case cases[] = {
        {"a| |b| |", {"a", "b"}, true},
        {"a| || |b", {"a", "", "b"}, true},
        {"PK10| |1001| |2026-12-11 10:00:00| |03,10,01,02,04,05,06,07,08,09| |12345| |PK10| |1002| |"
         "2026-12-11 10:05:00",
         {"PK10", "1001", "2026-12-11 10:00:00", "03,10,01,02,04,05,06,07,08,09", "12345", "PK10", "1002",
          "2026-12-11 10:05:00"},
         true},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        server.answerEncrypted("newestdraw", R"({"data":")" + std::string(c.data) + R"("})");
        const Result<std::vector<std::string>> fields = client.newestDrawFields();
        EXPECT_EQ(fields.ok(), c.ok) << c.data;
        // valueOr({}) makes a failed result compare as an empty list.
        EXPECT_EQ(fields.valueOr({}), c.fields) << c.data;
    }
    EXPECT_TRUE(server.calls().back().params.empty());
}

TEST_F(ServerClientTest, NewestDrawIsTheCompletedDrawAndTheComingOne)
{
    connect();
    // Fields 1 to 5 form the completed draw, its seed read as the number 12345; fields 6 to 8 form
    // the coming draw, with no numbers and seed 0.
    server.answerEncrypted("newestdraw", FakeAppServer::newestDrawDocument(
                                             {"PK10", "1001", "2026-12-11 10:00:00", "03,10,01,02,04,05,06,07,08,09",
                                              "12345", "PK10", "1002", "2026-12-11 10:05:00"}));
    const Result<LatestDraws> newest = client.queryNewestDraw();
    ASSERT_TRUE(newest) << failureOf(newest).text();
    EXPECT_EQ(newest->current,
              (DrawRecord{"PK10", "1001", "2026-12-11 10:00:00", "03,10,01,02,04,05,06,07,08,09", 12345}));
    EXPECT_EQ(newest->next, (DrawRecord{"PK10", "1002", "2026-12-11 10:05:00", "", 0}));
}

TEST_F(ServerClientTest, NewestDrawFailureCarriesTheServersText)
{
    connect();
    server.answerError("newestdraw", "7", "y");
    EXPECT_EQ(failureOf(client.newestDrawFields()), (Failure{"获取最新开奖数据失败!y 错误代码：7", ""}));
    // dataReply keeps the last data reply, so its errcode can still be read after the failure.
    EXPECT_EQ(client.dataReply().errorCode(), "7");
    EXPECT_EQ(failureOf(client.queryNewestDraw()).message, "获取最新开奖数据失败!y 错误代码：7");
}

TEST_F(ServerClientTest, RecentDrawsAskForCountAndCutTheRawRows)
{
    connect();
    const std::string rows = FakeAppServer::rowsText({{"北京赛车", "1002", "2026-12-11 10:05:00",
                                                       "01,02,03,04,05,06,07,08,09,10", "-7"},
                                                      {"北京赛车", "1001", "2026-12-11 10:00:00",
                                                       "03,10,01,02,04,05,06,07,08,09", "12345"}});
    // select_draw is asked with an empty first parameter and the count as text; cells stay text,
    // so "-7" is kept as a string.
    server.answerRows("select_draw", rows);
    const Result<RowTable> table = client.queryRecentDraws(50);
    ASSERT_TRUE(table);
    EXPECT_EQ(server.calls().back().params, (std::vector<std::string>{"", "50"}));
    EXPECT_EQ(cells(*table), (std::vector<std::vector<std::string>>{
                                {"北京赛车", "1002", "2026-12-11 10:05:00", "01,02,03,04,05,06,07,08,09,10", "-7"},
                                {"北京赛车", "1001", "2026-12-11 10:00:00", "03,10,01,02,04,05,06,07,08,09",
                                 "12345"}}));
}

TEST_F(ServerClientTest, RecentDrawsWithoutTheInnerFormGiveAnEmptyTable)
{
    connect();
    // Data that is not the nested form gives empty inner text, which here yields success and an
    // empty table, although parseRowTable alone refuses empty text.
    server.answer("select_draw",
                  [](const FakeAppServer::Call&) { return std::string(R"({"errcode":"0","msg":"","data":"a|+|b"})"); });
    const Result<RowTable> table = client.queryRecentDraws(50);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->empty());
}

TEST_F(ServerClientTest, RecentDrawsFailuresComposeTheirText)
{
    connect();
    server.answerError("select_draw", "5", "x");
    EXPECT_EQ(failureOf(client.queryRecentDraws(50)).message, "获取最新开奖数据失败!x 错误代码：5");

    server.answer("select_draw", [](const FakeAppServer::Call&) { return std::string(); });
    EXPECT_EQ(failureOf(client.queryRecentDraws(50)).message, "获取最新开奖数据失败!服务器访问失败! 错误代码：9999");

    // A cut-off JSON reply counts as not JSON, with code 9999.
    server.answer("select_draw", [](const FakeAppServer::Call&) { return std::string("{\"errcode\""); });
    EXPECT_EQ(failureOf(client.queryRecentDraws(50)).message, "获取最新开奖数据失败!服务器访问错误! 错误代码：9999");
}

TEST_F(ServerClientTest, LatestPeriodIsTheBodyUpToItsFirstZeroByte)
{
    connect();
    // The 16 bytes "20261211088\0junk" give the 11 characters before the zero byte; a body that
    // starts with the zero byte fails, and one with no zero byte is taken whole.
    server.setGetBody(sampleInfo().newphase, std::string("20261211088\0junk", 16));
    EXPECT_EQ(client.queryLatestPeriod().valueOr("(failed)"), "20261211088");
    EXPECT_EQ(transport.requests().back().method, "GET");
    EXPECT_EQ(transport.requests().back().url, sampleInfo().newphase);

    server.setGetBody(sampleInfo().newphase, std::string("\0", 1));
    EXPECT_EQ(failureOf(client.queryLatestPeriod()).message, "最新期号获取失败!");

    server.setGetBody(sampleInfo().newphase, "1089");
    EXPECT_EQ(client.queryLatestPeriod().valueOr("(failed)"), "1089");
}

TEST(ExtractInnerData, TakesTheRowsOutOfTheTwiceEscapedForm)
{
    struct Case {
        const char* name;
        std::string raw;
        std::string text;
    };
    // The rows sit in the data member of an object that is itself the JSON text of the outer data
    // member, so they are escaped twice; extractInnerData undoes both escapes and returns empty
    // whenever that nested form is absent, also when the marker ends the text with nothing after
    // it.
    const Case cases[] = {
        {"data first", FakeAppServer::rowsReply("a|+|b\r\nc|+|d"), "a|+|b\r\nc|+|d"},
        {"data last", R"({"errcode":"0","msg":"","data":"{\"data\":\"a|+|b\\r\\nc|+|d\"}"})", "a|+|b\r\nc|+|d"},
        {"UTF-8 kept", FakeAppServer::rowsReply("北京赛车|+|1"), "北京赛车|+|1"},
        {"empty rows", FakeAppServer::rowsReply(""), ""},
        {"plain data", R"({"data":"a|+|b","errcode":"0","msg":""})", ""},
        {"no data", R"({"errcode":"0","msg":""})", ""},
        {"marker at the very end", R"(data\)", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerClient::extractInnerData(c.raw), c.text) << c.name;
    }
}

TEST(ParseRowTable, CutsTheFlatFieldListIntoRows)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::vector<std::string>> cells;
    };
    // Lines end at "\r\n" and fields at "|+|", and the column count comes from fields over lines:
    // in the five-and-four case 9 fields over 2 lines give 4 columns, 9 / 4 gives 2 rows, and the
    // ninth field, i, is left out. Empty text fails.
    const Case cases[] = {
        {"", false, {}},
        {"a|+|b|+|c|+|d|+|e\r\nf|+|g|+|h|+|i|+|j\r\nk|+|l|+|m|+|n|+|o",
         true,
         {{"a", "b", "c", "d", "e"}, {"f", "g", "h", "i", "j"}, {"k", "l", "m", "n", "o"}}},
        {"a|+|b|+|c|+|d|+|e\r\nf|+|g|+|h|+|i|+|j\r\n", true, {{"a", "b", "c", "d", "e"}, {"f", "g", "h", "i", "j"}}},
        // Five and four fields: rows of four, the fifth field moves down.
        {"a|+|b|+|c|+|d|+|e\r\nf|+|g|+|h|+|i", true, {{"a", "b", "c", "d"}, {"e", "f", "g", "h"}}},
        {"a|+||+|b", true, {{"a", "", "b"}}},
        {"a|+|b|+|", true, {{"a", "b"}}},
        // Fewer fields than lines leave no column.
        {"a\r\n\r\n", false, {}},
        {"\r\n", false, {}},
    };
    for (const Case& c : cases) {
        const Result<RowTable> table = ServerClient::parseRowTable(c.text);
        EXPECT_EQ(table.ok(), c.ok) << c.text;
        EXPECT_EQ(cells(table.valueOr({})), c.cells) << c.text;
    }
}

TEST(RowTable, IndexesFromOneAndRefusesOutsideCells)
{
    RowTable table;
    // assign fills rows of the given width from the list in order, so the fifth value has no cell
    // in a 2 by 2 table.
    table.assign(2, 2, {"a", "b", "c", "d", "dropped"});
    EXPECT_EQ(table.at(1, 2), "b");
    EXPECT_EQ(table.at(2, 1), "c");
    // at counts from one and throws std::out_of_range for row 0 and for any row or column past the
    // size.
    EXPECT_THROW(table.at(0, 1), std::out_of_range);
    EXPECT_THROW(table.at(3, 1), std::out_of_range);
    EXPECT_THROW(table.at(1, 3), std::out_of_range);
}

}  // namespace
}  // namespace velmora
