#include "shell/ui/windowed_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleFactory>

#include "shell/main_window_events.h"
#include "shell/ui/desktop_adapters.h"
#include "shell/ui/main_window.h"
#include "shell/ui/main_window_view.h"
#include "shell/ui/splash_window_controller.h"
#include "shell/ui/web_engine_setup.h"

namespace velmora::ui {

namespace {

class WindowSet : public WindowParts {
public:
    // Closing the splash by hand leaves the event loop: the program ends
    // whatever the start-up is waiting for.
    WindowSet() : m_window(new MainWindow()), m_view(m_window), m_splash([] { QCoreApplication::exit(0); }) {}

    ~WindowSet() override
    {
        if (m_window)
            m_window->setEvents(nullptr);
        // The program goes first: it stops its worker before the windows it
        // reports to are gone.
        m_events.reset();
        delete m_window;
    }

    MainView& view() override { return m_view; }
    SplashController& splash() override { return m_splash; }
    UserDialogs& dialogs() override { return m_dialogs; }
    Clipboard& clipboard() override { return m_clipboard; }
    UrlOpener& urlOpener() override { return m_urlOpener; }
    UiThread& uiThread() override { return m_uiThread; }

    void attach(std::shared_ptr<MainWindowEvents> events) override
    {
        m_events = std::move(events);
        if (m_window)
            m_window->setEvents(m_events.get());
    }

    MainWindow* window() const { return m_window; }

private:
    EventLoopUiThread m_uiThread;
    QPointer<MainWindow> m_window;
    MainWindowView m_view;
    SplashWindowController m_splash;
    MessageBoxDialogs m_dialogs;
    SystemClipboard m_clipboard;
    DesktopUrlOpener m_urlOpener;
    std::shared_ptr<MainWindowEvents> m_events;
};

std::function<void()> g_onNoPlatform;
QtMessageHandler g_previousHandler = nullptr;

// Sees the toolkit's fatal "no platform plugin could be initialized" before
// it aborts.
void watchPlatformStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin")) && g_onNoPlatform)
        g_onNoPlatform();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

}  // namespace

int runWindowed(int argc, char** argv, const WindowedOptions& options, const WindowedStart& start)
{
    prepareWebEngine(options.verbose);
    g_onNoPlatform = options.onNoPlatform;
    g_previousHandler = qInstallMessageHandler(watchPlatformStart);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The main window decides when the program ends, not the splash.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    WindowSet windows;
    QObject::connect(windows.window(), &QObject::destroyed, &app, [] { QCoreApplication::exit(0); });

    start(windows);
    if (!windows.window())
        return 0;
    return QApplication::exec();
}

}  // namespace velmora::ui
