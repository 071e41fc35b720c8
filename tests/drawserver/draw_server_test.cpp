/*
 * Drives a running draw server end to end through ServerFixture. The fixture supplies the server,
 * a fake clock, a recording log and a store seeded with periods up to 100200 at kStartInstant.
 * Protocol tests get a ticket and key by handshake, post encrypted calls under that ticket and
 * open replies with the call's rand. Raw socket tests send hand-made HTTP to check parsing,
 * limits, pipelining and timeouts. Other tests move the clock and ask the server to check its
 * schedule, or restart it to test catch-up; a subclass adds an update file to test downloads, byte
 * ranges and signed manifests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <vector>

#include "base/bundled_test_key.h"
#include "base/ed25519_key.h"
#include "base/release_manifest.h"
#include "base/sha256.h"
#include "drawserver/draws/local_time.h"
#include "protocol/cipher.h"
#include "protocol/constants.h"
#include "server_fixture.h"
#include "support/bad_json_documents.h"

namespace velmora::drawserver::testing {
namespace {

class DrawServerTest : public ServerFixture {};

TEST_F(DrawServerTest, HandshakeHandsOutAKeyUnderATicket)
{
    ProtocolClient client(url());
    const auto ticket = client.handshake(42);
    EXPECT_EQ(ticket.reply["errcode"].asString(), "0");
    EXPECT_EQ(ticket.reply["msg"].asString(), "");
    EXPECT_TRUE(std::regex_match(ticket.ticket, std::regex("[0-9a-f]{32}"))) << ticket.ticket;
    EXPECT_TRUE(std::regex_match(ticket.key, std::regex("[A-Za-z0-9]{16}"))) << ticket.key;

    // Two handshakes from one client get different tickets and keys, so each handshake issues
    // fresh ones.
    const auto other = client.handshake(42);
    EXPECT_NE(other.ticket, ticket.ticket);
    EXPECT_NE(other.key, ticket.key);
}

TEST_F(DrawServerTest, InitNamesThisServersAddresses)
{
    ProtocolClient client(url());
    const Json::Value reply = client.call("init", {}, 1234);
    ASSERT_EQ(reply["errcode"].asString(), "0") << reply.toStyledString();
    // The reply's data is encrypted and is opened with the same rand, 1234, that the call sent.
    const Json::Value info = parseJson(decryptData(reply["data"].asString(), 1234));
    // Every address starts from the base the client reached, the loopback address plus the
    // server's bound port; with no update file configured, the update address ends in
    // /update/velmora.
    const std::string base = "http://127.0.0.1:" + std::to_string(server->port());
    EXPECT_EQ(info["drawurl"].asString(), base + "/");
    EXPECT_EQ(info["newphase"].asString(), base + "/newphase");
    EXPECT_EQ(info["advert1"].asString(), base + "/advert");
    EXPECT_EQ(info["version"].asString(), "1.15");
    EXPECT_EQ(info["proupurl"].asString(), base + "/update/velmora");
}

TEST_F(DrawServerTest, InitTakesTheHostFromTheHostHeaderWhenItIsWellFormed)
{
    // Each case pairs a Host value with the base the addresses should use. A name with a port and
    // a bracketed IPv6 literal are taken as given; a value holding a quote mark falls back to the
    // loopback base.
    const struct {
        std::string host;
        std::string base;
    } cases[] = {
        {"draws.example:8080", "http://draws.example:8080"},
        {"[::1]:19200", "http://[::1]:19200"},
        {"evil\"host", "http://127.0.0.1:" + std::to_string(server->port())},
    };
    for (const auto& c : cases) {
        ProtocolClient client(url());
        const auto ticket = client.handshake(5);
        auto headers = callHeaders(ticket.ticket);
        // The request is sent by hand so that this Host header can be added beside the ticket
        // cookie.
        headers.push_back("Host: " + c.host);
        const HttpResult result = client.http().request(
            "POST", url(), ProtocolClient::dataBody(ProtocolClient::requestJson("init", {}, 5), ticket.key), headers);
        const Json::Value info = parseJson(decryptData(parseJson(result.body)["data"].asString(), 5));
        EXPECT_EQ(info["drawurl"].asString(), c.base + "/") << c.host;
    }
}

TEST_F(DrawServerTest, NewestDrawGivesTheLatestDrawAndTheComingOne)
{
    ProtocolClient client(url());
    const Json::Value reply = client.call("newestdraw", {}, 7);
    ASSERT_EQ(reply["errcode"].asString(), "0");
    const Json::Value inner = parseJson(decryptData(reply["data"].asString(), 7));
    // Eight fields joined by "| |": tag, period, draw time, numbers and seed of the latest draw,
    // then tag, period and time of the coming one.
    const auto fields = splitText(inner["data"].asString(), "| |");
    ASSERT_EQ(fields.size(), 8u) << inner["data"].asString();
    EXPECT_EQ(fields[0], "PK10");
    EXPECT_EQ(fields[1], "100200");
    EXPECT_EQ(fields[2], localTimeText(kStartInstant));
    EXPECT_TRUE(isDrawNumbers(fields[3])) << fields[3];
    // The seed is a nonzero integer with no leading zero and may be negative.
    EXPECT_TRUE(std::regex_match(fields[4], std::regex("-?[1-9][0-9]*"))) << fields[4];
    EXPECT_EQ(fields[5], "PK10");
    EXPECT_EQ(fields[6], "100201");
    EXPECT_EQ(fields[7], localTimeText(kStartInstant + 300));
}

TEST_F(DrawServerTest, SelectDrawRowsComeOutWholeByTheClientsCuttingRule)
{
    ProtocolClient client(url());
    std::string raw;
    // The first parameter is empty and the second is the row count; raw keeps the reply text for
    // extractRows.
    const Json::Value reply = client.call("select_draw", {"", "50"}, 99, &raw);
    ASSERT_EQ(reply["errcode"].asString(), "0") << raw;

    // Rows are split on CRLF and fields on "|+|": tag, period, time, numbers and a seed that must
    // not be "0". Rows run newest first, so row i is period 100200 - i.
    const auto lines = splitText(extractRows(raw), "\r\n");
    ASSERT_EQ(lines.size(), 50u) << raw.substr(0, 200);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto fields = splitText(lines[i], "|+|");
        ASSERT_EQ(fields.size(), 5u) << lines[i];
        EXPECT_EQ(fields[0], "PK10");
        EXPECT_EQ(fields[1], std::to_string(100200 - i));
        EXPECT_EQ(fields[2], localTimeText(kStartInstant - 300 * std::int64_t(i)));
        EXPECT_TRUE(isDrawNumbers(fields[3])) << fields[3];
        EXPECT_NE(fields[4], "0");
    }

    // The reply's data, read as JSON, is the inner document with the same rows.
    const Json::Value inner = parseJson(reply["data"].asString());
    // Here data is plain JSON, unlike init and newestdraw, whose data must be decrypted with the
    // rand.
    EXPECT_EQ(inner["data"].asString(), extractRows(raw));

    // More than there are gives all there are.
    client.call("select_draw", {"", "1000"}, 3, &raw);
    EXPECT_EQ(splitText(extractRows(raw), "\r\n").size(), 200u);
}

TEST_F(DrawServerTest, SelectDrawRefusesCountsOutsideOneToAThousand)
{
    // Refused: counts of 0 and 1001, a negative count, empty or non-digit text, a non-empty first
    // parameter, and any list that is not exactly two strings.
    const std::vector<std::vector<std::string>> bad = {
        {"", "0"}, {"", "1001"}, {"", "-5"}, {"", "abc"}, {"", ""}, {"", "5x"}, {"x", "5"}, {"5"}, {}, {"", "5", ""},
    };
    ProtocolClient client(url());
    for (const auto& params : bad) {
        const Json::Value reply = client.call("select_draw", params);
        EXPECT_EQ(reply["errcode"].asString(), "3") << ProtocolClient::requestJson("select_draw", params, 7);
        EXPECT_EQ(reply["msg"].asString(), "请求参数错误!");
    }
    // Both ends of the range, 1 and 1000, are accepted.
    for (const std::string count : {"1", "1000"}) {
        EXPECT_EQ(client.call("select_draw", {"", count})["errcode"].asString(), "0") << count;
    }
}

TEST_F(DrawServerTest, ATicketServesOneCallWithinSixtySeconds)
{
    ProtocolClient client(url());
    // One request text is reused; only the ticket and its key change between posts.
    const std::string request = ProtocolClient::requestJson("newestdraw", {}, 7);

    // Used twice.
    auto ticket = client.handshake(7);
    // The first post under a ticket is served and a second gets errcode 1002, so one call spends a
    // ticket.
    EXPECT_EQ(client.post(ProtocolClient::dataBody(request, ticket.key), ticket.ticket)["errcode"].asString(), "0");
    Json::Value again = client.post(ProtocolClient::dataBody(request, ticket.key), ticket.ticket);
    EXPECT_EQ(again["errcode"].asString(), "1002");
    EXPECT_EQ(again["msg"].asString(), "握手票据已使用!");

    // Exactly sixty seconds old is still good; sixty-one is not.
    ticket = client.handshake(7);
    // Each age is measured from a fresh handshake, so the 60-second advance does not carry into
    // the 61-second case.
    clock.advance(60);
    EXPECT_EQ(client.post(ProtocolClient::dataBody(request, ticket.key), ticket.ticket)["errcode"].asString(), "0");
    ticket = client.handshake(7);
    clock.advance(61);
    const Json::Value expired = client.post(ProtocolClient::dataBody(request, ticket.key), ticket.ticket);
    EXPECT_EQ(expired["errcode"].asString(), "1003");
    EXPECT_EQ(expired["msg"].asString(), "握手票据已过期!");

    // Never issued, or no cookie at all.
    for (const std::string fake : {"0123456789abcdef0123456789abcdef", ""}) {
        // The body is encrypted under a real key, so errcode 1001 comes from the ticket alone; the
        // empty string stands for sending no cookie.
        const Json::Value unknown = client.post(ProtocolClient::dataBody(request, ticket.key), fake);
        EXPECT_EQ(unknown["errcode"].asString(), "1001") << fake;
        EXPECT_EQ(unknown["msg"].asString(), "握手票据无效!");
    }
}

TEST_F(DrawServerTest, TheTicketIsFoundAmongOtherCookies)
{
    ProtocolClient client(url());
    const auto ticket = client.handshake(7);
    auto headers = callHeaders();
    // The ticket sits between two unrelated cookies in one Cookie header, and the call must still
    // be served.
    headers.push_back("Cookie: lang=zh; VTICKET=" + ticket.ticket + "; theme=dark");
    const HttpResult result = client.http().request(
        "POST", url(), ProtocolClient::dataBody(ProtocolClient::requestJson("newestdraw", {}, 7), ticket.key), headers);
    EXPECT_EQ(parseJson(result.body)["errcode"].asString(), "0") << result.body;
}

// One refused body: a label for failure messages, a builder given that round's fresh ticket, and
// the errcode and message the reply must carry.
struct BadBody {
    const char* name;
    std::function<std::string(const ProtocolClient::Ticket&)> body;
    const char* errcode;
    const char* msg;
};

TEST_F(DrawServerTest, BadRequestsGetAnErrorReplyAndALogLineAndChangeNothing)
{
    // hello wraps a JSON text as a HELLO handshake body; data encrypts one under a key as a DATA
    // body.
    const auto hello = [](const std::string& json) { return ProtocolClient::helloBody(json); };
    const auto data = [](const std::string& json, const std::string& key) { return ProtocolClient::dataBody(json, key); };
    // Two hundred opening brackets, nested deeper than the server accepts.
    std::string deep(200, '[');
    // Errcode 1 covers bodies that cannot be decoded or parsed, 2 a function that DATA calls
    // cannot reach (handshake included), and 3 parameters of the wrong shape. The bad-escape case
    // shows that decrypted DATA text is percent-decoded: %7B is an escaped brace and %ZZ is no
    // escape at all.
    const std::vector<BadBody> cases = {
        {"not a form field", [](auto&) { return std::string("hello world"); }, "1", "请求数据格式错误!"},
        {"empty body", [](auto&) { return std::string(); }, "1", "请求数据格式错误!"},
        {"empty hello", [](auto&) { return std::string("HELLO="); }, "1", "请求数据格式错误!"},
        {"hello not hex", [](auto&) { return std::string("HELLO=XYZW"); }, "1", "请求数据格式错误!"},
        {"hello odd hex", [](auto&) { return std::string("HELLO=ABC"); }, "1", "请求数据格式错误!"},
        {"hello inner layer not hex", [](auto&) { return "HELLO=" + hexEncode(rc4("nothex!", protocol::transportKey())); },
         "1", "请求数据格式错误!"},
        {"hello not JSON", [&](auto&) { return hello("not json"); }, "1", "请求数据格式错误!"},
        {"hello JSON array", [&](auto&) { return hello("[1,2]"); }, "1", "请求数据格式错误!"},
        {"hello for another function", [&](auto&) { return hello(R"({"appid":"1112","funname":"init","rand":"7"})"); },
         "1", "请求数据格式错误!"},
        {"hello with a long rand", [&](auto&) { return hello(R"({"appid":"1112","funname":"handshake","rand":"12345"})"); },
         "1", "请求数据格式错误!"},
        {"hello with a numeric rand", [&](auto&) { return hello(R"({"appid":"1112","funname":"handshake","rand":7})"); },
         "1", "请求数据格式错误!"},
        {"hello without appid", [&](auto&) { return hello(R"({"funname":"handshake","rand":"7"})"); }, "1",
         "请求数据格式错误!"},
        {"hello nested too deep", [&](auto&) { return hello(deep); }, "1", "请求数据格式错误!"},
        {"data not hex", [](auto&) { return std::string("DATA=hello"); }, "1", "请求数据格式错误!"},
        {"data under a wrong key",
         [&](const ProtocolClient::Ticket&) { return data(ProtocolClient::requestJson("init", {}, 7), "WrongKey12345678"); },
         "1", "请求数据格式错误!"},
        {"data not JSON", [&](const ProtocolClient::Ticket& t) { return data("{\"funname\":", t.key); }, "1",
         "请求数据格式错误!"},
        {"data with a bad escape",
         [](const ProtocolClient::Ticket& t) { return "DATA=" + encryptBody("%7B%ZZ", t.key); }, "1",
         "请求数据格式错误!"},
        {"data without a function",
         [&](const ProtocolClient::Ticket& t) { return data(R"({"appid":"1112","rand":"7","param":[]})", t.key); }, "1",
         "请求数据格式错误!"},
        {"unknown function",
         [&](const ProtocolClient::Ticket& t) { return data(ProtocolClient::requestJson("delete_all", {}, 7), t.key); },
         "2", "未知的请求功能!"},
        {"handshake as a call",
         [&](const ProtocolClient::Ticket& t) { return data(ProtocolClient::requestJson("handshake", {}, 7), t.key); },
         "2", "未知的请求功能!"},
        {"param not an array",
         [&](const ProtocolClient::Ticket& t) {
             // param must be an array; a string is refused with errcode 3.
             return data(R"({"appid":"1112","funname":"newestdraw","param":"x","rand":"7"})", t.key);
         },
         "3", "请求参数错误!"},
        {"param holding a number",
         [&](const ProtocolClient::Ticket& t) {
             // Parameters must be strings: 50 as a JSON number is refused, while "50" is accepted.
             return data(R"({"appid":"1112","funname":"select_draw","param":["",50],"rand":"7"})", t.key);
         },
         "3", "请求参数错误!"},
        {"init with a parameter",
         [&](const ProtocolClient::Ticket& t) { return data(ProtocolClient::requestJson("init", {"x"}, 7), t.key); },
         "3", "请求参数错误!"},
    };

    ProtocolClient client(url());
    // Taken before the loop and compared after it, to show that no refused request published or
    // changed a draw.
    const std::string periodBefore = latestPeriod();
    std::string rowsBefore;
    client.call("select_draw", {"", "1000"}, 1, &rowsBefore);

    for (const BadBody& c : cases) {
        // A fresh ticket per case, so no case is refused only for reusing a spent ticket; each
        // refusal must add exactly one log line.
        const auto ticket = client.handshake(7);
        const std::size_t logBefore = log.size();
        std::string raw;
        const Json::Value reply = client.post(c.body(ticket), ticket.ticket, &raw);
        EXPECT_EQ(reply["errcode"].asString(), c.errcode) << c.name << ": " << raw;
        EXPECT_EQ(reply["msg"].asString(), c.msg) << c.name;
        EXPECT_EQ(reply["data"].asString(), "") << c.name;
        EXPECT_EQ(log.size(), logBefore + 1) << c.name;
    }

    EXPECT_EQ(latestPeriod(), periodBefore);
    std::string rowsAfter;
    client.call("select_draw", {"", "1000"}, 1, &rowsAfter);
    EXPECT_EQ(rowsAfter, rowsBefore);
}

TEST_F(DrawServerTest, ABodyOverSixtyFourKibibytesIsRefused)
{
    ProtocolClient client(url());
    long status = 0;
    std::string raw;
    // The limit is 64 KiB, 65536 bytes of body. "DATA=" is 5 bytes, so 5 + 65532 = 65537 is one
    // over and gets status 413 with errcode 4.
    const Json::Value tooLarge = client.post("DATA=" + std::string(64 * 1024 - 4, 'A'), {}, &raw, &status);
    EXPECT_EQ(status, 413);
    EXPECT_EQ(tooLarge["errcode"].asString(), "4") << raw;
    EXPECT_EQ(tooLarge["msg"].asString(), "请求数据过长!");

    // Exactly at the limit the body is read (and found wanting for other reasons).
    const Json::Value atLimit = client.post("DATA=" + std::string(64 * 1024 - 5, 'A'), {}, &raw, &status);
    // 5 + 65531 = 65536 bytes is exactly the limit: the body is read, and the reply comes back
    // with status 200 and a format error.
    EXPECT_EQ(status, 200);
    EXPECT_EQ(atLimit["errcode"].asString(), "1") << raw;

    // The server still serves calls after both.
    EXPECT_EQ(client.call("newestdraw", {})["errcode"].asString(), "0");
}

TEST_F(DrawServerTest, MalformedHttpGetsA400AndAClosedConnection)
{
    // Each request fails at the HTTP layer: a bad request line, a header without a colon, a
    // non-numeric Content-Length, a bad chunk size, and HTTP/1.1 requests with no Host or with two
    // Host headers.
    const char* requests[] = {
        "NOT HTTP AT ALL\r\n\r\n",
        "GET / HTTP/1.1\r\nNo colon in this header\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: nope\r\n\r\n",
        "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nZZ\r\n",
        // HTTP/1.1 wants exactly one Host header.
        "GET /newphase HTTP/1.1\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n",
    };
    for (const char* request : requests) {
        const std::size_t logBefore = log.size();
        // A new socket for each case, since each refusal closes its connection.
        RawSocket socket(server->port());
        ASSERT_TRUE(socket.send(request));
        bool closed = false;
        const std::string reply = socket.readUntilClosed(std::chrono::milliseconds(3000), &closed);
        EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 400") << request;
        EXPECT_TRUE(closed) << request;
        // The log line can arrive after the close reaches the test, so the test waits for it
        // before checking the count is exactly one more.
        EXPECT_TRUE(log.waitForLines(logBefore + 1)) << request;
        EXPECT_EQ(log.size(), logBefore + 1) << request;
    }
    // No malformed request published a draw.
    EXPECT_EQ(latestPeriod(), "100200");

    // HTTP/1.0 knew no Host header.
    RawSocket old(server->port());
    // An HTTP/1.0 request with no Host header is served; the status line reads HTTP/1.1 either
    // way.
    ASSERT_TRUE(old.send("GET /newphase HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(old.readUntilClosed(std::chrono::milliseconds(3000)).substr(0, 12), "HTTP/1.1 200");
}

TEST_F(DrawServerTest, RequestsTheJsonGrammarRefusesAreBadRequests)
{
    ProtocolClient client(url());
    const std::string call = ProtocolClient::requestJson("init", {}, 7);
    const std::string hello = R"({"appid":"1112","funname":"handshake","rand":"7"})";
    // badJsonDocuments gives spoiled variants of the document, each labelled in what. Every one is
    // posted under a fresh ticket and must get errcode 1 and one log line.
    for (const auto& bad : velmora::testing::badJsonDocuments(call)) {
        const auto ticket = client.handshake(7);
        const std::size_t logBefore = log.size();
        std::string raw;
        const Json::Value reply = client.post(ProtocolClient::dataBody(bad.text, ticket.key), ticket.ticket, &raw);
        EXPECT_EQ(reply["errcode"].asString(), "1") << bad.what << ": " << raw;
        EXPECT_EQ(reply["msg"].asString(), "请求数据格式错误!") << bad.what;
        EXPECT_EQ(log.size(), logBefore + 1) << bad.what;
    }
    for (const auto& bad : velmora::testing::badJsonDocuments(hello)) {
        // HELLO bodies need no ticket, so they are posted with no cookie.
        const Json::Value reply = client.post(ProtocolClient::helloBody(bad.text), {});
        EXPECT_EQ(reply["errcode"].asString(), "1") << bad.what;
    }
    // The same documents unspoiled are served.
    EXPECT_EQ(client.call("init", {}, 7)["errcode"].asString(), "0");
    EXPECT_EQ(client.post(ProtocolClient::helloBody(hello), {})["errcode"].asString(), "0");
}

TEST_F(DrawServerTest, AnOversizedHeaderGetsA431)
{
    RawSocket socket(server->port());
    ASSERT_TRUE(socket.send("GET /newphase HTTP/1.1\r\nX-Filler: " + std::string(20000, 'x') + "\r\n\r\n"));
    bool closed = false;
    const std::string reply = socket.readUntilClosed(std::chrono::milliseconds(3000), &closed);
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 431");
    EXPECT_TRUE(closed);
}

TEST_F(DrawServerTest, SlowAndVanishingClientsAreCutOffAndLogged)
{
    // Half a request, then nothing: closed once the request time is up.
    {
        const std::size_t logBefore = log.size();
        RawSocket slow(server->port());
        // Content-Length promises 100 bytes but only 7 follow, so the server waits for the rest
        // until its request time runs out.
        ASSERT_TRUE(slow.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nDATA=AB"));
        bool closed = false;
        slow.readUntilClosed(std::chrono::milliseconds(3000), &closed);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(log.waitForLines(logBefore + 1));
        EXPECT_EQ(log.size(), logBefore + 1);
    }
    // A client that goes away in the middle of its body.
    {
        const std::size_t logBefore = log.size();
        RawSocket vanishing(server->port());
        ASSERT_TRUE(vanishing.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nDATA=AB"));
        // Closing mid-body ends the request early; the server still logs it once.
        vanishing.close();
        EXPECT_TRUE(log.waitForLines(logBefore + 1));
        EXPECT_EQ(log.size(), logBefore + 1);
    }
    // An idle keep-alive connection is closed quietly.
    {
        const std::size_t logBefore = log.size();
        // Connects and sends nothing; the server closes the idle connection without writing a log
        // line.
        RawSocket idle(server->port());
        bool closed = false;
        idle.readUntilClosed(std::chrono::milliseconds(3000), &closed);
        EXPECT_TRUE(closed);
        EXPECT_EQ(log.size(), logBefore);
    }
    ProtocolClient client(url());
    // After all three cases the server still answers calls.
    EXPECT_EQ(client.call("newestdraw", {})["errcode"].asString(), "0");
}

TEST_F(DrawServerTest, ServesTheLatestPeriodAndTheWebPage)
{
    HttpClient http;
    // The plain-text body is the latest period alone.
    HttpResult period = http.request("GET", urlOf("/newphase"));
    EXPECT_EQ(period.status, 200);
    EXPECT_EQ(period.body, "100200");
    EXPECT_EQ(period.headers["content-type"], "text/plain; charset=utf-8");

    HttpResult head = http.request("HEAD", urlOf("/newphase"));
    EXPECT_EQ(head.status, 200);
    // HEAD gives the length of "100200", six bytes, without the body.
    EXPECT_EQ(head.headers["content-length"], "6");
    EXPECT_EQ(head.body, "");

    HttpResult page = http.request("GET", urlOf("/advert"));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers["content-type"], "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("第 100200 期"), std::string::npos);
    EXPECT_NE(page.body.find("下期 100201"), std::string::npos);
    // Ten badges for the latest draw, then ten for each listed draw.
    std::size_t badges = 0;
    for (std::size_t at = page.body.find("<span class=\"car c"); at != std::string::npos;
         at = page.body.find("<span class=\"car c", at + 1)) {
        ++badges;
    }
    // 21 sets of ten: one set for the latest draw and one for each of 20 listed draws.
    EXPECT_EQ(badges, 10u * 21u);
    // "car c0" would also match c01 to c09, so its absence rules out both a car zero and
    // zero-padded classes; car "07" gets class c7.
    EXPECT_EQ(page.body.find("car c0"), std::string::npos);

    HttpResult data = http.request("GET", urlOf("/advert.json"));
    EXPECT_EQ(data.status, 200);
    EXPECT_EQ(data.headers["content-type"], "application/json; charset=utf-8");
    EXPECT_NE(data.body.find("\"period\":\"100200\""), std::string::npos) << data.body;

    HttpResult root = http.request("GET", urlOf("/"));
    EXPECT_EQ(root.status, 302);
    EXPECT_EQ(root.headers["location"], "/advert");
}

TEST_F(DrawServerTest, AnswersLatestPeriodRequestsSentTogetherOrInPieces)
{
    // plain leaves the connection open; closing ends it, so readUntilClosed returns once its reply
    // is sent.
    const std::string plain = "GET /newphase HTTP/1.1\r\nHost: a\r\n\r\n";
    const std::string closing = "GET /newphase HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    // Each case gives the separate writes and the count of 200 replies. The writes are: four
    // pipelined requests in one write, a request cut at byte 20, a second request cut after "GET
    // /new", and a good request followed by one with a control byte in a header value, which
    // yields only the first reply.
    const struct {
        std::vector<std::string> sends;
        std::size_t replies;
    } cases[] = {
        {{plain + plain + plain + closing}, 4},
        {{plain.substr(0, 20), plain.substr(20) + closing}, 2},
        {{plain + "GET /new", closing.substr(8)}, 2},
        {{plain + "GET /newphase HTTP/1.1\r\nHost: a\r\nX-Odd: \x01\r\n\r\n"}, 1},
    };
    for (const auto& c : cases) {
        RawSocket socket(server->port());
        for (const std::string& part : c.sends) {
            ASSERT_TRUE(socket.send(part));
        }
        bool closed = false;
        const std::string replies = socket.readUntilClosed(std::chrono::milliseconds(3000), &closed);
        EXPECT_TRUE(closed) << c.sends.front();
        std::size_t periods = 0;
        for (std::size_t at = replies.find("HTTP/1.1 200 OK"); at != std::string::npos;
             at = replies.find("HTTP/1.1 200 OK", at + 1)) {
            // Each reply's body starts four bytes after its blank line and must be the
            // six-character period 100200.
            EXPECT_EQ(replies.substr(replies.find("\r\n\r\n", at) + 4, 6), "100200");
            ++periods;
        }
        EXPECT_EQ(periods, c.replies) << replies;
    }
}

TEST_F(DrawServerTest, UnknownPathsAndMethodsAreRefusedAndLogged)
{
    // 404 for a path with no handler, for POST to /newphase and for the update path when no update
    // file is set; 405 for PUT and DELETE on existing paths.
    const struct {
        const char* method;
        const char* path;
        long status;
    } cases[] = {
        {"GET", "/nothing-here", 404},
        {"POST", "/newphase", 404},
        {"GET", "/update/velmora", 404},
        {"PUT", "/", 405},
        {"DELETE", "/newphase", 405},
    };
    HttpClient http;
    for (const auto& c : cases) {
        const std::size_t logBefore = log.size();
        EXPECT_EQ(http.request(c.method, urlOf(c.path), "x").status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(log.size(), logBefore + 1) << c.method << " " << c.path;
    }
}

TEST_F(DrawServerTest, KeepsTheConnectionAlive)
{
    ProtocolClient client(url());
    client.http().request("GET", urlOf("/newphase"));
    const auto ticket = client.handshake(7);
    const HttpResult second = client.http().request(
        "POST", url(), ProtocolClient::dataBody(ProtocolClient::requestJson("newestdraw", {}, 7), ticket.key),
        callHeaders(ticket.ticket));
    EXPECT_EQ(parseJson(second.body)["errcode"].asString(), "0");
    // The GET opened the connection, and the POST after the handshake reused it, so it opened
    // none.
    EXPECT_EQ(second.newConnections, 0);
}

TEST_F(DrawServerTest, ServesManyClientsAtOnce)
{
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c) {
        // Eight threads with a client each make 40 calls, select_draw for 20 rows on even i and
        // newestdraw on odd i. The rand c * 100 + i differs across all 320 calls.
        clients.emplace_back([&, c] {
            ProtocolClient client(url());
            for (int i = 0; i < 40; ++i) {
                const int rand = c * 100 + i;
                const Json::Value reply = client.call(i % 2 ? "newestdraw" : "select_draw",
                                                      i % 2 ? std::vector<std::string>{} : std::vector<std::string>{"", "20"},
                                                      rand);
                // Atomic because all threads add to it.
                good += reply["errcode"].asString() == "0" ? 1 : 0;
            }
        });
    }
    for (auto& t : clients) {
        t.join();
    }
    EXPECT_EQ(good.load(), 8 * 40);
}

TEST_F(DrawServerTest, PublishesEachDrawAtItsInstant)
{
    // One second short of the next instant, so checkScheduleNow publishes nothing.
    clock.now = kStartInstant + 299;
    server->checkScheduleNow();
    EXPECT_EQ(latestPeriod(), "100200");

    clock.now = kStartInstant + 300;
    server->checkScheduleNow();
    EXPECT_EQ(latestPeriod(), "100201");

    // Three instants pass at once: three draws, each with its own time.
    clock.now = kStartInstant + 4 * 300 + 17;
    // At 4 * 300 + 17 seconds past the start, the instants +600, +900 and +1200 are due, taking
    // the period from 100201 to 100204.
    server->checkScheduleNow();
    EXPECT_EQ(latestPeriod(), "100204");

    ProtocolClient client(url());
    std::string raw;
    client.call("select_draw", {"", "5"}, 11, &raw);
    const auto lines = splitText(extractRows(raw), "\r\n");
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto fields = splitText(lines[i], "|+|");
        EXPECT_EQ(fields[1], std::to_string(100204 - i));
        // Draw times are their grid instants, kStartInstant + 300 * (4 - i), not the clock time of
        // the check.
        EXPECT_EQ(fields[2], localTimeText(kStartInstant + 300 * std::int64_t(4 - i)));
    }

    const Json::Value reply = client.call("newestdraw", {}, 12);
    const auto fields = splitText(parseJson(decryptData(reply["data"].asString(), 12))["data"].asString(), "| |");
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[1], "100204");
    // The coming draw is period 100205 at kStartInstant + 1500.
    EXPECT_EQ(fields[6], "100205");
    EXPECT_EQ(fields[7], localTimeText(kStartInstant + 5 * 300));
}

TEST_F(DrawServerTest, ARestartLosesNothingAndCatchesUpWithoutRepeatingAPeriod)
{
    // Two instants pass, so periods 100201 and 100202 are published before the stop.
    clock.now = kStartInstant + 2 * 300;
    server->checkScheduleNow();
    ASSERT_EQ(latestPeriod(), "100202");
    ProtocolClient before(url());
    std::string rowsBefore;
    before.call("select_draw", {"", "1000"}, 1, &rowsBefore);
    // All 202 rows served before the restart, newest first.
    const std::string published = extractRows(rowsBefore);
    stopServer();

    // Down for three and a half intervals.
    clock.now = kStartInstant + 5 * 300 + 150;
    // At +1650 the due instants are +900, +1200 and +1500, so start publishes periods 100203 to
    // 100205.
    startServer();
    EXPECT_EQ(latestPeriod(), "100205");

    ProtocolClient after(url());
    std::string rowsAfter;
    after.call("select_draw", {"", "1000"}, 1, &rowsAfter);
    const std::string all = extractRows(rowsAfter);
    const auto lines = splitText(all, "\r\n");
    // 200 seeded rows plus 5 published make 205.
    ASSERT_EQ(lines.size(), 205u);
    // The draws served before the restart are unchanged, below the new ones.
    EXPECT_EQ(all.substr(all.size() - published.size()), published);
    // The three newest rows carry the caught-up periods at their own instants, not at the restart
    // time.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto fields = splitText(lines[i], "|+|");
        EXPECT_EQ(fields[1], std::to_string(100205 - i));
        EXPECT_EQ(fields[2], localTimeText(kStartInstant + 300 * std::int64_t(5 - i)));
    }
}

TEST_F(DrawServerTest, ASecondServerCannotOpenTheSameStore)
{
    // The same options name the same store as the fixture's running server, which still holds it.
    ServerOptions o = options();
    DrawServer second(o, clock, log);
    std::string error;
    EXPECT_FALSE(second.start(error));
    EXPECT_NE(error.find("in use by another velmora-server"), std::string::npos) << error;
}

class UpdateDownloadTest : public ServerFixture {
protected:
    // Adds the update file to the fixture's options, so starts that use these options serve it.
    ServerOptions options() const override
    {
        ServerOptions o = ServerFixture::options();
        o.updateFile = updatePath();
        return o;
    }
    // The name holds a space, which shows as %20 in the served address.
    std::string updatePath() const { return dir.file("Velmora Setup.exe"); }

    void SetUp() override
    {
        // 100000 bytes of fixed, repeatable content are written before ServerFixture::SetUp starts
        // the server.
        for (int i = 0; i < 100000; ++i) {
            content.push_back(char((i * 7919) % 251));
        }
        std::ofstream(updatePath(), std::ios::binary) << content;
        ServerFixture::SetUp();
    }

    // The bytes written to the update file, kept to compare downloads against.
    std::string content;
};

TEST_F(UpdateDownloadTest, InitPointsAtTheFileAndHeadGivesItsLength)
{
    ProtocolClient client(url());
    const Json::Value reply = client.call("init", {}, 8);
    const Json::Value info = parseJson(decryptData(reply["data"].asString(), 8));
    const std::string address = info["proupurl"].asString();
    // Init's update address names the file, with the space percent-encoded.
    EXPECT_EQ(address, urlOf("/update/Velmora%20Setup.exe"));

    HttpClient http;
    HttpResult head = http.request("HEAD", address);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers["content-length"], "100000");
    EXPECT_EQ(head.headers["accept-ranges"], "bytes");
    EXPECT_EQ(head.body, "");

    const HttpResult whole = http.request("GET", address);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body.size(), content.size());
    EXPECT_TRUE(whole.body == content);
}

TEST_F(UpdateDownloadTest, RangesLetADownloadResume)
{
    const std::string address = urlOf("/update/Velmora%20Setup.exe");
    HttpClient http;
    // The first 40000 bytes, 0 through 39999; the ETag returned lets the next request resume only
    // while the file is unchanged.
    HttpResult first = http.request("GET", address, {}, {"Range: bytes=0-39999"});
    EXPECT_EQ(first.status, 206);
    EXPECT_EQ(first.headers["content-range"], "bytes 0-39999/100000");
    const std::string etag = first.headers["etag"];
    ASSERT_FALSE(etag.empty());

    // An open range from 40000 with a matching If-Range gives bytes 40000 to 99999; joined to the
    // first part, they equal the file.
    HttpResult rest = http.request("GET", address, {}, {"Range: bytes=40000-", "If-Range: " + etag});
    EXPECT_EQ(rest.status, 206);
    EXPECT_EQ(rest.headers["content-range"], "bytes 40000-99999/100000");
    EXPECT_TRUE(first.body + rest.body == content);

    // A suffix range: the last 10 bytes, 99990 to 99999.
    const HttpResult tail = http.request("GET", address, {}, {"Range: bytes=-10"});
    EXPECT_EQ(tail.status, 206);
    EXPECT_TRUE(tail.body == content.substr(99990));

    // A changed file (another validator) is sent whole.
    const HttpResult stale = http.request("GET", address, {}, {"Range: bytes=40000-", "If-Range: \"other\""});
    EXPECT_EQ(stale.status, 200);
    EXPECT_TRUE(stale.body == content);

    // A range starting at the file length, 100000, cannot be met: 416, with the total size in
    // Content-Range.
    HttpResult beyond = http.request("GET", address, {}, {"Range: bytes=100000-"});
    EXPECT_EQ(beyond.status, 416);
    EXPECT_EQ(beyond.headers["content-range"], "bytes */100000");
}

