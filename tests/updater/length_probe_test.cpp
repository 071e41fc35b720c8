/*
 * Tests probeLength, which asks for a file's length with a HEAD request and returns a LengthProbe
 * with length, status, outcome and error. A length of -1 marks failure; the status is filled in
 * when an answer came, and the http::Outcome tells a refused connection from a silent server.
 */
#include "updater/length_probe.h"

#include <gtest/gtest.h>

#include "release_server.h"

namespace velmora {
namespace {

using testing::ReleaseServer;

TEST(LengthProbe, ReadsTheLengthOfA200Answer)
{
    ReleaseServer server(testing::patternBytes(123'457));
    const LengthProbe probe = probeLength(server.url());
    EXPECT_EQ(probe.length, 123'457);
    EXPECT_EQ(probe.status, 200);
    // A HEAD request transfers nothing.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "HEAD");
    EXPECT_EQ(server.fileGets(), 0u);
}

TEST(LengthProbe, FailsBelowOneWithTheStatusWhenThereIsOne)
{
    ReleaseServer missing(testing::patternBytes(100), {.fileStatus = 404});
    const LengthProbe notFound = probeLength(missing.url());
    // The error answer's own Content-Length is not taken as the file's length; only the status is
    // kept.
    EXPECT_EQ(notFound.length, -1);
    EXPECT_EQ(notFound.status, 404);

    ReleaseServer failing(testing::patternBytes(100), {.fileStatus = 503});
    EXPECT_EQ(probeLength(failing.url()).status, 503);

    // URLs that are not http, and text that is no URL, also give -1.
    EXPECT_EQ(probeLength("file:///etc/hostname").length, -1);
    EXPECT_EQ(probeLength("not a url").length, -1);
}

TEST(LengthProbe, FailsWhenNothingListens)
{
    // The server is destroyed at the end of the block, so the port was just in use and now has no
    // listener.
    int port = 0;
    {
        ReleaseServer gone(testing::patternBytes(10));
        port = gone.port();
    }
    const LengthProbe probe = probeLength("http://127.0.0.1:" + std::to_string(port) + "/update.bin");
    EXPECT_EQ(probe.length, -1);
    EXPECT_EQ(probe.outcome, http::Outcome::CannotConnect);
}

TEST(LengthProbe, ASilentServerIsGivenUpOnByTheAnswerLimit)
{
    ReleaseServer silent(testing::patternBytes(100), {.silent = true});
    // probeLimits() gives the probe's usual limits; cutting lowSpeedSeconds to 1 lets the silent
    // server be caught in about a second.
    http::Limits limits = probeLimits();
    limits.lowSpeedSeconds = 1;
    const LengthProbe probe = probeLength(silent.url(), limits);
    EXPECT_EQ(probe.length, -1);
    EXPECT_EQ(probe.outcome, http::Outcome::TooSlow) << probe.error;
}

}  // namespace
}  // namespace velmora
