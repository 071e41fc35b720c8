#pragma once

#include <functional>
#include <memory>

namespace velmora {
class Clipboard;
class MainView;
class MainWindowEvents;
class NoticeView;
class RecordView;
class SaveDialog;
class SplashController;
class TrendView;
class UiThread;
class UrlOpener;
class UserDialogs;
}  // namespace velmora

namespace velmora::ui {

// The windows as the program sees them. They exist from before the start
// function runs until runWindowed returns.
class WindowParts {
public:
    virtual ~WindowParts() = default;
    virtual MainView& view() = 0;
    virtual SplashController& splash() = 0;
    virtual UserDialogs& dialogs() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual UrlOpener& urlOpener() = 0;
    virtual UiThread& uiThread() = 0;
    // The trend window, the notification-area icon, the save dialog and the
    // record window.
    virtual TrendView& trendView() = 0;
    virtual NoticeView& noticeView() = 0;
    virtual SaveDialog& saveDialog() = 0;
    virtual RecordView& recordView() = 0;
    // Routes the main window's events to `events`, which is kept alive until
    // the event loop has ended and is released before the windows go.
    virtual void attach(std::shared_ptr<MainWindowEvents> events) = 0;
};

// Builds the program on the windows and sets its start-up going (the main
// window stays hidden until the program shows it).
using WindowedStart = std::function<void(WindowParts& parts)>;

struct WindowedOptions {
    // Lets the toolkit's and the web engine's diagnostics through to
    // standard error; otherwise only the program's own messages appear.
    bool verbose = false;
    // Runs when the window platform cannot start after all (the toolkit
    // would abort next); it may replace the process with another program.
    std::function<void()> onNoPlatform;
};

// The entry of the window program: prepares the web engine, creates the
// application, the main window and the adapters, calls start, then runs the
// event loop until the main window is gone (closed by the user or destroyed
// by the program) or the user closes the splash. Returns the exit code.
//
//   return velmora::ui::runWindowed(argc, argv, options, [&](velmora::ui::WindowParts& w) {
//       auto app = std::make_shared<Application>(Frontend{w.view(), w.splash(), w.dialogs(), w.clipboard(),
//                                                         w.urlOpener(), launcher, clock, w.uiThread(),
//                                                         &w.trendView(), &w.noticeView(), &w.saveDialog(),
//                                                         &w.recordView()});
//       w.attach(app);
//       app->start();
//   });
int runWindowed(int argc, char** argv, const WindowedOptions& options, const WindowedStart& start);

}  // namespace velmora::ui
