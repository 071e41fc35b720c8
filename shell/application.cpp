#include "shell/application.h"

#include <utility>

#include "base/ascii_case.h"
#include "base/heap_memory.h"
#include "base/text_value.h"
#include "shell/app_context.h"
#include "shell/app_settings.h"
#include "shell/draw_feed.h"
#include "shell/draw_intake.h"
#include "shell/draw_notices.h"
#include "shell/main_view.h"
#include "shell/plan_choice.h"
#include "shell/plan_service.h"
#include "shell/platform.h"
#include "shell/record_export.h"
#include "shell/splash_controller.h"
#include "shell/update_handoff.h"

namespace velmora {

namespace {

constexpr const char* kPeriodsKey = "公式期数";
constexpr int kDefaultPeriods = 3;

bool validPeriods(std::int64_t periods)
{
    return periods >= 1 && periods <= 3;
}

bool isWebAddress(const std::string& url)
{
    return startsWithIgnoringAsciiCase(url, "http://") || startsWithIgnoringAsciiCase(url, "https://");
}

}  // namespace

Application::Application(const Frontend& frontend, AppEnvironment environment)
    : Application(frontend, std::move(environment), AppIdentity::thisBuild())
{
}

Application::Application(const Frontend& frontend, AppEnvironment environment, const AppIdentity& identity)
    : m_context(std::make_unique<AppContext>(frontend, std::move(environment), identity))
{
}

Application::~Application() = default;

const AppContext& Application::context() const
{
    return *m_context;
}

void Application::start()
{
    AppContext& context = *m_context;
    MainView& view = context.mainView;

    context.updaterPath = context.environment.programFile.parent_path() / utf8Path(updaterFileName());
    removeStaleUpdater(context.updaterPath);

    context.settingsPath = settingsFileIn(context.environment.workingDirectory);
    markSettingsFileHidden(context.settingsPath);
    const AppSettings settings(context.settingsPath, context.identity.softwareName);
    std::int64_t stored = integerValue(settings.read(kPeriodsKey, std::to_string(kDefaultPeriods)));
    // Anything but 1, 2 or 3 would leave the list without a choice and the
    // plans with no periods at all.
    if (!validPeriods(stored)) {
        stored = kDefaultPeriods;
    }
    if (context.notices) {
        context.notices->readSettings(context.settingsPath);
    }
    view.selectFormulaPeriodsIndex(int(stored) - 1);
    context.formulaPeriods = view.formulaPeriodsIndex() + 1;
    if (!validPeriods(context.formulaPeriods)) {
        context.formulaPeriods = int(stored);
    }
    context.planNames = startPlanNames(context, settings);

    context.splash.show("正在连接服务器……");
    view.setTitle(context.identity.softwareName);
    view.setPeriodsPanelColor(0xFFFFFF);
    view.clearHistoryRows();
    context.startupSequence.begin();
}

void Application::onCountdownTick()
{
    if (m_tickCount < 2) {
        ++m_tickCount;
        return;
    }
    m_tickCount = 0;

    AppContext& context = *m_context;
    MainView& view = context.mainView;
    const std::string countdown = context.drawClock.countdownText();
    if (!countdown.empty()) {
        view.setCountdownText(countdown);
        return;
    }
    view.setCountdownText("正在开奖……");
    if (!context.drawClock.pollDue()) {
        return;
    }
    context.drawClock.pollStarted();
    PollRequest request;
    request.clockPeriod = context.drawClock.current().current.period;
    request.historyNewest = context.drawHistory.empty() ? std::string() : context.drawHistory.front().period;
    request.replayWindow = kHistoryCount;
    context.feed->poll(std::move(request), [this](PollOutcome outcome) { pollFinished(std::move(outcome)); });
}

void Application::pollFinished(PollOutcome outcome)
{
    AppContext& context = *m_context;
    context.drawClock.pollFinished();
    if (outcome.result != PollResult::NewDraw || !context.drawClock.accept(outcome.newest)) {
        return;
    }
    context.latestDraw = outcome.newest;
    takePolledDraws(context, outcome);
    // Between draws the memory freed since the last one (most of it the web
    // engine's, which shares this process) goes back to the system, so the
    // resident size stays flat over a day.
    returnFreeHeapMemory();
}

void Application::onPeriodsSwitch()
{
    AppContext& context = *m_context;
    const int periods = context.mainView.readFormulaPeriods();
    if (periods == context.formulaPeriods || !validPeriods(periods)) {
        return;
    }
    context.formulaPeriods = periods;
    AppSettings(context.settingsPath, context.identity.softwareName).write(kPeriodsKey, std::to_string(periods));
    context.planManager->rebuild(context.formulaPeriods);
}

void Application::onCopy()
{
    AppContext& context = *m_context;
    std::string whyNot;
    if (context.frontend.clipboard.setText(context.mainView.planText(), whyNot)) {
        context.mainView.showCopyTip("已复制到剪辑版");
    } else {
        context.frontend.dialogs.showMessage("无法复制：" + whyNot);
    }
}

void Application::onClearPlans()
{
    AppContext& context = *m_context;
    context.planManager->rebuild(context.formulaPeriods);
    context.frontend.dialogs.showMessage("清理成功！计划已经重新获取。");
}

void Application::onAddPlan(const std::string& name)
{
    addChosenPlan(*m_context, name);
}

void Application::onRemovePlan(int index)
{
    removePlanAt(*m_context, index);
}

bool Application::onWebNavigation(const std::string& url)
{
    AppContext& context = *m_context;
    if (!context.startupComplete) {
        return true;
    }
    // Only web addresses leave the pane; anything else (file:, javascript:,
    // custom schemes) is dropped.
    if (isWebAddress(url)) {
        context.frontend.urlOpener.open(url);
    }
    return false;
}

void Application::onExportHistory()
{
    exportHistory(*m_context);
}

void Application::onExportPlans()
{
    exportPlanRecords(*m_context);
}

}  // namespace velmora
