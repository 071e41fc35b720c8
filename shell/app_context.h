#pragma once

#include <filesystem>
#include <memory>

#include "feed/draw_feed.h"
#include "planchoice/plan_choice.h"
#include "protocol/app_info.h"
#include "session/draw_session.h"
#include "shell/app_environment.h"
#include "shell/app_identity.h"
#include "shell/app_settings.h"
#include "shell/draw_clock.h"
#include "shell/frontend.h"

namespace velmora {

class DrawNotices;
class MainView;
class RecordController;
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
    // The user's settings: a portable file in the working folder, else the
    // one in the user's configuration folder.
    SettingsFile settings;
    // Every draw the session takes is kept here; empty when the environment
    // has no data folder (then nothing is kept).
    const std::filesystem::path archiveFile;
    // Every server exchange and every write of the archive, off the
    // user-interface thread.
    DrawFeed feed;
    AppInfo appInfo;
    // The countdown, holding the newest draw and the coming one.
    DrawClock drawClock;
    // The draw history, the periods and the plans.
    DrawSession session;
    // The plans the user follows, in their tabs.
    PlanChoice planChoice;
    // The trend view's longer history and the notices, where the front-end
    // has them.
    std::unique_ptr<TrendController> trend;
    std::unique_ptr<DrawNotices> notices;
    // The long-term record of the plans followed, replayed over the draw
    // archive on a worker of its own, where the front-end shows it.
    std::unique_ptr<RecordController> record;
    // Where the carried updater is written.
    const std::filesystem::path updaterPath;
};

// Shows what keeping draws in the archive has to tell the user, as tips.
void showArchiveNews(MainView& view, const ArchiveNews& news);

}  // namespace velmora
