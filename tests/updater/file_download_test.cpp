/*
 * Tests FileDownload against the in-process ReleaseServer, whose faults drive each retry and
 * resume path: throttling, drops, stalls, trickles, wrong lengths, error statuses, redirects, and
 * missing or ignored validators. Each download is built from a URL, a target path, DownloadOptions
 * and a clock. It is then started and watched through waitUntilEnded, waitForBytes, state and
 * failure, while the server keeps a record of requests. ResumeTest stops a throttled transfer
 * midway and resumes it to check Range and If-Range. The speed-limit tests swap in a FakeClock
 * that the test moves by hand, so pacing is checked without real waiting.
 */
#include "updater/file_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "base/clock.h"
#include "release_server.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReleaseServer;
using testing::ServerFaults;

DownloadOptions quickOptions(std::int64_t expectedLength)
{
    DownloadOptions options;
    // The download checks the body against expectedLength; NeverMoreBytesThanExpected covers
    // bodies that are too long or too short.
    options.expectedLength = expectedLength;
    // Retries come 10 ms apart, so tests that force many attempts stay quick.
    options.retryDelay = 10ms;
    // A second without data ends an attempt.
    options.lowSpeedBytesPerSecond = 1000;
    options.lowSpeedTime = 1s;
    return options;
}

// Waits for the transfer to end (or to be stopped); false after the limit.
bool waitUntilDone(const FileDownload& download, std::chrono::milliseconds limit = 30s)
{
    return download.waitUntilEnded(limit);
}

// Blocks until at least `bytes` have arrived or 20 s pass, so the tests act only after data has
// really come in.
bool waitForBytes(const FileDownload& download, std::int64_t bytes)
{
    return download.waitForBytes(bytes, 20s);
}

class FileDownloadTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so the fixed target name never collides between
    // tests.
    std::string target() const { return (m_dir.path() / "0123456789ABCDEF0123456789ABCDEF").string(); }
    std::string received() const { return testing::readFileBytes(target()); }

    testing::TempDir m_dir;
};

