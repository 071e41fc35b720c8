/*
 * Tests ServerChannel, which makes each call as two posts to one endpoint: a HELLO= handshake
 * whose reply holds an encrypted key and a ticket, then a DATA= post that carries the ticket as a
 * VTICKET cookie and a JSON request with appid, funname, param and rand. The reply's data member
 * is decrypted against the same rand and parsed into a ServerReply, and a failure leaves an
 * errcode and msg in that reply instead. FakeHttpTransport records each request and FakeAppServer
 * answers it by funname on the same transport. FakeClock fixes the ticks and local time that rand
 * and the time text are built from.
 */
#include "server/server_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/cipher.h"
#include "protocol/server_reply.h"
#include "support/fake_app_server.h"
#include "support/fake_clock.h"
#include "support/fake_http_transport.h"

namespace velmora {
namespace {

using testing::FakeAppServer;
using testing::FakeClock;
using testing::FakeHttpTransport;

constexpr const char* kEndpoint = "http://127.0.0.1:19200/";

class ServerChannelTest : public ::testing::Test {
protected:
    // Every test posts to kEndpoint with appid 1112, which appears as the text "1112" in the
    // request JSON.
    ServerChannelTest() { channel.setEndpoint(kEndpoint, 1112); }

    FakeHttpTransport transport;
    FakeClock clock;
    // Members are built in declaration order, so transport and clock exist before the server and
    // channel that take them by reference; both sit on the same transport, so the channel's posts
    // reach the fake server.
    FakeAppServer server{transport};
    ServerChannel channel{transport, clock};
    ServerReply reply;
};

// Local time is read as eight hours ahead of UTC: midnight gives -8 × 3600 = -28800, and 12:34:56
// on the leap day is 04:34:56 UTC, 59 days and 16496 seconds after 946684800, giving 951798896.
TEST(ServerChannelTime, UnixSecondsCountFromEightOClockOnNewYear1970)
{
    struct Case {
        LocalDateTime t;
        const char* text;
    };
    const Case cases[] = {
        {{1970, 1, 1, 8, 0, 0}, "0"},
        {{1970, 1, 1, 0, 0, 0}, "-28800"},
        {{2024, 1, 1, 8, 0, 0}, "1704067200"},
        {{2000, 2, 29, 12, 34, 56}, "951798896"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerChannel::unixSecondsText(c.t), c.text) << c.text;
    }
}

// rand is the sum of ticks and Unix seconds, mod 10000 with the sign dropped, and the sum is not
// cut to 32 bits: 2147483647 + 1704067200 = 3851550847 gives 847, and 123456 + 1704067200 =
// 1704190656 keeps 0656, read as 656.
TEST_F(ServerChannelTest, RandIsTheLastFourDigitsOfTicksPlusSeconds)
{
    struct Case {
        std::int32_t ticks;
        LocalDateTime now;
        int rand;
    };
    const LocalDateTime newYear{2024, 1, 1, 8, 0, 0};  // 1704067200
    const Case cases[] = {
        {7, {1970, 1, 1, 8, 0, 0}, 7},
        {0, newYear, 7200},
        {123456, newYear, 656},
        {2147483647, newYear, 847},
        {-1704067000, newYear, 200},
        {-1704067300, newYear, 100},  // a negative sum keeps its digits, not its sign
    };
    for (const Case& c : cases) {
        // The loop shares the fixture's clock, so both the ticks and the local time are set anew
        // for each case.
        clock.steadyMs = c.ticks;
        clock.setLocalNow(c.now);
        EXPECT_EQ(channel.makeRand(), c.rand) << c.ticks;
    }
}

TEST_F(ServerChannelTest, CallSendsHandshakeThenTicketedRequest)
{
    // Ticks 7 at Unix second 0 make rand 7, which the request text carries as the string "7".
    clock.steadyMs = 7;
    clock.setLocalNow({1970, 1, 1, 8, 0, 0});
    server.answerEncrypted("newestdraw", R"({"data":"x"})");
    ASSERT_TRUE(channel.callWithTexts(reply, "newestdraw"));

    const auto& requests = transport.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].url, kEndpoint);
    EXPECT_EQ(requests[0].body.rfind("HELLO=", 0), 0u);
    // The handshake goes out with no cookie; only the data post carries the ticket from the fake
    // server's handshake reply.
    EXPECT_EQ(requests[0].cookie, "");
    EXPECT_EQ(requests[1].url, kEndpoint);
    EXPECT_EQ(requests[1].body.rfind("DATA=", 0), 0u);
    EXPECT_EQ(requests[1].cookie, "VTICKET=00000000000000000000000000000001");

    // calls() holds only the data calls the fake server decrypted, not the handshake.
    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(server.calls()[0].requestText, R"({"appid":"1112","funname":"newestdraw","param":[],"rand":"7"})");
    EXPECT_EQ(reply.getText("data"), "x");
}

TEST_F(ServerChannelTest, EveryCallGetsAFreshKey)
{
    server.answerEncrypted("newestdraw", R"({"data":"x"})");
    ASSERT_TRUE(channel.callWithTexts(reply, "newestdraw"));
    ASSERT_TRUE(channel.callWithTexts(reply, "newestdraw"));
    // Two calls make two handshakes and four posts, and the cookies of posts 1 and 3 differ, so no
    // ticket is shared between calls.
    EXPECT_EQ(server.handshakes(), 2);
    ASSERT_EQ(transport.requests().size(), 4u);
    EXPECT_NE(transport.requests()[1].cookie, transport.requests()[3].cookie);
}

TEST_F(ServerChannelTest, ParametersStopAtTheFirstEmptyTextAndSurviveEscaping)
{
    server.answerEncrypted("f", "{}");
    // Parameters are taken up to the first empty text, so "d" after it is dropped; the first text
    // mixes UTF-8 with characters that form encoding treats specially, and it must arrive
    // unchanged.
    ASSERT_TRUE(channel.callWithTexts(reply, "f", "冠军 %&=+", "b", "", "d"));
    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(server.calls()[0].params, (std::vector<std::string>{"冠军 %&=+", "b"}));
}

TEST_F(ServerChannelTest, ExchangeHandsBackTheRawReplyAndItsRand)
{
    clock.steadyMs = 42;
    clock.setLocalNow({1970, 1, 1, 8, 0, 0});
    const std::string rows = FakeAppServer::rowsReply("a|+|b");
    server.answerRows("select_draw", "a|+|b");
    std::string raw;
    int rand = -1;
    // exchange keeps empty texts in its parameter list, as {"", "50"} shows, and hands back the
    // reply text as received together with the rand it used (ticks 42 at second 0).
    ASSERT_TRUE(channel.exchange(reply, "select_draw", {"", "50"}, raw, rand));
    EXPECT_EQ(raw, rows);
    EXPECT_EQ(rand, 42);
    EXPECT_EQ(server.calls()[0].params, (std::vector<std::string>{"", "50"}));
}

TEST_F(ServerChannelTest, SuccessWithoutDataKeepsTheOuterReply)
{
    // errcode may be the number 0 or the text "0"; with data empty or absent there is nothing to
    // decrypt, so the outer errcode and msg stay in reply.
    for (const char* body : {R"({"errcode":0,"msg":"ok","data":""})", R"({"errcode":"0","msg":"ok"})"}) {
        server.answer("f", [body](const FakeAppServer::Call&) { return std::string(body); });
        ASSERT_TRUE(channel.callWithTexts(reply, "f")) << body;
        EXPECT_EQ(reply.errorCode(), "0");
        EXPECT_EQ(reply.message(), "ok");
    }
}

