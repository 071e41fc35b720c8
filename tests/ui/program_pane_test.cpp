// The whole program (windows offscreen, the real client) against the real
// draw server, stopped for a while and started again on the same port and
// store: the web pane keeps its page all along, and once the server is back
// the window's next poll brings the new draws to the window and the page
// alike. It runs in a child process, since the web engine starts once per
// process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawserver/draw_server.h"
#include "base/clock.h"
#include "server/http_transport.h"
#include "server/server_client.h"
#include "shell/app_environment.h"
#include "shell/application.h"
#include "shell/frontend.h"
#include "shell/native_platform.h"
#include "shell/ui/desktop/windowed_app.h"
#include "shell/ui/window/web_pane.h"
#include "support/fake_clock.h"
#include "support/loopback_draw_server.h"
#include "support/tcp_relay.h"
#include "program_environment.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("主窗口") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The period the window shows ("当前期号：N").
QString windowPeriod()
{
    QWidget* window = mainWindow();
    const auto* label = window ? window->findChild<QLabel*>(QStringLiteral("透明标签_当前期号")) : nullptr;
    return label ? label->text().section(QStringLiteral("："), 1) : QString();
}

ui::WebPane* pane()
{
    QWidget* window = mainWindow();
    return window ? window->findChild<ui::WebPane*>() : nullptr;
}

// A script's value, the events running meanwhile.
QString evaluate(const QString& script)
{
    QString result;
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    pane()->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        loop.quit();
    });
    loop.exec();
    return result;
}

QString pagePeriod()
{
    return evaluate(QStringLiteral("document.body.getAttribute('data-period') || ''"));
}

// From here on the page notes any moment it stands without its latest
// draw or its list.
const char* const kWatchForBlank = R"(
    window.blankSeen = false;
    new MutationObserver(function () {
        var latest = document.getElementById("latest-period"), list = document.getElementById("recent");
        if (!latest || !latest.textContent || !list || !list.children.length) window.blankSeen = true;
    }).observe(document.documentElement, {childList: true, subtree: true, characterData: true});
    "")";

// Steps that each wait for something, run one after the other on the event
// loop; a step returns true when it is done, and fails the run when it is
// not done within its time.
struct Step {
    const char* failure;
    int limitMs;
    std::function<bool()> done;
};

class Steps {
public:
    explicit Steps(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
            // A step may run the event loop while it waits for the page.
            if (m_busy)
                return;
            if (m_next == m_steps.size()) {
                timer->stop();
                return;
            }
            if (!m_since.isValid())
                m_since.start();
            m_busy = true;
            const bool done = m_steps[m_next].done();
            m_busy = false;
            if (done) {
                ++m_next;
                m_since.invalidate();
            } else if (m_since.elapsed() > m_steps[m_next].limitMs) {
                fail(m_steps[m_next].failure);
            }
        });
        timer->start(20);
    }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_busy = false;
    QElapsedTimer m_since;
};

[[noreturn]] void runAcrossAStoppedServer()
{
    testing::TempDir folder;
    // Years behind the computer's clock: the coming draw is always due and
    // the window asks every few seconds.
    testing::FakeClock serverClock{1700000110};
    testing::QuietServerLog log;
    drawserver::ServerOptions options = testing::loopbackServerOptions(folder.path() / "draws.sqlite", 300);
    auto server = std::make_unique<drawserver::DrawServer>(options, serverClock, log);
    std::string error;
    if (!server->start(error))
        fail(error.c_str());
    options.port = server->port();
    // The relay counts the window's polls that find no server.
    testing::TcpRelay relay({server->port(), std::chrono::milliseconds(0), ""});

    NativeProcessLauncher launcher;
    const Clock& clock = systemClock();
    char name[] = "program_pane_tests";
    char* argv[] = {name, nullptr};
    ui::WindowedOptions windowed;
    QString periodBefore;
    int refusedBefore = 0;
    std::unique_ptr<Steps> steps;
    const int code = ui::runWindowed(1, argv, windowed, [&](ui::WindowParts& parts) {
        AppEnvironment environment = testing::programEnvironment(
            folder.path(),
            []() -> std::unique_ptr<ServerAccess> { return std::make_unique<ServerClient>(makeCurlTransport()); },
            relay.url(), relay.url());
        const Frontend frontend{parts.view(),      parts.splash(), parts.dialogs(), parts.clipboard(),
                                parts.urlOpener(), launcher,       clock,           parts.uiThread()};
        auto application = std::make_shared<Application>(frontend, std::move(environment));
        parts.attach(application);
        application->start();

        // A poll goes out every six seconds while the draw is due.
        constexpr int kPolls = 20000;
        steps = std::make_unique<Steps>(std::vector<Step>{
            {"the pane never showed the window's draw", 30000,
             [&] {
                 if (!pane() || pane()->pageState() != ui::WebPane::PageState::Shown)
                     return false;
                 periodBefore = windowPeriod();
                 return !periodBefore.isEmpty() && pagePeriod() == periodBefore;
             }},
            {"the page could not be watched", 10000, [&] { return evaluate(kWatchForBlank).isEmpty(); }},
            {"the window never asked the stopped server", kPolls,
             [&] {
                 if (server) {
                     server->stop();
                     server.reset();
                     // Two draws fall while it is stopped.
                     serverClock.now += 600;
                     refusedBefore = relay.refused();
                 }
                 return relay.refused() > refusedBefore;
             }},
            {"the page changed while the server was away", 10000,
             [&] {
                 return pane()->pageState() == ui::WebPane::PageState::Shown && pagePeriod() == periodBefore
                     && windowPeriod() == periodBefore && evaluate(QStringLiteral("String(blankSeen)")) == "false";
             }},
            {"the window's first poll after the return brought no new draw", kPolls,
             [&] {
                 if (!server) {
                     server = std::make_unique<drawserver::DrawServer>(options, serverClock, log);
                     std::string restartError;
                     if (!server->start(restartError))
                         fail(restartError.c_str());
                 }
                 return windowPeriod() != periodBefore;
             }},
            // Told by the window; on its own the page in the pane never asks.
            {"the page did not follow the window's new draw", 3000, [&] { return pagePeriod() == windowPeriod(); }},
            {"the page stood blank at some moment", 10000,
             [&] {
                 if (evaluate(QStringLiteral("String(blankSeen)")) != "false")
                     fail("the page stood blank at some moment");
                 QCoreApplication::exit(0);
                 return true;
             }},
        });
    });
    steps.reset();
    std::_Exit(code == 0 ? 0 : 2);
}

TEST(ProgramPaneTest, ThePaneKeepsItsPageWhileTheServerIsAwayAndFollowsTheWindowOnceItIsBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runAcrossAStoppedServer(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmora
