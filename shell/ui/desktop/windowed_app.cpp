#include "shell/ui/desktop/windowed_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleFactory>

#include "shell/main_window_events.h"
#include "shell/ui/desktop/desktop_adapters.h"
#include "shell/ui/desktop/file_save_dialog.h"
#include "shell/ui/window/main_window.h"
#include "shell/ui/window/main_window_view.h"
#include "shell/ui/notices/notice_tray.h"
#include "shell/ui/record/record_window.h"
#include "shell/ui/record/record_window_view.h"
#include "shell/ui/splash/splash_window_controller.h"
#include "shell/ui/theme/side_window.h"
#include "shell/ui/window/tool_row.h"
#include "shell/ui/trend/trend_window.h"
#include "shell/ui/trend/trend_window_view.h"
#include "shell/ui/window/web_engine_setup.h"

namespace velmora::ui {

namespace {

class WindowSet : public WindowParts {
public:
    // Closing the splash by hand leaves the event loop: the program ends
    // whatever the start-up is waiting for.
    WindowSet()
        : m_window(new MainWindow())
        , m_view(m_window)
        , m_splash([] { QCoreApplication::exit(0); })
        , m_trendView(sideWindow<TrendWindow>())
        , m_recordView(sideWindow<RecordWindow>())
        , m_notices(m_window)
        , m_saveDialog(m_window)
    {
        QObject::connect(&m_window->toolRow(), &ToolRow::trendClicked, &m_trendView, &TrendWindowView::openWindow);
        QObject::connect(&m_window->toolRow(), &ToolRow::recordClicked, &m_recordView, &RecordWindowView::openWindow);
        QObject::connect(&m_window->toolRow(), &ToolRow::noticesClicked, &m_notices, &NoticeTray::openSettingsPanel);
        QObject::connect(&m_notices, &NoticeTray::trendRequested, &m_trendView, &TrendWindowView::openWindow);
        QObject::connect(&m_notices, &NoticeTray::showWindowRequested, m_window, [window = m_window] {
            if (window)
                bringToFront(*window);
        });
        QObject::connect(&m_notices, &NoticeTray::quitRequested, m_window, [window = m_window] {
            if (window)
                window->close();
        });
    }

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
    TrendView& trendView() override { return m_trendView; }
    NoticeView& noticeView() override { return m_notices; }
    SaveDialog& saveDialog() override { return m_saveDialog; }
    RecordView& recordView() override { return m_recordView; }

    void attach(std::shared_ptr<MainWindowEvents> events) override
    {
        m_events = std::move(events);
        if (m_window)
            m_window->setEvents(m_events.get());
    }

    MainWindow* window() const { return m_window; }

private:
    // A window of its own that goes with the main window, made when first
    // needed.
    template <class Window>
    std::function<Window*()> sideWindow()
    {
        return [this]() -> Window* { return m_window ? new Window(m_window) : nullptr; };
    }

    EventLoopUiThread m_uiThread;
    QPointer<MainWindow> m_window;
    MainWindowView m_view;
    SplashWindowController m_splash;
    MessageBoxDialogs m_dialogs;
    SystemClipboard m_clipboard;
    DesktopUrlOpener m_urlOpener;
    TrendWindowView m_trendView;
    RecordWindowView m_recordView;
    NoticeTray m_notices;
    FileSaveDialog m_saveDialog;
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
    // Ties the windows to the installed desktop entry (its name and icon in
    // a dock or a Wayland session's task list).
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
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