TEST_F(ServerChannelTest, ClientErrorsOfTheCall)
{
    struct Case {
        const char* name;
        FakeAppServer::Answer answer;
        const char* code;
        const char* msg;
    };
    // Failures before the data member is read give code 9999, with one message for no reply and
    // another for text that is not a JSON object. A bad data member gives a third message ending
    // in 2. A nonzero errcode from the server passes through with its own msg; encrypting with
    // call.rand + 1 makes the data undecryptable with the rand the channel used.
    const Case cases[] = {
        {"no reply", [](const FakeAppServer::Call&) { return std::string(); }, "9999", "服务器访问失败!"},
        {"not JSON", [](const FakeAppServer::Call&) { return std::string("<html>500</html>"); }, "9999",
         "服务器访问错误!"},
        {"not an object", [](const FakeAppServer::Call&) { return std::string("[0]"); }, "9999", "服务器访问错误!"},
        {"data for another rand",
         [](const FakeAppServer::Call& call) { return FakeAppServer::encryptedReply(R"({"a":"b"})", call.rand + 1); },
         "9999", "服务器访问错误!2"},
        {"data not encrypted",
         [](const FakeAppServer::Call&) { return std::string(R"({"errcode":"0","msg":"","data":"{\"a\":1}"})"); },
         "9999", "服务器访问错误!2"},
        {"data decrypts to a number",
         [](const FakeAppServer::Call& call) { return FakeAppServer::encryptedReply("5", call.rand); }, "9999",
         "服务器访问错误!2"},
        {"server error",
         [](const FakeAppServer::Call&) { return FakeAppServer::errorReply("5", "参数错误"); }, "5", "参数错误"},
    };
    for (const Case& c : cases) {
        server.answer("f", c.answer);
        EXPECT_FALSE(channel.callWithTexts(reply, "f")) << c.name;
        EXPECT_EQ(reply.errorCode(), c.code) << c.name;
        EXPECT_EQ(reply.message(), c.msg) << c.name;
    }
}

TEST_F(ServerChannelTest, HandshakeFailuresEndTheCallBeforeItIsSent)
{
    struct Case {
        const char* name;
        std::string handshakeReply;
        const char* code;
        const char* msg;
    };
    // Ticks 9 at second 0 make rand 9, so a key encrypted for 9 decrypts and one encrypted for 10
    // does not.
    clock.steadyMs = 9;
    clock.setLocalNow({1970, 1, 1, 8, 0, 0});
    // The ticket becomes the cookie of the data post, so a ticket holding CR LF is refused, as are
    // a reply with no ticket and one with no key.
    const Case cases[] = {
        {"no reply", "", "9999", "服务器访问失败!"},
        {"not JSON", "Bad Gateway", "9999", "服务器访问错误!"},
        {"server error", R"({"errcode":"1003","msg":"握手已过期","data":""})", "1003", "握手已过期"},
        {"no data", R"({"errcode":"0","msg":"","data":"","ticket":"ab12"})", "9999", "服务器访问错误!2"},
        {"key for another rand",
         R"({"errcode":"0","msg":"","data":")" + encryptData("Key0000000000001", 10) + R"(","ticket":"ab12"})",
         "9999", "服务器访问错误!2"},
        {"no ticket", R"({"errcode":"0","msg":"","data":")" + encryptData("Key0000000000001", 9) + R"("})", "9999",
         "服务器访问错误!2"},
        {"ticket with a line break",
         R"({"errcode":"0","msg":"","data":")" + encryptData("Key0000000000001", 9)
             + R"(","ticket":"ab\r\nX-Evil: 1"})",
         "9999", "服务器访问错误!2"},
    };
    server.answerEncrypted("f", "{}");
    for (const Case& c : cases) {
        const std::size_t before = transport.requests().size();
        // queueReply overrides the fake server only for the next post, the handshake, so each case
        // ends after exactly one request.
        transport.queueReply(c.handshakeReply);
        EXPECT_FALSE(channel.callWithTexts(reply, "f")) << c.name;
        EXPECT_EQ(transport.requests().size(), before + 1) << c.name;
        EXPECT_EQ(reply.errorCode(), c.code) << c.name;
        EXPECT_EQ(reply.message(), c.msg) << c.name;
    }
    // No case got as far as the data post.
    EXPECT_TRUE(server.calls().empty());
}

TEST_F(ServerChannelTest, SetErrorReplacesTheWholeReply)
{
    ASSERT_TRUE(reply.parse(R"({"errcode":"0","extra":1})"));
    // setError drops every member the reply had, "extra" included, leaving only data, errcode and
    // msg.
    ServerChannel::setError(reply, "9999", "服务器访问失败!", "");
    EXPECT_EQ(reply.toText(), R"({"data":"","errcode":"9999","msg":"服务器访问失败!"})");
}

}  // namespace
}  // namespace velmora
