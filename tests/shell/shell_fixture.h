#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "fake_server_access.h"
#include "recording_plan_service.h"
#include "shell/app_context.h"
#include "shell/app_environment.h"
#include "shell/application.h"
#include "shell/board_plan_service.h"
#include "shell/frontend.h"
#include "support/call_log.h"
#include "support/movable_clock.h"
#include "support/queued_ui_thread.h"
#include "support/recording_dialogs.h"
#include "support/recording_main_view.h"
#include "support/recording_splash.h"
#include "support/temp_dir.h"

namespace velmora::testing {

inline constexpr const char* kPrimaryUrl = "http://primary.test:19300/appinit.php";
inline constexpr const char* kFallbackUrl = "http://127.0.0.1:19200/";
inline constexpr const char* kAdvertUrl = "http://127.0.0.1:19200/advert";

// An Application over recording seams, a fake server, a recording plan side
// and a temporary folder that is both the program's folder and the working
// directory.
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
        result.makePlanService = [this](MessageSink& messages,
                                        const std::vector<DrawRecord>& history) -> std::unique_ptr<PlanService> {
            if (makePlanService) {
                return makePlanService(messages, history);
            }
            return std::make_unique<ForwardingPlanService>(plans);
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

    // The program gets the real plans instead of the recording plan side,
    // over a store of draws the test moves on (from 900 to 1000 at first).
    void useRealPlans()
    {
        makePlanService = [](MessageSink& messages, const std::vector<DrawRecord>& history) {
            return std::make_unique<BoardPlanService>(messages, history);
        };
        storeUpTo(1000);
    }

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
    MovableClock clock;
    QueuedUiThread uiThread;
    Frontend frontend{view, splash, dialogs, clipboard, urlOpener, launcher, clock, uiThread};
    FakeServerAccess server{&log};
    RecordingPlanService plans{&log};
    // When set, give the server access and the plan side instead of the
    // fakes above.
    std::function<std::unique_ptr<ServerAccess>()> makeServerAccess;
    std::function<std::unique_ptr<PlanService>(MessageSink&, const std::vector<DrawRecord>&)> makePlanService;
    // When set, changes the environment before the application gets it.
    std::function<void(AppEnvironment&)> adjustEnvironment;
    TempDir folder;
    std::filesystem::path programFolder = folder.path();
    std::vector<unsigned char> updaterBytes{'#', '!', 'u', 'p', 'd'};
    std::vector<std::string> programArguments;

private:
    std::unique_ptr<Application> m_application;
};

}  // namespace velmora::testing
