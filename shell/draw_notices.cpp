/*
 * Implements the notification-area notices: switches read from the settings file and written back
 * when changed, the icon tip, and the messages after each poll. beforeDraws snapshots each plan's
 * name, line count and open (waiting) line into m_marks. afterDraws uses that snapshot through
 * closedLines to list the lines that closed during the poll, then clears it. The two calls must
 * therefore bracket the plan changes, in that order. The object registers itself as the view's
 * event receiver for as long as it lives.
 */
#include "shell/draw_notices.h"

#include <utility>

#include "base/text_value.h"
#include "board/plan_render.h"
#include "shell/app_settings.h"
#include "shell/plan_service.h"

namespace velmora {

namespace {

// More closed lines than this in one message are counted, not listed.
constexpr std::size_t kListedLines = 6;

bool readSwitch(const AppSettings& settings, const char* key, bool byDefault)
{
    // The default is passed as the text "1" or "0", so a missing key reads back as the default;
    // any value whose integer is nonzero counts as on.
    const std::string value = settings.read(key, byDefault ? "1" : "0");
    return integerValue(value) != 0;
}

// The line as the plan text writes it.
std::string lineText(const Plan& plan, const PlanLine& line)
{
    // A one-line copy of the plan is rendered so the line gets exactly the text it has in the full
    // plan.
    Plan single;
    single.name = plan.name;
    single.lineForm = plan.lineForm;
    single.periods = plan.periods;
    single.lines.push_back(line);
    std::string text = renderPlan(single);
    // find gives npos when there is no CRLF; min clamps that to the size, so erase then removes
    // nothing and the whole text is kept.
    text.erase(std::min(text.find("\r\n"), text.size()));
    return text;
}

std::string spacedNumbers(std::string numbers)
{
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

DrawNotices::DrawNotices(NoticeView& view, std::string softwareName)
    : m_view(view), m_softwareName(std::move(softwareName))
{
    // The view calls back into this object, so the destructor clears the receiver before the
    // object goes away.
    m_view.setEvents(this);
}

DrawNotices::~DrawNotices()
{
    m_view.setEvents(nullptr);
}

void DrawNotices::readSettings(const std::filesystem::path& settingsFile)
{
    m_settingsFile = settingsFile;
    const AppSettings settings(m_settingsFile, m_softwareName);
    const NoticeSettings defaults;
    m_settings.newDraw = readSwitch(settings, kNewDrawKey, defaults.newDraw);
    m_settings.lineClosed = readSwitch(settings, kLineClosedKey, defaults.lineClosed);
    m_settings.sound = readSwitch(settings, kSoundKey, defaults.sound);
    m_view.setSettings(m_settings);
}

void DrawNotices::started(const std::string& currentPeriod)
{
    setTip(currentPeriod);
    m_view.showIcon();
}

void DrawNotices::setTip(const std::string& period)
{
    // Without a period the tip is the software name alone.
    m_view.setTip(period.empty() ? m_softwareName : m_softwareName + "\n当前期号：" + period);
}

void DrawNotices::beforeDraws(const PlanService& plans)
{
    // Marks are cleared even with line notices off, so closedLines then finds none and never
    // compares against a snapshot from an earlier poll.
    m_marks.clear();
    if (!m_settings.lineClosed) {
        return;
    }
    // Plans are numbered from 1 here; the mark for plan i lands at index i-1.
    for (int i = 1; i <= plans.planCount(); ++i) {
        const Plan& plan = plans.plan(i);
        PlanMark mark;
        mark.name = plan.name;
        mark.lineCount = plan.lines.size();
        // Only a last line that is still waiting is remembered as open; earlier lines are taken as
        // already closed.
        if (!plan.lines.empty() && plan.lines.back().state == LineState::waiting) {
            mark.open = plan.lines.back();
        }
        m_marks.push_back(std::move(mark));
    }
}

void DrawNotices::afterDraws(const PlanService& plans, const DrawRecord& shown, const std::vector<DrawRecord>& added,
                             bool rebuilt)
{
    setTip(shown.period);
    // The shown draw is new only when it is the last one added; for example, two skipped draws
    // plus the shown one give added a size of 3, and the message says 2 missed draws came with it.
    const bool shownIsNew = !added.empty() && added.back().period == shown.period;
    if (shownIsNew && m_settings.newDraw) {
        std::string text = spacedNumbers(shown.numbers);
        if (added.size() > 1) {
            text += "\n（连同之前漏开的" + std::to_string(added.size() - 1) + "期）";
        }
        m_view.showMessage(NoticeKind::newDraw, "第" + shown.period + "期开奖", text);
    }
    if (shownIsNew && m_settings.sound) {
        m_view.playDrawSound();
    }
    // After a rebuild the marks no longer describe the record, so no line messages are sent.
    if (!rebuilt && m_settings.lineClosed) {
        const std::vector<std::string> lines = closedLines(plans);
        if (!lines.empty()) {
            std::string text;
            // At most kListedLines (6) lines are listed; with 9 closed lines the first 6 appear,
            // followed by a total of 9.
            for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
                text += (i == 0 ? "" : "\n") + lines[i];
            }
            if (lines.size() > kListedLines) {
                text += "\n……共" + std::to_string(lines.size()) + "条";
            }
            m_view.showMessage(NoticeKind::lineResults, "计划开奖结果", text);
        }
    }
    // The snapshot belongs to this one poll and is dropped.
    m_marks.clear();
}

std::vector<std::string> DrawNotices::closedLines(const PlanService& plans) const
{
    std::vector<std::string> texts;
    const int count = plans.planCount();
    // Plans added since beforeDraws have no mark and are skipped; a name that differs means
    // another plan now sits at that position, so it is skipped too.
    for (int i = 1; i <= count && static_cast<std::size_t>(i) <= m_marks.size(); ++i) {
        const Plan& plan = plans.plan(i);
        const PlanMark& mark = m_marks[static_cast<std::size_t>(i - 1)];
        if (plan.name != mark.name) {
            continue;
        }
        // The lines from the one open before: it and any opened since may
        // have closed.
        std::size_t first = mark.lineCount;
        // The open line is searched for from the end by its start, end and prediction, and
        // checking starts there; with no match, first stays at the size and nothing is listed for
        // this plan. Without an open line, only the lines past the old count are checked.
        if (mark.open) {
            first = plan.lines.size();
            for (std::size_t k = plan.lines.size(); k > 0; --k) {
                const PlanLine& line = plan.lines[k - 1];
                if (line.startPeriod == mark.open->startPeriod && line.endPeriod == mark.open->endPeriod
                    && line.prediction == mark.open->prediction) {
                    first = k - 1;
                    break;
                }
            }
        }
        for (std::size_t k = first; k < plan.lines.size(); ++k) {
            // Any state other than waiting counts as closed, whether hit or missed.
            if (plan.lines[k].state != LineState::waiting) {
                texts.push_back(lineText(plan, plan.lines[k]));
            }
        }
    }
    return texts;
}

void DrawNotices::onNoticeSettingsChanged(const NoticeSettings& settings)
{
    // Only the switches that changed are written; the new settings are kept in memory either way.
    const AppSettings file(m_settingsFile, m_softwareName);
    const auto store = [&file](const char* key, bool was, bool now) {
        // A failed write leaves the choice in force for this run.
        if (was != now) {
            file.write(key, now ? "1" : "0");
        }
    };
    store(kNewDrawKey, m_settings.newDraw, settings.newDraw);
    store(kLineClosedKey, m_settings.lineClosed, settings.lineClosed);
    store(kSoundKey, m_settings.sound, settings.sound);
    m_settings = settings;
}

}  // namespace velmora
