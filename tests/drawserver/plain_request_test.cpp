/*
 * Tests plainLatestPeriodRequest. For a complete plain "GET /newphase HTTP/1.1" head with exactly
 * one Host field and no field about the body or the connection, it returns the head's length in
 * bytes. For anything else it returns 0. The first test checks the accepted forms and their exact
 * length, even when more bytes follow. The second checks the declined forms. The third checks the
 * size boundary set by the limit argument.
 */
#include "drawserver/http/plain_request.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::drawserver {
namespace {

using namespace std::string_literals;

// 16 * 1024 = 16384 bytes; the last test shows a head of 16383 bytes accepted and one of exactly
// 16384 declined.
constexpr std::size_t kLimit = 16 * 1024;
// The reference form, also appended behind other forms to stand for a second, pipelined request.
const std::string kPlain = "GET /newphase HTTP/1.1\r\nHost: 127.0.0.1:19200\r\n\r\n";

TEST(PlainRequestTest, TakesThePlainFormsWholeAndNothingAfterThem)
{
    // Each form has exactly one Host and differs from kPlain only in field-name case, extra
    // ordinary fields, unusual token characters, a tab and non-ASCII bytes in a value, or an empty
    // value.
    const std::string forms[] = {
        kPlain,
        "GET /newphase HTTP/1.1\r\nhost:x\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nUser-Agent: wrk\r\nHOST: a\r\nAccept: */*\r\nCache-Control: no-cache\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nX-Odd_Name.1~!: \t\xe4\xb8\xad\xe6\x96\x87 value \r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nEmpty:\r\n\r\n",
    };
    for (const std::string& form : forms) {
        // The count is the whole form, so a caller can consume exactly those bytes.
        EXPECT_EQ(plainLatestPeriodRequest(form, kLimit), form.size()) << form;
        // A second request behind it is left for later.
        EXPECT_EQ(plainLatestPeriodRequest(form + kPlain, kLimit), form.size()) << form;
        // Even a partial request behind the form does not change the count: only the first head is
        // measured.
        EXPECT_EQ(plainLatestPeriodRequest(form + "GET /adv", kLimit), form.size()) << form;
    }
}

TEST(PlainRequestTest, LeavesEverythingElseToTheParser)
{
    // Each entry must give 0: incomplete heads, any other method, path, query, version or spacing,
    // zero or two Host fields, body-framing or connection fields, and malformed field lines; the
    // last entry uses the s suffix so the bytes after its embedded NUL stay in the string.
    const std::string others[] = {
        // incomplete
        "",
        "GET /newphase HTTP/1.1\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\n\r",
        // another request line
        "HEAD /newphase HTTP/1.1\r\nHost: a\r\n\r\n",
        "get /newphase HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET /newphase?x=1 HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET /newphasex HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET /advert HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET /newphase HTTP/1.0\r\nHost: a\r\n\r\n",
        "GET  /newphase HTTP/1.1\r\nHost: a\r\n\r\n",
        "\r\nGET /newphase HTTP/1.1\r\nHost: a\r\n\r\n",
        "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n",
        // not exactly one Host
        "GET /newphase HTTP/1.1\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nAccept: */*\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n",
        // fields that frame a body or decide about the connection
        "GET /newphase HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nconnection: keep-alive\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nProxy-Connection: close\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nTRANSFER-ENCODING: chunked\r\n\r\n0\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nUpgrade: websocket\r\n\r\n",
        // malformed lines
        "GET /newphase HTTP/1.1\r\nHost: a\r\nNo colon here\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\n: no name\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost : a\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nBad(name): x\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nX-Folded: one\r\n two\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nX-Ctl: a\x01b\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nX-Del: a\x7f\r\n\r\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nX-Lf: a\nb\r\n\r\n",
        "GET /newphase HTTP/1.1\nHost: a\n\n",
        "GET /newphase HTTP/1.1\r\nHost: a\r\nX-Nul: a\0b\r\n\r\n"s,
    };
    for (const std::string& other : others) {
        // 0 is the answer both for a head that is still incomplete and for one that is complete
        // but not plain.
        EXPECT_EQ(plainLatestPeriodRequest(other, kLimit), 0u) << other;
    }
}

TEST(PlainRequestTest, AHeaderAtTheLimitIsLeftToTheParser)
{
    const std::string head = "GET /newphase HTTP/1.1\r\nHost: a\r\nX-Filler: ";
    const std::string tail = "\r\n\r\n";
    // head is 24 + 9 + 10 = 43 bytes and tail 4, so the filler is 16384 - 43 - 4 - 1 = 16336 bytes
    // and the whole head is 16383.
    const std::string under = head + std::string(kLimit - head.size() - tail.size() - 1, 'x') + tail;
    ASSERT_EQ(under.size(), kLimit - 1);
    EXPECT_EQ(plainLatestPeriodRequest(under, kLimit), under.size());
    // One more filler byte makes the head exactly 16384 bytes, the limit itself, and it is
    // declined.
    const std::string at = head + std::string(kLimit - head.size() - tail.size(), 'x') + tail;
    EXPECT_EQ(plainLatestPeriodRequest(at, kLimit), 0u);
}

}  // namespace
}  // namespace velmora::drawserver
