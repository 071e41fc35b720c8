#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw_record.h"
#include "shell/app_environment.h"
#include "shell/app_identity.h"
#include "shell/draw_clock.h"
#include "shell/draw_feed.h"
#include "shell/frontend.h"
#include "shell/startup_sequence.h"

namespace velmora {

class DrawNotices;
class MainView;
class PlanService;
class SplashController;
class TrendController;

// Every long-lived object of the running program. Members are created in the
// order they are declared; nothing is read from disk or network here.
struct AppContext {
    AppContext(const Frontend& frontend, AppEnvironment environment, AppIdentity identity);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    const Frontend frontend;
    const AppEnvironment environment;
    const AppIdentity identity;

    MainView& mainView;
    // Every server exchange, off the user-interface thread.
    std::unique_ptr<DrawFeed> feed;
    AppInfo appInfo;
    DrawClock drawClock;
    LatestDraws latestDraw;
    // The plan manager with the board and catalogue it drives.
    std::unique_ptr<PlanService> planManager;
    std::vector<DrawRecord> drawHistory;  // newest first
    SplashController& splash;
    StartupSequence startupSequence;
    // The trend view's longer history and the notices, where the front-end
    // has them.
    std::unique_ptr<TrendController> trend;
    std::unique_ptr<DrawNotices> notices;

    int formulaPeriods = 0;
    // The plans followed, in the order of their tabs.
    std::vector<std::string> planNames;
    std::filesystem::path settingsPath;
    std::filesystem::path updaterPath;
    bool startupComplete = false;
};

}  // namespace velmora
