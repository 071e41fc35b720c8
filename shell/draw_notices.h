#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "board/plan.h"
#include "engine/draw_record.h"
#include "shell/notice_view.h"

namespace velmora {

class PlanService;

// The notification-area notices: the icon's tip with the current period, a
// message for each new draw, a message when plan lines close (hit or
// missed), and the new-draw sound; each switched by the user and kept in the
// settings file. The per-line messages and the sound start switched off.
class DrawNotices : public NoticeViewEvents {
public:
    DrawNotices(NoticeView& view, std::string softwareName);
    ~DrawNotices() override;
    DrawNotices(const DrawNotices&) = delete;
    DrawNotices& operator=(const DrawNotices&) = delete;

    // Reads the switches from the settings file's section of the software and
    // hands them to the panel; changes are written back there.
    void readSettings(const std::filesystem::path& settingsFile);
    // The main window is up: the icon, with the current period in its tip.
    void started(const std::string& currentPeriod);

    // Around the plans taking the draws of one poll. Before: remembers each
    // plan's open line. After: shown is the draw now shown; added the draws
    // that went into the history, oldest first; rebuilt whether the plans
    // were rebuilt instead of taking them one by one (no line messages then:
    // the record was replaced, not extended).
    void beforeDraws(const PlanService& plans);
    void afterDraws(const PlanService& plans, const DrawRecord& shown, const std::vector<DrawRecord>& added,
                    bool rebuilt);

    void onNoticeSettingsChanged(const NoticeSettings& settings) override;
    const NoticeSettings& settings() const { return m_settings; }

    // The keys in the settings file.
    static const char* const kNewDrawKey;
    static const char* const kLineClosedKey;
    static const char* const kSoundKey;

private:
    struct PlanMark {
        std::string name;
        std::size_t lineCount = 0;
        std::optional<PlanLine> open;
    };

    void setTip(const std::string& period);
    std::vector<std::string> closedLines(const PlanService& plans) const;

    NoticeView& m_view;
    std::string m_softwareName;
    std::filesystem::path m_settingsFile;
    NoticeSettings m_settings;
    std::vector<PlanMark> m_marks;
};

}  // namespace velmora
