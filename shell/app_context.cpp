#include "shell/app_context.h"

#include <utility>

#include "shell/draw_notices.h"
#include "shell/plan_service.h"
#include "shell/platform.h"
#include "shell/server_access.h"
#include "shell/threads.h"
#include "shell/trend_controller.h"
#include "shell/worker_thread.h"

namespace velmora {

namespace {

std::unique_ptr<JobRunner> makeRunner(const AppEnvironment& environment)
{
    if (environment.makeJobRunner) {
        return environment.makeJobRunner();
    }
    return std::make_unique<WorkerThread>();
}

}  // namespace

AppContext::AppContext(const Frontend& frontendSeams, AppEnvironment environmentValues, AppIdentity identityValues)
    : frontend(frontendSeams)
    , environment(std::move(environmentValues))
    , identity(std::move(identityValues))
    , mainView(frontend.mainView)
    , feed(std::make_unique<DrawFeed>(environment.makeServerAccess(), makeRunner(environment), frontend.uiThread))
    , drawClock(frontend.clock)
    // The plan service keeps a reference to the history declared below; it
    // reads it only once the start-up has filled it.
    , planManager(environment.makePlanService(frontend.dialogs, drawHistory))
    , splash(frontend.splash)
    , startupSequence(*this)
    , trend(frontend.trendView ? std::make_unique<TrendController>(*frontend.trendView, *feed, drawHistory) : nullptr)
    , notices(frontend.noticeView ? std::make_unique<DrawNotices>(*frontend.noticeView, identity.softwareName)
                                  : nullptr)
{
}

// The feed goes first: it ends the exchange under way before anything it
// reports to is gone.
AppContext::~AppContext()
{
    feed.reset();
}

}  // namespace velmora
