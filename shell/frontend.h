#pragma once

namespace velmora {

class MainView;
class SplashController;
class UserDialogs;
class Clipboard;
class UrlOpener;
class ProcessLauncher;
class Clock;
class UiThread;
class TrendView;
class NoticeView;
class SaveDialog;
class RecordView;

// What a front-end (the Qt windows or the console) hands to the application:
// its implementations of the seams. The front-end owns them and keeps them
// alive for as long as the Application runs.
struct Frontend {
    MainView& mainView;
    SplashController& splash;
    UserDialogs& dialogs;
    Clipboard& clipboard;
    UrlOpener& urlOpener;
    ProcessLauncher& launcher;
    const Clock& clock;
    // Where the draw feed's outcomes come back.
    UiThread& uiThread;
    // Seams a front-end may lack: the trend view, the notification area, the
    // save dialog of the exports and the long-term record.
    TrendView* trendView = nullptr;
    NoticeView* noticeView = nullptr;
    SaveDialog* saveDialog = nullptr;
    RecordView* recordView = nullptr;
};

}  // namespace velmora
