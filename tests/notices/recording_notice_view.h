#pragma once

#include <string>
#include <utility>
#include <vector>

#include "notices/notice_view.h"

namespace velmora::testing {

// A notification area without a desktop: keeps what it was told.
class RecordingNoticeView : public NoticeView {
public:
    void setEvents(NoticeViewEvents* value) override { events = value; }
    void setSettings(const NoticeSettings& value) override { settings.push_back(value); }
    void showIcon() override { iconShown = true; }
    void setTip(const std::string& text) override { tip = text; }
    void showMessage(NoticeKind kind, const std::string& title, const std::string& text) override
    {
        kinds.push_back(kind);
        messages.emplace_back(title, text);
    }
    void playDrawSound() override { ++sounds; }

    NoticeViewEvents* events = nullptr;
    std::vector<NoticeSettings> settings;  // each one the panel was given
    bool iconShown = false;
    std::string tip;
    std::vector<NoticeKind> kinds;                               // of each message
    std::vector<std::pair<std::string, std::string>> messages;  // title, text
    int sounds = 0;
};

}  // namespace velmora::testing
