#include "shell/startup_sequence.h"

#include <utility>

#include "shell/app_context.h"
#include "shell/draw_feed.h"
#include "shell/draw_intake.h"
#include "shell/draw_notices.h"
#include "shell/main_view.h"
#include "shell/plan_choice.h"
#include "shell/plan_service.h"
#include "shell/platform.h"
#include "shell/splash_controller.h"
#include "shell/update_handoff.h"

namespace velmora {

void StartupSequence::begin()
{
    AppContext& context = m_context;
    context.feed->connect({context.environment.primaryServerUrl, context.environment.fallbackServerUrl},
                          context.identity.softwareNumber,
                          [this](ConnectOutcome outcome) { connected(std::move(outcome)); });
}

void StartupSequence::connected(ConnectOutcome outcome)
{
    AppContext& context = m_context;
    if (!outcome.connected) {
        context.splash.close();
        context.frontend.dialogs.showMessage(outcome.errorText);
        end();
        return;
    }
    context.appInfo = std::move(outcome.appInfo);
    if (!checkForUpdate(context, context.appInfo.version, context.appInfo.proupurl)) {
        end();
        return;
    }
    registerStartPlans(context, context.mainView.readFormulaPeriods());
    context.planManager->setMaxLines(0);
    context.mainView.openWebPage(context.appInfo.advert1);
    context.drawClock.pollStarted();
    context.feed->loadStartDraws(kHistoryCount,
                                 [this](StartDrawsOutcome draws) { drawsLoaded(std::move(draws)); });
}

void StartupSequence::drawsLoaded(StartDrawsOutcome outcome)
{
    AppContext& context = m_context;
    MainView& view = context.mainView;
    context.drawClock.pollFinished();
    if (outcome.newest && context.drawClock.accept(*outcome.newest)) {
        context.latestDraw = *outcome.newest;
    }
    if (outcome.history.empty()) {
        context.splash.close();
        for (const std::string& message : outcome.messages) {
            context.frontend.dialogs.showMessage(message);
        }
        context.frontend.dialogs.showMessage("获取网络开奖数据失败！");
        end();
        return;
    }
    context.drawHistory = std::move(outcome.history);
    view.showCurrentDraw("当前期号：" + context.latestDraw.current.period, context.latestDraw.current.numbers);
    for (auto record = context.drawHistory.rbegin(); record != context.drawHistory.rend(); ++record) {
        view.addHistoryRow(record->period, record->numbers);
    }
    context.planManager->rebuild(context.formulaPeriods);

    view.setCountdownRunning(true);
    context.startupComplete = true;
    context.splash.close();
    view.showAndActivate();
    if (context.notices) {
        context.notices->started(context.latestDraw.current.period);
    }
}

void StartupSequence::end()
{
    m_context.splash.close();
    m_context.mainView.destroyWindow();
}

}  // namespace velmora
