/*
 * Runs start-up as a chain of three steps: begin asks the feed to connect, connected asks it for
 * the start draws, and drawsLoaded shows them. Each step is handed to the feed as a callback that
 * captures this, so the sequence must stay alive until the feed answers. Each failure closes the
 * splash, tells the user, and goes to end.
 */
#include "shell/startup_sequence.h"

#include <utility>

#include "notices/draw_notices.h"
#include "record/record_controller.h"
#include "shell/app_context.h"
#include "shell/main_view.h"
#include "shell/platform.h"
#include "shell/splash_controller.h"
#include "shell/update_handoff.h"

namespace velmora {

void StartupSequence::begin()
{
    AppContext& context = m_context;
    context.feed.connect({context.environment.primaryServerUrl, context.environment.fallbackServerUrl},
                         context.identity.softwareNumber,
                         [this](Result<AppInfo> outcome) { connected(std::move(outcome)); });
}

void StartupSequence::connected(Result<AppInfo> outcome)
{
    AppContext& context = m_context;
    // The splash is closed before the message box so that it does not cover the box.
    if (!outcome) {
        context.frontend.splash.close();
        context.frontend.dialogs.showMessage(outcome.failure().message);
        end();
        return;
    }
    context.appInfo = std::move(*outcome);
    const UpdateHandoff handoff{context.identity,    context.environment,       context.updaterPath,
                                context.frontend.dialogs, context.frontend.launcher, context.frontend.splash};
    // When checkForUpdate returns false, start-up stops here and the window is destroyed.
    if (!checkForUpdate(handoff, context.appInfo.version, context.appInfo.proupurl)) {
        end();
        return;
    }
    context.planChoice.followStartPlans(context.planChoice.startPlanNames(context.environment.chosenPlans));
    context.frontend.mainView.openWebPage(context.appInfo.advert1);
    // It pairs with the pollFinished call at the top of drawsLoaded.
    context.drawClock.pollStarted();
    context.feed.loadStartDraws(kHistoryCount, [this](StartDrawsOutcome draws) { drawsLoaded(std::move(draws)); });
}

void StartupSequence::drawsLoaded(StartDrawsOutcome outcome)
{
    AppContext& context = m_context;
    MainView& view = context.frontend.mainView;
    context.drawClock.pollFinished();
    // The newest draw reaches the clock even when the history itself failed to load.
    if (outcome.newest) {
        context.drawClock.accept(*outcome.newest);
    }
    // An empty history counts as failure: each collected message is shown, then the general one.
    if (outcome.history.empty()) {
        context.frontend.splash.close();
        for (const std::string& message : outcome.messages) {
            context.frontend.dialogs.showMessage(message);
        }
        context.frontend.dialogs.showMessage("获取网络开奖数据失败！");
        end();
        return;
    }
    // The shown draw comes from the clock, which may hold a newer draw than the history does.
    const DrawRecord& shown = context.drawClock.current().current;
    view.showCurrentDraw("当前期号：" + shown.period, shown.numbers);
    // The history is newest first, so iterating backwards adds the rows oldest first.
    for (auto record = outcome.history.rbegin(); record != outcome.history.rend(); ++record) {
        view.addHistoryRow(record->period, record->numbers);
    }
    // The hole since the last run is filled behind the kept draws: an open
    // record replays its span again.
    context.feed.keepStartDraws(outcome.history, [&view, &context](ArchiveNews news) {
        showArchiveNews(view, news);
        if (context.record) {
            context.record->drawsKept(true);
        }
    });
    // This must come after keepStartDraws has read the history, because the move leaves
    // outcome.history empty.
    context.session.start(std::move(outcome.history));

    view.setCountdownRunning(true);
    // complete() turns true just before the splash closes and the main window is shown.
    m_complete = true;
    context.frontend.splash.close();
    view.showAndActivate();
    if (context.notices) {
        context.notices->started(shown.period);
    }
}

void StartupSequence::end()
{
    m_context.frontend.splash.close();
    m_context.frontend.mainView.destroyWindow();
}

}  // namespace velmora