// Fetches the file's address plus ".manifest" and checks it is plain text. It then loads the
// public key from PEM and returns readManifest's verdict on the body under that key.
ManifestReading servedManifest(const std::string& address, const std::string& publicPem)
{
    HttpClient http;
    HttpResult result = http.request("GET", address + ".manifest");
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.headers["content-type"], "text/plain; charset=utf-8");
    std::string error;
    const auto key = Ed25519PublicKey::fromPem(publicPem, error);
    EXPECT_TRUE(key) << error;
    return readManifest(result.body, *key);
}

TEST_F(UpdateDownloadTest, TheManifestBesideTheFileIsSignedWithTheTestKey)
{
    const std::string address = urlOf("/update/Velmora%20Setup.exe");
    const ManifestReading reading = servedManifest(address, std::string(bundledTestPublicKeyPem()));
    ASSERT_EQ(reading.status, ManifestStatus::Valid) << reading.detail;
    EXPECT_EQ(reading.manifest.program, "Velmora");
    EXPECT_EQ(reading.manifest.version, "1.15");
    EXPECT_EQ(reading.manifest.length, 100'000);
    EXPECT_EQ(reading.manifest.sha256, sha256(content));
    // The log notes that the bundled test key did the signing.
    const auto lines = log.lines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.find("TEST key") != std::string::npos; }),
              lines.end());

    HttpClient http;
    // A manifest name with no matching update file gets 404.
    EXPECT_EQ(http.request("GET", urlOf("/update/other.manifest")).status, 404);
}

