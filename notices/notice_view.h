#pragma once

#include <string>

namespace velmora {

// Which notices the user wants; kept in the settings file.
struct NoticeSettings {
    bool newDraw = true;      // a message for each new draw
    bool lineClosed = false;  // a message when a plan's open line closes, hit or missed
    bool sound = false;       // a short sound with each new draw, where the front-end can play one

    bool operator==(const NoticeSettings&) const = default;
};

// What a message tells; a new message replaces the last one of its kind
// where the desktop can.
enum class NoticeKind {
    newDraw,      // the draw just made
    lineResults,  // plan lines closed by the draws
};

// What the notices' settings panel reports to the logic.
class NoticeViewEvents {
public:
    virtual ~NoticeViewEvents() = default;
    // The user changed a setting in the panel; settings holds all of them.
    virtual void onNoticeSettingsChanged(const NoticeSettings& settings) = 0;
};

// The notification-area icon, the messages, and the small panel that
// switches them. A desktop with neither a notification service nor a
// notification area takes every call and shows nothing.
class NoticeView {
public:
    virtual ~NoticeView() = default;
    // Where the panel's changes go; nullptr drops them.
    virtual void setEvents(NoticeViewEvents* events) = 0;
    // What the settings panel shows.
    virtual void setSettings(const NoticeSettings& settings) = 0;
    // Puts the icon in the notification area.
    virtual void showIcon() = 0;
    // The icon's tip.
    virtual void setTip(const std::string& text) = 0;
    virtual void showMessage(NoticeKind kind, const std::string& title, const std::string& text) = 0;
    // The short new-draw sound.
    virtual void playDrawSound() = 0;
};

}  // namespace velmora