TEST_F(FileDownloadTest, AWholeDownloadGivesExactlyTheServedBytes)
{
    // With no faults, one plain GET without a Range header must bring all 300,000 bytes.
    const std::string content = testing::patternBytes(300'000);
    ReleaseServer server(content);
    FileDownload download(server.url(), target(), quickOptions(300'000), systemClock());
    ASSERT_TRUE(download.start());
    ASSERT_TRUE(waitUntilDone(download));
    ASSERT_EQ(download.state(), DownloadState::Succeeded) << download.errorText();
    EXPECT_EQ(download.bytesReceived(), 300'000);
    EXPECT_TRUE(received() == content);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].range, "");
}

// Pausing keeps the bytes so far; the resume asks for the rest only if the
// file is still the one the first answer came from.
class ResumeTest : public FileDownloadTest {
protected:
    // Downloads `first` until some bytes are in, stops, lets the server
    // serve `then` and resumes.
    void pauseAndResume(const std::string& first, const std::string& then, ServerFaults faults = {})
    {
        // At 200,000 bytes per second the server sends 10,000-byte pieces 50 ms apart, so 400,000
        // bytes take about two seconds and there is time to stop after 30,000.
        faults.bytesPerSecond = 200'000;
        ReleaseServer server(first, faults);
        FileDownload download(server.url(), target(), quickOptions(static_cast<std::int64_t>(then.size())), systemClock());
        ASSERT_TRUE(download.start());
        ASSERT_TRUE(waitForBytes(download, 30'000));
        // stop() returns the byte count kept on disk, which is the value resume() takes to
        // continue. The file size must match it exactly, and the speed reading falls to zero.
        const std::int64_t resumeData = download.stop();
        EXPECT_EQ(download.state(), DownloadState::Stopped);
        EXPECT_GE(resumeData, 30'000);
        EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(target())), resumeData);
        EXPECT_EQ(download.speed(), 0);
        m_resumedAt = resumeData;

        // setContent raises the server's generation, so ETag and Last-Modified change even when
        // the bytes do not; the throttle is lifted for the resume.
        server.setContent(then);
        faults.bytesPerSecond = 0;
        server.setFaults(faults);
        // The resume reuses the same object and target file; the end state and the server's
        // request log are copied out for the tests.
        ASSERT_TRUE(download.resume(resumeData));
        ASSERT_TRUE(waitUntilDone(download));
        m_state = download.state();
        m_error = download.errorText();
        m_requests = server.requests();
    }

    std::int64_t m_resumedAt = 0;
    DownloadState m_state = DownloadState::Idle;
    std::string m_error;
    std::vector<testing::SeenRequest> m_requests;
};

TEST_F(ResumeTest, AResumeAsksForTheRestWithIfRange)
{
    const std::string content = testing::patternBytes(400'000);
    pauseAndResume(content, content);
    ASSERT_EQ(m_state, DownloadState::Succeeded) << m_error;
    EXPECT_TRUE(received() == content);
    // There are two requests: the first, which was stopped, and the resume. The resume's Range
    // starts at the kept byte count, and its If-Range carries the first answer's ETag.
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[1].range, "bytes=" + std::to_string(m_resumedAt) + "-");
    EXPECT_EQ(m_requests[1].ifRange, "\"v1\"");
}

TEST_F(ResumeTest, AFileChangedMeanwhileIsTakenWholeNeverMixed)
{
    // Seeds 1 and 2 give two files of equal length with different bytes, so a mix of old head and
    // new tail would have the right length but fail the comparison.
    const std::string before = testing::patternBytes(400'000, 1);
    const std::string after = testing::patternBytes(400'000, 2);
    pauseAndResume(before, after);
    ASSERT_EQ(m_state, DownloadState::Succeeded) << m_error;
    EXPECT_TRUE(received() == after);
    ASSERT_EQ(m_requests.size(), 2u);
    // The server's tag is now v2, so the stale If-Range no longer matches. The server answers 200
    // with the whole new file, and the download must start the file over rather than append.
    EXPECT_EQ(m_requests[1].ifRange, "\"v1\"");
}

TEST_F(ResumeTest, AServerThatIgnoresIfRangeIsCaughtByItsValidator)
{
    const std::string before = testing::patternBytes(400'000, 1);
    const std::string after = testing::patternBytes(400'000, 2);
    // ignoreIfRange makes the server answer 206 from the requested offset despite the stale
    // If-Range. The new ETag in that answer must make the download drop it.
    pauseAndResume(before, after, {.ignoreIfRange = true});
    ASSERT_EQ(m_state, DownloadState::Succeeded) << m_error;
    EXPECT_TRUE(received() == after);
    // The partial answer of the other file was refused and the file asked for whole.
    ASSERT_EQ(m_requests.size(), 3u);
    EXPECT_NE(m_requests[1].range, "");
    EXPECT_EQ(m_requests[2].range, "");
}

TEST_F(ResumeTest, WithoutAValidatorAResumeStartsFromTheFirstByte)
{
    const std::string content = testing::patternBytes(400'000);
    // Without ETag or Last-Modified in the first answer there is nothing to send as If-Range, so
    // the resume asks for the whole file instead of risking a mix.
    pauseAndResume(content, content, {.noValidators = true});
    ASSERT_EQ(m_state, DownloadState::Succeeded) << m_error;
    EXPECT_TRUE(received() == content);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[1].range, "");
}

TEST_F(FileDownloadTest, BreaksAreResumedAsLongAsDataComes)
{
    // Eight breaks, more than the five attempts without data allowed.
    const std::string content = testing::patternBytes(400'000);
    // dropEvery closes each connection after 50,000 body bytes, so 400,000 bytes take 8 GETs. Each
    // GET starts where the last one ended and brings data, so attempts without data never pile up.
    ReleaseServer server(content, {.dropEvery = 50'000});
    FileDownload download(server.url(), target(), quickOptions(400'000), systemClock());
    ASSERT_TRUE(download.start());
    ASSERT_TRUE(waitUntilDone(download));
    ASSERT_EQ(download.state(), DownloadState::Succeeded) << download.errorText();
    EXPECT_TRUE(received() == content);
    EXPECT_EQ(server.fileGets(), 8u);
    // The eighth request starts at 7 × 50,000 = 350,000.
    EXPECT_EQ(server.requests()[7].range, "bytes=350000-");
}

TEST_F(FileDownloadTest, FiveAttemptsWithoutDataGiveUp)
{
    // dropAt ends every connection at file offset 80,000, so every resume from there brings
    // nothing.
    ReleaseServer server(testing::patternBytes(200'000), {.dropAt = 80'000});
    FileDownload download(server.url(), target(), quickOptions(200'000), systemClock());
    ASSERT_TRUE(download.start());
    ASSERT_TRUE(waitUntilDone(download));
    EXPECT_EQ(download.state(), DownloadState::Failed);
    EXPECT_EQ(download.failure(), DownloadFailure::Incomplete);
    // bytesReceived keeps the 80,000 bytes from the first answer.
    EXPECT_EQ(download.bytesReceived(), 80'000);
    // The first request brought data; five more brought none.
    EXPECT_EQ(server.fileGets(), 6u);
}

TEST_F(FileDownloadTest, AStalledTransferIsResumed)
{
    const std::string content = testing::patternBytes(300'000);
    // stallAt holds only the first file GET open at 100,000 bytes. The one-second low-speed limit
    // ends that attempt, and the resume from 100,000 completes.
    ReleaseServer server(content, {.stallAt = 100'000});
    FileDownload download(server.url(), target(), quickOptions(300'000), systemClock());
    ASSERT_TRUE(download.start());
    ASSERT_TRUE(waitUntilDone(download));
    ASSERT_EQ(download.state(), DownloadState::Succeeded) << download.errorText();
    EXPECT_TRUE(received() == content);
    ASSERT_EQ(server.fileGets(), 2u);
    EXPECT_EQ(server.requests()[1].range, "bytes=100000-");
}

TEST_F(FileDownloadTest, ATrickleIsGivenUpOn)
{
    // Some data every attempt, but always below the low-speed limit.
    ReleaseServer server(testing::patternBytes(100'000), {.trickle = true});
    // Only two attempts are allowed here. One byte per 20 ms, about 50 bytes per second, counts as
    // no progress even though bytes arrive, so the download fails after two GETs with under 1,000
    // bytes.
    DownloadOptions options = quickOptions(100'000);
    options.attemptsWithoutProgress = 2;
    FileDownload download(server.url(), target(), options, systemClock());
    ASSERT_TRUE(download.start());
    ASSERT_TRUE(waitUntilDone(download));
    EXPECT_EQ(download.state(), DownloadState::Failed);
    EXPECT_EQ(download.failure(), DownloadFailure::Incomplete);
    EXPECT_EQ(server.fileGets(), 2u);
    EXPECT_LT(download.bytesReceived(), 1000);
}

TEST_F(FileDownloadTest, TheOverallDeadlineEndsASlowTransfer)
{
    // At 20,000 bytes per second, above the low-speed limit, the file would take ten seconds. The
    // 500 ms deadline ends it first, and the error text says it took longer than allowed.
    ReleaseServer server(testing::patternBytes(200'000), {.bytesPerSecond = 20'000});
    DownloadOptions options = quickOptions(200'000);
    options.deadline = 500ms;
    FileDownload download(server.url(), target(), options, systemClock());
    ASSERT_TRUE(download.start());
    ASSERT_TRUE(waitUntilDone(download));
    EXPECT_EQ(download.state(), DownloadState::Failed);
    EXPECT_EQ(download.failure(), DownloadFailure::Incomplete);
    EXPECT_NE(download.errorText().find("longer than"), std::string::npos) << download.errorText();
}

TEST_F(FileDownloadTest, NeverMoreBytesThanExpected)
{
    // The expected length is 50,000 in every case. A body with no Content-Length that never ends,
    // and a longer file, must both stop at the limit as TooLong. A shorter file fails as
    // WrongLength. None is retried, and the file never grows past 50,000 bytes.
    const struct {
        const char* what;
        ServerFaults faults;
        std::size_t served;
        DownloadFailure failure;
    } cases[] = {
        {"an endless body", {.endless = true}, 50'000, DownloadFailure::TooLong},
        {"a longer file", {}, 60'000, DownloadFailure::TooLong},
        {"a shorter file", {}, 30'000, DownloadFailure::WrongLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseServer server(testing::patternBytes(c.served), c.faults);
        FileDownload download(server.url(), target(), quickOptions(50'000), systemClock());
        ASSERT_TRUE(download.start());
        ASSERT_TRUE(waitUntilDone(download));
        EXPECT_EQ(download.state(), DownloadState::Failed);
        EXPECT_EQ(download.failure(), c.failure) << download.errorText();
        EXPECT_LE(fs::file_size(target()), 50'000u);
        EXPECT_EQ(server.fileGets(), 1u);
    }
}

TEST_F(FileDownloadTest, AnErrorStatusIsRetriedOnlyWhenRetryingMayHelp)
{
    const struct {
        int status;
        std::size_t gets;
    } cases[] = {{404, 1}, {403, 1}, {503, 5}};
    for (const auto& c : cases) {
        ReleaseServer server(testing::patternBytes(100), {.fileStatus = c.status});
        FileDownload download(server.url(), target(), quickOptions(100), systemClock());
        ASSERT_TRUE(download.start());
        ASSERT_TRUE(waitUntilDone(download));
        EXPECT_EQ(download.state(), DownloadState::Failed);
        EXPECT_EQ(download.httpStatus(), c.status);
        EXPECT_EQ(server.fileGets(), c.gets) << c.status;
        // The error page never reaches the file.
        EXPECT_EQ(fs::file_size(target()), 0u);
    }
}

TEST_F(FileDownloadTest, ARedirectToAnotherSchemeIsRefused)
{
    // The server answers 302 with a Location of another scheme, and the download must fail with
    // Redirect before writing anything.
    ReleaseServer server(testing::patternBytes(100), {.redirectTo = "file:///etc/passwd"});
    FileDownload download(server.url(), target(), quickOptions(100), systemClock());
    ASSERT_TRUE(download.start());
    ASSERT_TRUE(waitUntilDone(download));
    EXPECT_EQ(download.state(), DownloadState::Failed);
    EXPECT_EQ(download.failure(), DownloadFailure::Redirect);
    EXPECT_EQ(fs::file_size(target()), 0u);
}

// The speed limit runs on the download's clock. This one the test moves, a
// quarter second at a time (a bucketful), waiting each time for the bytes the
// limit lets through, until `bytes` are in or the transfer ends; the transfer
// must never run ahead of the limit.
void moveClockUntil(testing::FakeClock& clock, const FileDownload& download, std::int64_t bytes)
{
    // Each step moves the fake clock 250 ms and waits for at least one new byte. The received
    // count must stay at or below elapsed milliseconds times the limit over 1000. For example, at
    // 100,000 bytes per second, at most 25,000 bytes may be in after 250 ms and 50,000 after 500
    // ms. If no byte comes within 20 s of real time, the assertion fails.
    const std::int64_t began = clock.steadyMilliseconds();
    while (download.state() == DownloadState::Running && download.bytesReceived() < bytes) {
        const std::int64_t before = download.bytesReceived();
        clock.advanceMilliseconds(250);
        ASSERT_TRUE(download.waitForBytes(before + 1, 20s)) << download.errorText();
        const std::int64_t elapsed = clock.steadyMilliseconds() - began;
        ASSERT_LE(download.bytesReceived(), elapsed * download.speedLimit() / 1000) << elapsed << " ms";
    }
}

TEST_F(FileDownloadTest, ASpeedLimitSlowsTheTransfer)
{
    const std::string content = testing::patternBytes(250'000);
    ReleaseServer server(content);
    testing::FakeClock clock;
    FileDownload download(server.url(), target(), quickOptions(250'000), clock);
    // The limit is set before start, so it applies from the first byte.
    download.setSpeedLimit(100'000);
    const std::int64_t began = clock.steadyMilliseconds();
    ASSERT_TRUE(download.start());
    moveClockUntil(clock, download, 250'000);
    ASSERT_TRUE(waitUntilDone(download));
    ASSERT_EQ(download.state(), DownloadState::Succeeded) << download.errorText();
    EXPECT_TRUE(received() == content);
    // 250,000 bytes at 100,000 per second, less the bucket's quarter second.
    EXPECT_GE(clock.steadyMilliseconds() - began, 2200);
}

TEST_F(FileDownloadTest, ALimitChangedDuringTheTransferTakesEffect)
{
    const std::string content = testing::patternBytes(600'000);
    ReleaseServer server(content);
    testing::FakeClock clock;
    FileDownload download(server.url(), target(), quickOptions(600'000), clock);
    // At this pace the file would take a minute.
    download.setSpeedLimit(10'000);
    ASSERT_TRUE(download.start());
    moveClockUntil(clock, download, 5'000);
    ASSERT_GE(download.bytesReceived(), 5'000);
    // Without a limit the rest comes while the clock stands still.
    download.setSpeedLimit(0);
    ASSERT_TRUE(waitUntilDone(download, 20s));
    ASSERT_EQ(download.state(), DownloadState::Succeeded) << download.errorText();
    EXPECT_TRUE(received() == content);
    // A single GET shows that lifting the limit took effect on the connection already open,
    // without a new request.
    EXPECT_EQ(server.fileGets(), 1u);
}

}  // namespace
}  // namespace velmora
