#include "shell/application.h"

#include <utility>

#include "base/ascii_case.h"
#include "base/heap_memory.h"
#include "base/text_value.h"
#include "export/record_export.h"
#include "feed/draw_feed.h"
#include "notices/draw_notices.h"
#include "record/record_controller.h"
#include "session/draw_session.h"
#include "shell/app_context.h"
#include "shell/app_settings.h"
#include "shell/main_view.h"
#include "shell/platform.h"
#include "shell/splash_controller.h"
#include "shell/startup_sequence.h"
#include "shell/update_handoff.h"
#include "trendview/trend_controller.h"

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
    , m_startup(std::make_unique<StartupSequence>(*m_context))
{
}

Application::~Application() = default;

const AppContext& Application::context() const
{
    return *m_context;
}

bool Application::startupComplete() const
{
    return m_startup->complete();
}

void Application::start()
{
    AppContext& context = *m_context;
    MainView& view = context.frontend.mainView;

    removeStaleUpdater(context.updaterPath);

    markSettingsFileHidden(context.settings.path());
    std::int64_t stored = integerValue(context.settings.read(kPeriodsKey, std::to_string(kDefaultPeriods)));
    // Anything but 1, 2 or 3 would leave the list without a choice and the
    // plans with no periods at all.
    if (!validPeriods(stored)) {
        stored = kDefaultPeriods;
    }
    if (context.notices) {
        context.notices->readSettings();
    }
    view.selectFormulaPeriodsIndex(int(stored) - 1);
    context.session.setPeriods(int(stored));

    context.frontend.splash.show("正在连接服务器……");
    view.setTitle(context.identity.softwareName);
    view.setPeriodsPanelColor(0xFFFFFF);
    view.clearHistoryRows();
    m_startup->begin();
}

void Application::onCountdownTick()
{
    if (m_tickCount < 2) {
        ++m_tickCount;
        return;
    }
    m_tickCount = 0;

    AppContext& context = *m_context;
    MainView& view = context.frontend.mainView;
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
    const std::vector<DrawRecord>& history = context.session.history();
    PollRequest request;
    request.clockPeriod = context.drawClock.current().current.period;
    request.historyNewest = history.empty() ? std::string() : history.front().period;
    request.replayWindow = kHistoryCount;
    context.feed.poll(std::move(request), [this](PollOutcome outcome) { pollFinished(std::move(outcome)); });
}

// The road of a new draw, after the feed: the clock takes it, the window shows
// it, the session applies it (and the draws skipped before it) to the plans,
// whose boxes show the new text, and the other views follow what changed.
void Application::pollFinished(PollOutcome outcome)
{
    AppContext& context = *m_context;
    context.drawClock.pollFinished();
    if (outcome.result != PollResult::NewDraw || !context.drawClock.accept(outcome.newest)) {
        return;
    }
    const DrawRecord& draw = outcome.newest.current;
    MainView& view = context.frontend.mainView;
    view.showCurrentDraw("当前期号：" + draw.period, draw.numbers);

    const SessionChange change = context.session.take({draw, std::move(outcome.missing), std::move(outcome.replacement)});
    for (const DrawRecord& added : change.added) {
        view.addHistoryRow(added.period, added.numbers);
    }
    // The record reads the archive: it takes the draws once they are kept.
    const bool added = !change.added.empty();
    context.feed.keepDraws(change.added, [&view, &context, added, rebuilt = change.rebuilt](ArchiveNews news) {
        showArchiveNews(view, news);
        if (context.record && added) {
            context.record->drawsKept(rebuilt);
        }
    });
    if (context.notices) {
        context.notices->drawsTaken(draw, change);
    }
    if (context.trend) {
        context.trend->takeDraws(change.added, change.rebuilt);
    }
    // Between draws the memory freed since the last one (most of it the web
    // engine's, which shares this process) goes back to the system, so the
    // resident size stays flat over a day.
    returnFreeHeapMemory();
}

void Application::onPeriodsSwitch(int periods)
{
    AppContext& context = *m_context;
    if (!validPeriods(periods) || !context.session.setPeriods(periods)) {
        return;
    }
    context.settings.write(kPeriodsKey, std::to_string(periods));
    plansChanged();
}

void Application::onCopy()
{
    AppContext& context = *m_context;
    std::string whyNot;
    if (context.frontend.clipboard.setText(context.frontend.mainView.planText(), whyNot)) {
        context.frontend.mainView.showCopyTip("已复制到剪辑版");
    } else {
        context.frontend.dialogs.showMessage("无法复制：" + whyNot);
    }
}

void Application::onClearPlans()
{
    AppContext& context = *m_context;
    context.session.rebuild();
    context.frontend.dialogs.showMessage("清理成功！计划已经重新获取。");
}

void Application::onAddPlan(const std::string& name)
{
    m_context->planChoice.add(name);
    plansChanged();
}

void Application::onRemovePlan(int index)
{
    m_context->planChoice.removeAt(index);
    plansChanged();
}

void Application::onUndo()
{
    m_context->planChoice.undoRemove();
    plansChanged();
}

void Application::plansChanged()
{
    if (m_context->record) {
        m_context->record->plansChanged();
    }
}

bool Application::onWebNavigation(const std::string& url)
{
    AppContext& context = *m_context;
    if (!m_startup->complete()) {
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
    AppContext& context = *m_context;
    exportHistory(context.session, context.frontend.dialogs, context.frontend.saveDialog);
}

void Application::onExportPlans()
{
    AppContext& context = *m_context;
    exportPlanRecords(context.session, context.frontend.dialogs, context.frontend.saveDialog);
}

}  // namespace velmora
