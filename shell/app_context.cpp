#include "shell/app_context.h"

#include <utility>

#include "archive/draw_archive.h"
#include "feed/worker_thread.h"
#include "notices/draw_notices.h"
#include "server/server_access.h"
#include "shell/main_view.h"
#include "shell/platform.h"
#include "shell/update_handoff.h"
#include "trendview/trend_controller.h"

namespace velmora {

namespace {

std::unique_ptr<JobRunner> makeRunner(const AppEnvironment& environment)
{
    if (environment.makeJobRunner) {
        return environment.makeJobRunner();
    }
    return std::make_unique<WorkerThread>();
}

std::filesystem::path archiveFileOf(const AppEnvironment& environment)
{
    return environment.dataDirectory.empty() ? std::filesystem::path()
                                             : environment.dataDirectory / kArchiveFileName;
}

std::unique_ptr<ArchiveKeeper> makeKeeper(const std::filesystem::path& file, const Clock& clock)
{
    return file.empty() ? nullptr : std::make_unique<ArchiveKeeper>(file, clock);
}

}  // namespace

AppContext::AppContext(const Frontend& frontendSeams, AppEnvironment environmentValues, AppIdentity identityValues)
    : frontend(frontendSeams)
    , environment(std::move(environmentValues))
    , identity(std::move(identityValues))
    , settings(chooseSettingsFile(environment.workingDirectory, environment.configDirectory), identity.softwareName,
               [&view = frontend.mainView](const std::string& text) { view.showTip(text); })
    , archiveFile(archiveFileOf(environment))
    , feed(environment.makeServerAccess(), makeRunner(environment), frontend.uiThread,
           makeKeeper(archiveFile, frontend.clock))
    , drawClock(frontend.clock)
    , session(frontend.dialogs)
    , planChoice(session, frontend.mainView, frontend.dialogs, settings, identity.boardPlanName, identity.planName)
    , trend(frontend.trendView ? std::make_unique<TrendController>(*frontend.trendView, feed, session.history())
                               : nullptr)
    , notices(frontend.noticeView
                  ? std::make_unique<DrawNotices>(*frontend.noticeView, identity.softwareName, settings)
                  : nullptr)
    , updaterPath(environment.programFile.parent_path() / utf8Path(updaterFileName()))
{
}

void showArchiveNews(MainView& view, const ArchiveNews& news)
{
    for (const std::string& message : news.messages) {
        view.showTip(message);
    }
}

// The feed goes first: it ends the exchange under way before anything it
// reports to is gone.
AppContext::~AppContext()
{
    feed.stop();
}

}  // namespace velmora