TEST_F(UpdateDownloadTest, AnotherKeyAndVersionSignWhenNamed)
{
    // A fresh key is written to a PEM file and named in updateKey; the server restarts with it and
    // with a new version and program name.
    const auto key = Ed25519PrivateKey::generate();
    ASSERT_TRUE(key);
    const std::string keyFile = dir.file("vendor.pem");
    std::ofstream(keyFile) << key->toPem();
    stopServer();
    ServerOptions o = options();
    o.updateKey = keyFile;
    o.version = "1.16";
    o.programName = "计划工具";
    startServer(o);

    const std::string address = urlOf("/update/Velmora%20Setup.exe");
    const ManifestReading reading = servedManifest(address, key->publicKey().toPem());
    ASSERT_EQ(reading.status, ManifestStatus::Valid) << reading.detail;
    EXPECT_EQ(reading.manifest.version, "1.16");
    EXPECT_EQ(reading.manifest.program, "计划工具");
    // The bundled test key no longer verifies the manifest, so readManifest reports OtherKey.
    EXPECT_EQ(servedManifest(address, std::string(bundledTestPublicKeyPem())).status, ManifestStatus::OtherKey);
}

TEST_F(UpdateDownloadTest, AKeyThatIsNoEd25519PrivateKeyStopsTheStart)
{
    // A running server holds the store, and a second server cannot open it, so the server is
    // stopped first; the refusal then comes from the key file alone.
    stopServer();
    const std::string keyFile = dir.file("public.pem");
    // A public key PEM is given where a private key is expected.
    std::ofstream(keyFile) << bundledTestPublicKeyPem();
    ServerOptions o = options();
    o.updateKey = keyFile;
    DrawServer refused(o, clock, log);
    std::string error;
    EXPECT_FALSE(refused.start(error));
    // The error names the key file.
    EXPECT_NE(error.find("public.pem"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora::drawserver::testing
