/*
 * Turns the session's poll results into notification-area output. readSettings loads three
 * switches from the settings store and hands them to the view; started sets the tip and shows the
 * icon; drawsTaken updates the tip and builds the new-draw message, sound and closed-line message
 * as the switches allow; onNoticeSettingsChanged writes back only the switches that changed. The
 * object is the view's event receiver for its whole lifetime.
 */
#include "notices/draw_notices.h"

#include <utility>

#include "base/settings_store.h"
#include "base/text_value.h"
#include "board/plan_render.h"
#include "session/draw_session.h"

namespace velmora {

namespace {

// More closed lines than this in one message are counted, not listed.
constexpr std::size_t kListedLines = 6;

bool readSwitch(const SettingsStore& settings, const char* key, bool byDefault)
{
    // The default is passed as "1" or "0" text; any stored value whose integer value is nonzero
    // counts as on.
    const std::string value = settings.read(key, byDefault ? "1" : "0");
    return integerValue(value) != 0;
}

// The line as the plan text writes it.
std::string lineText(const ClosedLine& closed)
{
    Plan single;
    single.name = closed.planName;
    single.lineForm = closed.lineForm;
    single.periods = closed.periods;
    single.lines.push_back(closed.line);
    std::string text = renderPlan(single);
    // Keeps only the rendered plan's first line; with no CRLF, find gives npos and min clamps it
    // to the size, so nothing is erased.
    text.erase(std::min(text.find("\r\n"), text.size()));
    return text;
}

std::string spacedNumbers(std::string numbers)
{
    // Commas become spaces, so "3,7,1" shows as "3 7 1".
    for (char& c : numbers) {
        if (c == ',') {
            c = ' ';
        }
    }
    return numbers;
}

}  // namespace

const char* const DrawNotices::kNewDrawKey = "开奖通知";
const char* const DrawNotices::kLineClosedKey = "计划通知";
const char* const DrawNotices::kSoundKey = "开奖提示音";

DrawNotices::DrawNotices(NoticeView& view, std::string softwareName, SettingsStore& settings)
    : m_view(view), m_softwareName(std::move(softwareName)), m_store(settings)
{
    m_view.setEvents(this);
}

DrawNotices::~DrawNotices()
{
    // Cleared so the view keeps no pointer to this object once it is destroyed.
    m_view.setEvents(nullptr);
}

void DrawNotices::readSettings()
{
    const NoticeSettings defaults;
    m_settings.newDraw = readSwitch(m_store, kNewDrawKey, defaults.newDraw);
    m_settings.lineClosed = readSwitch(m_store, kLineClosedKey, defaults.lineClosed);
    m_settings.sound = readSwitch(m_store, kSoundKey, defaults.sound);
    m_view.setSettings(m_settings);
}

void DrawNotices::started(const std::string& currentPeriod)
{
    setTip(currentPeriod);
    m_view.showIcon();
}

void DrawNotices::setTip(const std::string& period)
{
    m_view.setTip(period.empty() ? m_softwareName : m_softwareName + "\n当前期号：" + period);
}

void DrawNotices::drawsTaken(const DrawRecord& shown, const SessionChange& change)
{
    const std::vector<DrawRecord>& added = change.added;
    setTip(shown.period);
    // The shown draw counts as new only when it is the newest one added; a poll that added nothing
    // gives neither message nor sound.
    const bool shownIsNew = !added.empty() && added.back().period == shown.period;
    if (shownIsNew && m_settings.newDraw) {
        std::string text = spacedNumbers(shown.numbers);
        // With three draws added, the note counts the 2 earlier ones.
        if (added.size() > 1) {
            text += "\n（连同之前漏开的" + std::to_string(added.size() - 1) + "期）";
        }
        m_view.showMessage(NoticeKind::newDraw, "第" + shown.period + "期开奖", text);
    }
    if (shownIsNew && m_settings.sound) {
        m_view.playDrawSound();
    }
    if (m_settings.lineClosed) {
        std::vector<std::string> lines;
        for (const ClosedLine& closed : change.closedLines) {
            lines.push_back(lineText(closed));
        }
        if (!lines.empty()) {
            std::string text;
            // With 8 closed lines, the first 6 are listed and a last line gives the total 8.
            for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
                text += (i == 0 ? "" : "\n") + lines[i];
            }
            if (lines.size() > kListedLines) {
                text += "\n……共" + std::to_string(lines.size()) + "条";
            }
            m_view.showMessage(NoticeKind::lineResults, "计划开奖结果", text);
        }
    }
}

void DrawNotices::onNoticeSettingsChanged(const NoticeSettings& settings)
{
    // Compares against m_settings before it is replaced, so only changed switches are written;
    // assigning first would write nothing.
    const auto store = [this](const char* key, bool was, bool now) {
        if (was != now) {
            m_store.write(key, now ? "1" : "0");
        }
    };
    store(kNewDrawKey, m_settings.newDraw, settings.newDraw);
    store(kLineClosedKey, m_settings.lineClosed, settings.lineClosed);
    store(kSoundKey, m_settings.sound, settings.sound);
    m_settings = settings;
}

}  // namespace velmora
