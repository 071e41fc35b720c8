// The archive with a real velmora-server in-process, its clock moved by the
// test, and the program talking to it over HTTP: runs of the program with
// pauses between them, and two copies at once.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "archive/draw_archive.h"
#include "drawserver/draw_server.h"
#include "drawserver/draws/draw_store.h"
#include "drawserver/log_sink.h"
#include "engine/draw_csv.h"
#include "server/http_transport.h"
#include "server/server_client.h"
#include "server/server_client.h"
#include "shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::IsEmpty;

class QuietLog final : public drawserver::LogSink {
public:
    void write(std::string_view) override {}
};

// One run of the program: its own window seams and clock, the shared
// environment.
struct ProgramRun {
    explicit ProgramRun(AppEnvironment environment)
        : application(frontend, std::move(environment))
    {
        application.start();
        uiThread.runPending();
    }

    // The countdown runs out and the poll's answer is taken in.
    void poll()
    {
        clock.advance(100000);
        for (int i = 0; i < 3; ++i) {
            application.onCountdownTick();
        }
        uiThread.runPending();
    }

    RecordingMainView view;
    RecordingSplash splash;
    RecordingDialogs dialogs;
    RecordingClipboard clipboard;
    RecordingUrlOpener urlOpener;
    RecordingLauncher launcher;
    FakeClock clock;
    QueuedUiThread uiThread;
    Frontend frontend{view, splash, dialogs, clipboard, urlOpener, launcher, clock, uiThread};
    Application application;
};

class ArchiveServerTest : public ShellFixture {
protected:
    // A draw instant of the 300-second schedule.
    static constexpr std::int64_t kStartInstant = 1700000100;

    ArchiveServerTest()
    {
        serverClock.now = kStartInstant + 10;
        makeServerAccess = [] {
            return std::make_unique<ServerClient>(makeCurlTransport());
        };
        adjustEnvironment = [this](AppEnvironment& environment) {
            environment.primaryServerUrl = server->endpointUrl();
        };
    }

    void SetUp() override
    {
        drawserver::ServerOptions options;
        options.port = 0;
        options.dbPath = (folder.path() / "draws.sqlite").string();
        options.threads = 2;
        options.scheduleCheck = std::chrono::hours(1);
        server = std::make_unique<drawserver::DrawServer>(options, serverClock, serverLog);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
    }

    void TearDown() override { stopServer(); }

    void stopServer()
    {
        if (server) {
            server->stop();
            server.reset();
        }
    }

    // The server publishes the draws of `intervals` more intervals.
    void drawsPass(int intervals)
    {
        serverClock.now += std::int64_t(intervals) * 300;
        server->checkScheduleNow();
    }

    std::vector<ArchivedDraw> archived()
    {
        auto archive = DrawArchive::open(folder.path() / "data" / kArchiveFileName, ArchiveAccess::read);
        if (!archive) {
            ADD_FAILURE() << archive.failure().text();
            return {};
        }
        return (*archive)->draws({}).valueOr({});
    }

    // Every archived draw is the server's draw of its period, the periods one
    // after another from first to last.
    void expectArchiveIsTheServersDraws(std::int32_t first, std::int32_t last)
    {
        const std::vector<ArchivedDraw> kept = archived();
        stopServer();
        std::string error;
        auto store = drawserver::DrawStore::open((folder.path() / "draws.sqlite").string(), error);
        ASSERT_TRUE(store) << error;
        const auto newest = store->newest(100000);
        ASSERT_TRUE(newest);
        std::map<std::int64_t, DrawRecord> published;
        for (const drawserver::StoredDraw& stored : *newest) {
            published[stored.period] = stored.draw;
        }
        ASSERT_EQ(kept.size(), std::size_t(last - first + 1));
        std::int32_t expected = first;
        for (const ArchivedDraw& draw : kept) {
            ASSERT_EQ(draw.period, expected++);
            EXPECT_EQ(drawCsvRecord(draw.draw), drawCsvRecord(published.at(draw.period)));
        }
    }

    FakeClock serverClock;
    QuietLog serverLog;
    std::unique_ptr<drawserver::DrawServer> server;
};

TEST_F(ArchiveServerTest, TwoRunsWithAPauseBetweenThemLeaveEveryDrawInOrderWithNoGap)
{
    // A fresh server store holds 200 draws, 100001 to 100200.
    {
        ProgramRun first(environment());
        ASSERT_TRUE(first.application.startupComplete());
        drawsPass(3);
        first.poll();
        drawsPass(1);
        first.poll();
        ASSERT_EQ(first.application.context().session.history().front().period, "100204");
        EXPECT_THAT(first.view.tips, IsEmpty());
    }
    // Away for 120 draws: more than the start-up's 50, fewer than the 1,000
    // the server gives.
    drawsPass(120);
    {
        ProgramRun second(environment());
        ASSERT_TRUE(second.application.startupComplete());
        drawsPass(2);
        second.poll();
        EXPECT_THAT(second.view.tips, IsEmpty());
    }
    expectArchiveIsTheServersDraws(100151, 100326);
}

TEST_F(ArchiveServerTest, TwoCopiesAtOnceShareTheArchive)
{
    ProgramRun first(environment());
    ProgramRun second(environment());
    ASSERT_TRUE(first.application.startupComplete());
    ASSERT_TRUE(second.application.startupComplete());
    for (int draw = 0; draw < 3; ++draw) {
        drawsPass(1);
        first.poll();
        second.poll();
    }
    drawsPass(2);
    second.poll();
    first.poll();
    EXPECT_THAT(first.view.tips, IsEmpty());
    EXPECT_THAT(second.view.tips, IsEmpty());
    expectArchiveIsTheServersDraws(100151, 100205);
}

}  // namespace
}  // namespace velmora::testing
