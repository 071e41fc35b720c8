#pragma once

#include <string>

#include "engine/draw_record.h"
#include "notices/notice_view.h"

namespace velmora {

class SettingsStore;
struct SessionChange;

// The notification-area notices: the icon's tip with the current period, a
// message for each new draw, a message when plan lines close (hit or
// missed), and the new-draw sound; each switched by the user and kept in the
// settings file. The per-line messages and the sound start switched off.
class DrawNotices : public NoticeViewEvents {
public:
    DrawNotices(NoticeView& view, std::string softwareName, SettingsStore& settings);
    ~DrawNotices() override;
    DrawNotices(const DrawNotices&) = delete;
    DrawNotices& operator=(const DrawNotices&) = delete;

    // Reads the switches from the settings and hands them to the panel;
    // changes are written back there.
    void readSettings();
    // The main window is up: the icon, with the current period in its tip.
    void started(const std::string& currentPeriod);

    // The plans have taken the draws of one poll: shown is the draw now
    // shown, change what the session took (the draws added, oldest first, and
    // the lines that closed).
    void drawsTaken(const DrawRecord& shown, const SessionChange& change);

    void onNoticeSettingsChanged(const NoticeSettings& settings) override;
    const NoticeSettings& settings() const { return m_settings; }

    // The keys in the settings file.
    static const char* const kNewDrawKey;
    static const char* const kLineClosedKey;
    static const char* const kSoundKey;

private:
    void setTip(const std::string& period);

    NoticeView& m_view;
    std::string m_softwareName;
    SettingsStore& m_store;
    NoticeSettings m_settings;
};

}  // namespace velmora
