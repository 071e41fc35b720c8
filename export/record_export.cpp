/*
 * Builds two export texts, the draw history as CSV and every plan's records, and writes them where
 * the user chooses. exportHistory and exportPlanRecords each ask chooseFile for a path, then hand
 * the text to write. write goes through writeExportFile and reports a failure itself. Only after a
 * successful write do they show a summary. The history summary also lists a velmora-backtest
 * command for each plan that has replayed draws, with arguments quoted by shellWord.
 */
#include "export/record_export.h"

#include <optional>

#include "base/file_replace.h"
#include "base/text_value.h"
#include "base/utf8.h"
#include "board/plan.h"
#include "board/plan_records_csv.h"
#include "engine/draw_csv.h"
#include "export/save_dialog.h"
#include "session/draw_session.h"
#include "shell/platform.h"

namespace velmora {

namespace {

constexpr const char* kLineEnd = "\r\n";

// A path as the user would type it in a shell.
std::string shellWord(const std::string& text)
{
    // Text with no space, tab, quote, backslash, dollar or backtick goes out as is; anything else
    // is single-quoted whole.
    if (text.find_first_of(" \t'\"\\$`") == std::string::npos) {
        return text;
    }
    std::string quoted = "'";
    for (char c : text) {
        // A single quote cannot stand inside single quotes, so each one closes the quoting, adds
        // an escaped quote and reopens: it's a becomes 'it'\''s a'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::optional<std::filesystem::path> chooseFile(SaveDialog* dialog, const std::string& caption,
                                                const std::string& suggestedName)
{
    if (dialog == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> chosen = dialog->chooseSaveFile(caption, suggestedName);
    // A cancelled dialog and an empty path both mean no export.
    if (!chosen || chosen->empty()) {
        return std::nullopt;
    }
    return utf8Path(*chosen);
}

bool write(UserDialogs& dialogs, const std::filesystem::path& path, const std::string& bytes)
{
    std::string whyNot;
    if (writeExportFile(path, bytes, whyNot)) {
        return true;
    }
    // The reason from writeExportFile is shown under the path, and returning false stops the
    // caller's summary.
    dialogs.showMessage("导出失败：" + pathText(path) + "\r\n" + whyNot);
    return false;
}

}  // namespace

std::string historyCsv(const std::vector<DrawRecord>& newestFirst)
{
    std::string text = std::string(kDrawCsvHeader) + kLineEnd;
    // Walking the newest-first vector backwards writes the oldest draw first; an empty history
    // gives the header line alone.
    for (auto draw = newestFirst.rbegin(); draw != newestFirst.rend(); ++draw) {
        text += drawCsvRecord(*draw);
        text += kLineEnd;
    }
    return text;
}

std::vector<const Plan*> plansOf(const DrawSession& session)
{
    std::vector<const Plan*> plans;
    // Session plans are numbered from 1 to planCount inclusive.
    for (int i = 1; i <= session.planCount(); ++i) {
        plans.push_back(&session.plan(i));
    }
    return plans;
}

std::string planRecordsCsv(const std::vector<const Plan*>& plans)
{
    std::string text = planRecordsHeader();
    for (const Plan* plan : plans) {
        appendPlanRecords(text, *plan);
    }
    return text;
}

std::size_t replayedDraws(const std::vector<DrawRecord>& newestFirst, const Plan& plan)
{
    if (plan.lines.empty()) {
        return 0;
    }
    const std::int64_t first = plan.lines.front().startPeriod;
    std::size_t count = 0;
    // Counts only the leading run of draws at or after the plan's first start period and stops at
    // the first older one: with start 105 and periods 108, 107, 106, 105, 104, the count is 4.
    while (count < newestFirst.size() && integerValue(newestFirst[count].period) >= first) {
        ++count;
    }
    return count;
}

bool writeExportFile(const std::filesystem::path& path, const std::string& bytes, std::string& whyNot)
{
    return replaceFileContents(path, bytes, whyNot, ".part");
}

void exportHistory(const DrawSession& session, UserDialogs& dialogs, SaveDialog* saveDialog)
{
    const std::vector<DrawRecord>& history = session.history();
    if (history.empty()) {
        dialogs.showMessage("还没有可导出的开奖记录。");
        return;
    }
    const auto path = chooseFile(saveDialog, "导出开奖历史",
                                 "开奖历史_" + history.back().period + "-" + history.front().period + ".csv");
    if (!path || !write(dialogs, *path, historyCsv(history))) {
        return;
    }
    std::string text = "已导出" + std::to_string(history.size()) + "期开奖记录：" + pathText(*path);
    // Plans added later start later: each has its own window.
    std::string commands;
    for (int i = 1; i <= session.planCount(); ++i) {
        const Plan& plan = session.plan(i);
        // A plan with no line, or whose first line starts after the newest draw, gets no command.
        if (const std::size_t replayed = replayedDraws(history, plan); replayed > 0) {
            commands += "\r\nvelmora-backtest --plan " + shellWord(plan.name) + " --periods "
                + std::to_string(plan.periods) + " --window " + std::to_string(replayed) + " "
                + shellWord(pathText(*path));
        }
    }
    if (!commands.empty()) {
        text += "\r\n用 velmora-backtest 重放可得到当前的计划：" + commands;
    }
    dialogs.showMessage(text);
}

void exportPlanRecords(const DrawSession& plans, UserDialogs& dialogs, SaveDialog* saveDialog)
{
    const std::vector<DrawRecord>& history = plans.history();
    // With no history, the suggested name has no period suffix.
    const std::string newest = history.empty() ? std::string() : "_" + history.front().period;
    const auto path = chooseFile(saveDialog, "导出计划记录", "计划记录" + newest + ".csv");
    if (!path || !write(dialogs, *path, planRecordsCsv(plansOf(plans)))) {
        return;
    }
    std::size_t lines = 0;
    // The line count is summed from the session's plans, not from the written text.
    for (int i = 1; i <= plans.planCount(); ++i) {
        lines += plans.plan(i).lines.size();
    }
    dialogs.showMessage("已导出" + std::to_string(plans.planCount()) + "个计划的" + std::to_string(lines)
                                         + "条记录：" + pathText(*path));
}

}  // namespace velmora
