/*
 * Builds the running program's long-lived objects from the front-end, the environment and the
 * identity. Where the environment leaves a maker unset, it falls back to a worker thread as job
 * runner and to the archive file in the data folder, used both as the feed's keeper and as the
 * record's source. Views the front-end lacks give no controller. When the record reads that
 * archive itself, it is held until the feed has kept the start-up's draws, and the destructor
 * stops the feed before any member is torn down.
 */
#include "shell/app_context.h"

#include <utility>

#include "archive/draw_archive.h"
#include "feed/worker_thread.h"
#include "notices/draw_notices.h"
#include "record/archive_record_source.h"
#include "record/record_controller.h"
#include "server/server_access.h"
#include "shell/main_view.h"
#include "shell/platform.h"
#include "shell/update_handoff.h"
#include "trendview/trend_controller.h"

namespace velmora {

namespace {

std::unique_ptr<JobRunner> makeRunner(const AppEnvironment& environment)
{
    // Called once for the feed and once for the record, so each gets a runner of its own.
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
    // No file means no keeper, so the feed keeps nothing.
    return file.empty() ? nullptr : std::make_unique<ArchiveKeeper>(file, clock);
}

// Where the record reads the kept draws: the environment's source, else the
// archive in the data folder; none without either.
RecordController::SourceMaker recordSourceMaker(const AppEnvironment& environment, const std::filesystem::path& file)
{
    if (environment.makeRecordSource) {
        return environment.makeRecordSource;
    }
    if (file.empty()) {
        return {};
    }
    // The path is captured by value, and each call builds a new source on that file.
    return [file]() -> std::unique_ptr<RecordSource> { return std::make_unique<ArchiveRecordSource>(file); };
}

// The plans followed now, for the record to replay.
RecordPlans followedPlans(const DrawSession& session, const PlanChoice& choice)
{
    RecordPlans plans;
    plans.periods = session.periods();
    for (const std::string& name : session.planNames()) {
        // Names listed without a plan on the board are left out of the record.
        if (session.planByName(name) != nullptr) {
            plans.plans.push_back({choice.kindOf(name), name});
        }
    }
    return plans;
}

}  // namespace

// Members are initialised in declaration order, so archiveFile is ready before feed, and session
// before trend, planChoice and the record's lambda, which reads them when it is called.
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
    , record(frontend.recordView
                 ? std::make_unique<RecordController>(
                       *frontend.recordView, makeRunner(environment), frontend.uiThread,
                       recordSourceMaker(environment, archiveFile),
                       [this] { return followedPlans(session, planChoice); })
                 : nullptr)
    , updaterPath(environment.programFile.parent_path() / utf8Path(updaterFileName()))
{
    // The feed's worker makes the archive and keeps the start-up's draws
    // first; the record reads it after that.
    if (record && !archiveFile.empty() && !environment.makeRecordSource) {
        record->holdUntilDrawsKept();
    }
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
    // Members are destroyed in reverse declaration order after this body, so record, notices,
    // trend and session would otherwise go before feed.
    feed.stop();
}

}  // namespace velmora
