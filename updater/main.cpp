/*
 * Entry point of the updater. With no arguments it exits at once as updated; otherwise it finds
 * its own folder and then either runs the update in a window (when built with one and a display is
 * named) or parses the same arguments and runs it on the terminal. A window that cannot reach its
 * display runs the updater again without the display variables, so the terminal path takes over.
 * Both paths answer a bad command line with the usage text and kExitBadCommandLine.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "updater/command_line.h"
#include "updater/terminal_updater.h"
#include "updater/update_job.h"

#include <unistd.h>

#ifdef VELMORA_UPDATER_WINDOW
#include <QApplication>
#include <QMessageBox>

#include "updater/updater_pictures.h"
#include "updater/updater_window.h"
#endif

namespace {

const char* const kUsage = "更新器参数不完整，需要五个参数：\n软件名 当前版本 新版本 下载地址 程序文件名";

// An empty DISPLAY or WAYLAND_DISPLAY counts as no display.
bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

// The folder of the updater's own file: the program it replaces is there.
std::string ownDirectory(const char* argv0)
{
    std::error_code error;
    // /proc/self/exe names the real file even when the updater was started through a link or a
    // relative path; if it cannot be read, argv0 is made absolute against the current folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path path = error ? std::filesystem::absolute(argv0, error) : self;
    // The UTF-8 bytes are copied unchanged into a plain std::string.
    const std::u8string text = path.parent_path().u8string();
    return std::string(text.begin(), text.end());
}

#ifdef VELMORA_UPDATER_WINDOW
// Kept for the message handler, which has no other way to reach the arguments it passes to execv.
char** g_argv = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// A display can be named and still not answer; the toolkit would abort.
// The updater starts itself again without a display, on the terminal.
void watchPlatformStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "velmora-updater: 窗口系统无法启动，改用终端运行\n");
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::execv("/proc/self/exe", g_argv);
    }
    if (g_previousHandler != nullptr) {
        g_previousHandler(type, context, message);
    }
}

int runWindow(int argc, char** argv, const std::vector<std::string>& arguments, velmora::UpdaterSetup setup)
{
    g_argv = argv;
    // The handler is installed only while QApplication is built, where the platform plugin loads.
    // A fatal message aborts once the handler returns, so execv has to happen inside it. The old
    // handler is restored right afterwards.
    g_previousHandler = qInstallMessageHandler(watchPlatformStart);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    QApplication::setApplicationName(QStringLiteral("velmora-updater"));
    QApplication::setWindowIcon(velmora::updaterIcon());
    // The loop ends only through the ended signal connected below. That connection is queued, so
    // exit runs after the window's own slot has returned.
    QApplication::setQuitOnLastWindowClosed(false);
    const auto parsed = velmora::readUpdaterArguments(arguments);
    if (!parsed) {
        QMessageBox::critical(nullptr, QStringLiteral("信息："), QString::fromUtf8(kUsage));
        return velmora::kExitBadCommandLine;
    }
    setup.arguments = *parsed;
    velmora::MessageBoxDialogs dialogs;
    velmora::UpdaterWindow window(std::move(setup), dialogs);
    if (!window.prepare()) {
        return window.exitCode();
    }
    QObject::connect(&window, &velmora::UpdaterWindow::ended, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
#endif

}  // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        // Nothing to update without arguments.
        return velmora::kExitUpdated;
    }
    velmora::UpdaterSetup setup;
    setup.directory = ownDirectory(argv[0]);
#ifdef VELMORA_UPDATER_WINDOW
    if (hasDisplay()) {
        return runWindow(argc, argv, arguments, std::move(setup));
    }
#else
    (void)hasDisplay;
#endif
    // No display: the same update on the terminal.
    const auto parsed = velmora::readUpdaterArguments(arguments);
    if (!parsed) {
        std::fprintf(stderr, "%s\n", kUsage);
        return velmora::kExitBadCommandLine;
    }
    setup.arguments = *parsed;
    return velmora::runTerminalUpdater(std::move(setup));
}
