/*
 * Starts the windowed front end. runWindowed runs the Qt event loop, and inside it an Application
 * is built over the window parts, a native process launcher and the system clock. The application
 * is attached to the windows before it is started. If the toolkit reports that no platform plugin
 * could start, the process runs itself again from /proc/self/exe with --console added.
 */
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif
#include <memory>
#include <string>

#include "base/clock.h"
#include "shell/app_environment.h"
#include "shell/application.h"
#include "shell/frontend.h"
#include "shell/native_platform.h"
#include "shell/ui/desktop/display_check.h"
#include "shell/ui/desktop/windowed_app.h"
#include "shell/window_entry.h"

namespace velmora {

namespace {

// Starts this program again on the terminal, with the same arguments.
void restartOnTerminal(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
#else
    std::fprintf(stderr, "velmora: 窗口系统无法启动，改用终端界面运行（--console）\n");
    // execv needs an argument vector that ends in a null pointer. On success execv replaces this
    // process and does not return.
    std::vector<char*> arguments(argv, argv + argc);
    std::string console = "--console";
    arguments.push_back(console.data());
    arguments.push_back(nullptr);
    ::execv("/proc/self/exe", arguments.data());
#endif
}

}  // namespace

int runWindowFrontend(int argc, char** argv, bool verbose, AppEnvironment environment)
{
    NativeProcessLauncher launcher;
    ui::WindowedOptions options;
    options.verbose = verbose;
    options.onNoPlatform = [argc, argv] { restartOnTerminal(argc, argv); };
    return ui::runWindowed(argc, argv, options, [&](ui::WindowParts& windows) {
        const Frontend frontend{windows.view(),         windows.splash(),       windows.dialogs(),
                                windows.clipboard(),    windows.urlOpener(),    launcher,
                                systemClock(),          windows.uiThread(),     &windows.trendView(),
                                &windows.noticeView(),  &windows.saveDialog(),  &windows.recordView()};
        // A shared_ptr lets attach keep the application alive until the windows are torn down.
        // Moving environment relies on runWindowed calling the start function once, which it does.
        auto application = std::make_shared<Application>(frontend, std::move(environment));
        windows.attach(application);
        application->start();
    });
}

bool windowsCanStart(std::string& whyNot)
{
    return ui::displayAvailable(whyNot);
}

}  // namespace velmora
