/*
 * Entry point of the windowed front-end. It creates the native process launcher and clock, then
 * hands runWindowed a start callback. That callback gathers the window parts into a Frontend,
 * builds the Application, attaches it to the windows and starts it.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include "shell/app_environment.h"
#include "shell/application.h"
#include "shell/frontend.h"
#include "shell/native_platform.h"
#include "shell/ui/display_check.h"
#include "shell/ui/windowed_app.h"
#include "shell/window_entry.h"

namespace velmora {

int runWindowFrontend(int argc, char** argv, bool verbose, AppEnvironment environment)
{
    // These are locals of this function, which stays inside runWindowed until the event loop ends,
    // so the Frontend's references to them stay valid.
    NativeProcessLauncher launcher;
    NativeSystemClock clock;
    ui::WindowedOptions options;
    options.verbose = verbose;
    return ui::runWindowed(argc, argv, options, [&](ui::WindowParts& windows) {
        const Frontend frontend{windows.view(),         windows.splash(),       windows.dialogs(),
                                windows.clipboard(),    windows.urlOpener(),    launcher,
                                clock,                  windows.uiThread(),     &windows.trendView(),
                                &windows.noticeView(),  &windows.saveDialog()};
        auto application = std::make_shared<Application>(frontend, std::move(environment));
        // The windows get the application as their event receiver before start runs, so anything
        // start triggers already has somewhere to go.
        windows.attach(application);
        application->start();
    });
}

bool windowsCanStart(std::string& whyNot)
{
    return ui::displayAvailable(whyNot);
}

}  // namespace velmora
