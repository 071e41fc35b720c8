#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/plan_board.h"
#include "board/plan_statistics.h"
#include "engine/plan_catalogue.h"
#include "shell/app_context.h"
#include "shell/app_environment.h"
#include "shell/application.h"
#include "shell/frontend.h"
#include "support/call_log.h"
#include "support/fake_clock.h"
#include "support/fake_server_access.h"
#include "support/queued_ui_thread.h"
#include "support/recording_dialogs.h"
#include "support/recording_main_view.h"
#include "support/recording_message_sink.h"
#include "support/recording_splash.h"
#include "support/temp_dir.h"

namespace velmora::testing {

inline constexpr const char* kPrimaryUrl = "http://primary.test:19300/appinit.php";
inline constexpr const char* kFallbackUrl = "http://127.0.0.1:19200/";
inline constexpr const char* kAdvertUrl = "http://127.0.0.1:19200/advert";

// The plan text (with its statistics) a rebuild over the draws, newest
// first, gives.
inline std::string replayedPlanText(const std::vector<DrawRecord>& newestFirst, int periods,
                                    const std::string& plan = "冠军单双")
{
    RecordingMessageSink sink;
    PlanCatalogue catalogue(sink);
    PlanBoard board(catalogue);
    board.addPlanByName(plan, plan, periods);
    for (auto draw = newestFirst.rbegin(); draw != newestFirst.rend(); ++draw) {
        board.processDraw(draw->period, draw->numbers, draw->seedBase);
    }
    return planDisplayText(board, plan);
}

// An Application over recording seams and a fake server, with the real
// plans, and a temporary folder that is the program's folder and the working
// directory; the user's configuration folder is a folder inside it.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
    {
        server.appInfo = {"http://127.0.0.1:19200/data", "http://127.0.0.1:19200/newphase", kAdvertUrl, "1.15",
                          "http://127.0.0.1:19200/update"};
        server.recentDraws = makeHistory(1000, 50);
        server.newestDraw = newestDrawFields(makeDraw(1000), makeDraw(1001, "2023-11-14 22:18:20"));
        server.latestPeriod = "1000";
    }

    AppEnvironment environment()
    {
        AppEnvironment result;
        result.programFile = programFolder / "Velmora";
        result.workingDirectory = folder.path();
        result.configDirectory = configFolder;
        result.dataDirectory = folder.path() / "data";
        result.primaryServerUrl = kPrimaryUrl;
        result.fallbackServerUrl = kFallbackUrl;
        result.updaterBytes = updaterBytes;
        result.programArguments = programArguments;
        result.makeJobRunner = [] { return std::make_unique<InlineJobRunner>(); };
        result.makeServerAccess = [this]() -> std::unique_ptr<ServerAccess> {
            if (makeServerAccess) {
                return makeServerAccess();
            }
            return std::make_unique<ForwardingServerAccess>(server);
        };
        if (adjustEnvironment) {
            adjustEnvironment(result);
        }
        return result;
    }

    Application& application()
    {
        if (!m_application) {
            m_application = std::make_unique<Application>(frontend, environment());
        }
        return *m_application;
    }

    // Starts and lets the start-up run to its end: the exit code when it
    // ended the program, none when the main window is up.
    std::optional<int> start()
    {
        application().start();
        uiThread.runPending();
        return view.destroyed ? std::optional<int>(0) : std::nullopt;
    }
    const AppContext& context() { return application().context(); }

    // A store of draws the test moves on (from 900 to 1000 at first).
    void useRealPlans() { storeUpTo(1000); }

    // The plans the program follows, in tab order.
    const std::vector<std::string>& planNames() { return context().session.planNames(); }
    const std::vector<DrawRecord>& history() { return context().session.history(); }

    // The server's store: draws 900 to newest, without the missing periods.
    void storeUpTo(long long newest, const std::vector<long long>& missing = {})
    {
        std::vector<DrawRecord> store;
        for (long long period = newest; period >= 900; --period) {
            if (std::find(missing.begin(), missing.end(), period) == missing.end()) {
                store.push_back(makeDraw(period));
            }
        }
        server.recentDraws = store;
        server.latestPeriod = std::to_string(newest);
        server.newestDraw = newestDrawFields(makeDraw(newest), makeDraw(newest + 1, "2023-11-15 00:00:00"));
    }

    // Lets the countdown run out and the poll come back.
    void pollOnce()
    {
        clock.advance(100000);
        refresh();
    }

    // Draw `period` is the server's newest when the program polls.
    void drawArrives(long long period)
    {
        storeUpTo(period);
        pollOnce();
    }

    // Ticks until the refresh (every third tick) has run once more, and
    // takes in what it asked the server.
    void refresh()
    {
        for (int i = 0; i < 3; ++i) {
            application().onCountdownTick();
        }
        uiThread.runPending();
    }

    CallLog log;
    RecordingMainView view{&log};
    RecordingSplash splash{&log};
    RecordingDialogs dialogs{&log};
    RecordingClipboard clipboard;
    RecordingUrlOpener urlOpener;
    RecordingLauncher launcher;
    FakeClock clock;
    QueuedUiThread uiThread;
    Frontend frontend{view, splash, dialogs, clipboard, urlOpener, launcher, clock, uiThread};
    FakeServerAccess server{&log};
    // When set, gives the server access instead of the fake above.
    std::function<std::unique_ptr<ServerAccess>()> makeServerAccess;
    // When set, changes the environment before the application gets it.
    std::function<void(AppEnvironment&)> adjustEnvironment;
    TempDir folder;
    std::filesystem::path programFolder = folder.path();
    std::filesystem::path configFolder = folder.path() / "config" / "velmora";
    std::vector<unsigned char> updaterBytes{'#', '!', 'u', 'p', 'd'};
    std::vector<std::string> programArguments;

private:
    std::unique_ptr<Application> m_application;
};

}  // namespace velmora::testing
