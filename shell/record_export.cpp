/*
 * Exports the draw history and the plans' records as CSV files. The user picks the file through
 * the save dialog, and the bytes are written through the file-replace helper with a ".part"
 * suffix. The outcome is reported in a message box. After a history export, the message also lists
 * one velmora-backtest command for each plan whose lines fall inside the exported draws, so the
 * current plans can be reproduced from the file.
 */
#include "shell/record_export.h"

#include <optional>

#include "base/file_replace.h"
#include "base/text_value.h"
#include "board/plan.h"
#include "board/plan_records_csv.h"
#include "engine/draw_csv.h"
#include "shell/app_context.h"
#include "shell/app_settings.h"
#include "shell/plan_service.h"
#include "shell/platform.h"
#include "shell/save_dialog.h"

namespace velmora {

namespace {

// CRLF ends both the CSV lines and the lines of the messages.
constexpr const char* kLineEnd = "\r\n";

// A path as the user would type it in a shell.
std::string shellWord(const std::string& text)
{
    // Text without spaces, tabs, quotes, backslashes, dollars or backticks passes unchanged.
    if (text.find_first_of(" \t'\"\\$`") == std::string::npos) {
        return text;
    }
    std::string quoted = "'";
    for (char c : text) {
        // Inside single quotes, each ' becomes '\'' (close, escaped quote, reopen), so it's
        // becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::optional<std::filesystem::path> chooseFile(AppContext& context, const std::string& caption,
                                                const std::string& suggestedName)
{
    SaveDialog* dialog = context.frontend.saveDialog;
    // Without a save dialog the export is skipped silently, with no message.
    if (dialog == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> chosen = dialog->chooseSaveFile(caption, suggestedName);
    // A cancelled dialog and an empty file name both skip the export.
    if (!chosen || chosen->empty()) {
        return std::nullopt;
    }
    return utf8Path(*chosen);
}

bool write(AppContext& context, const std::filesystem::path& path, const std::string& bytes)
{
    std::string whyNot;
    if (writeExportFile(path, bytes, whyNot)) {
        return true;
    }
    context.frontend.dialogs.showMessage("导出失败：" + pathText(path) + "\r\n" + whyNot);
    return false;
}

}  // namespace

// The history is held newest first, but the file is written oldest first, and every record, the
// last one included, ends in CRLF.
std::string historyCsv(const std::vector<DrawRecord>& newestFirst)
{
    std::string text = std::string(kDrawCsvHeader) + kLineEnd;
    for (auto draw = newestFirst.rbegin(); draw != newestFirst.rend(); ++draw) {
        text += drawCsvRecord(*draw);
        text += kLineEnd;
    }
    return text;
}

std::string planRecordsCsv(const PlanService& plans)
{
    std::string text = planRecordsHeader();
    // Plan indices are 1-based, as the plan service defines them.
    for (int i = 1; i <= plans.planCount(); ++i) {
        appendPlanRecords(text, plans.plan(i));
    }
    return text;
}

// Counts the leading draws of the newest-first history whose period is no older than the start
// period of the plan's first line. For periods 105, 104, 103, 102 and a first line starting at
// 103, the count is 3. A plan with no lines gives 0.
std::size_t replayedDraws(const std::vector<DrawRecord>& newestFirst, const Plan& plan)
{
    if (plan.lines.empty()) {
        return 0;
    }
    const std::int64_t first = plan.lines.front().startPeriod;
    std::size_t count = 0;
    while (count < newestFirst.size() && integerValue(newestFirst[count].period) >= first) {
        ++count;
    }
    return count;
}

bool writeExportFile(const std::filesystem::path& path, const std::string& bytes, std::string& whyNot)
{
    return replaceFileContents(path, bytes, whyNot, ".part");
}

void exportHistory(AppContext& context)
{
    const std::vector<DrawRecord>& history = context.drawHistory;
    if (history.empty()) {
        context.frontend.dialogs.showMessage("还没有可导出的开奖记录。");
        return;
    }
    const auto path = chooseFile(context, "导出开奖历史",
                                 "开奖历史_" + history.back().period + "-" + history.front().period + ".csv");
    if (!path || !write(context, *path, historyCsv(history))) {
        return;
    }
    std::string text = "已导出" + std::to_string(history.size()) + "期开奖记录：" + pathText(*path);
    // Plans added later start later: each has its own window.
    std::string commands;
    const PlanService& plans = *context.planManager;
    for (int i = 1; i <= plans.planCount(); ++i) {
        const Plan& plan = plans.plan(i);
        // A plan that no exported draw reaches gets no command.
        if (const std::size_t replayed = replayedDraws(history, plan); replayed > 0) {
            commands += "\r\nvelmora-backtest --plan " + shellWord(plan.name) + " --periods "
                + std::to_string(plan.periods) + " --window " + std::to_string(replayed) + " "
                + shellWord(pathText(*path));
        }
    }
    if (!commands.empty()) {
        text += "\r\n用 velmora-backtest 重放可得到当前的计划：" + commands;
    }
    context.frontend.dialogs.showMessage(text);
}

void exportPlanRecords(AppContext& context)
{
    const PlanService& plans = *context.planManager;
    // The newest period is added to the suggested name only when there is any history.
    const std::string newest = context.drawHistory.empty() ? std::string() : "_" + context.drawHistory.front().period;
    const auto path = chooseFile(context, "导出计划记录", "计划记录" + newest + ".csv");
    if (!path || !write(context, *path, planRecordsCsv(plans))) {
        return;
    }
    std::size_t lines = 0;
    for (int i = 1; i <= plans.planCount(); ++i) {
        lines += plans.plan(i).lines.size();
    }
    context.frontend.dialogs.showMessage("已导出" + std::to_string(plans.planCount()) + "个计划的" + std::to_string(lines)
                                         + "条记录：" + pathText(*path));
}

}  // namespace velmora
