/*
 * Terminal forms of the main window, splash, dialogs, clipboard and link opener, all writing
 * through one ConsoleTerminal. The main view queues history rows and prints them newest first
 * ahead of its next countdown, draw, plan or general tip output, joins period, numbers and
 * countdown on the status line, and keeps one Box per plan tab that reprints itself whenever its
 * shown text changes.
 */
#include "shell/console/console_views.h"

#include "base/base64.h"
#include "shell/console/console_terminal.h"

namespace velmora {

ConsoleMainView::ConsoleMainView(ConsoleTerminal& terminal) : m_terminal(terminal) {}

void ConsoleMainView::updateStatus()
{
    std::string status = m_periodLabel;
    if (!m_numbers.empty()) {
        status += "  " + m_numbers;
    }
    if (!m_countdown.empty()) {
        // The gap before the countdown is dropped when nothing precedes it, so a countdown alone
        // starts the line.
        status += (status.empty() ? "" : "  ") + std::string("开奖剩余时间：") + m_countdown;
    }
    m_terminal.setStatus(status);
}

void ConsoleMainView::flushRows()
{
    std::vector<std::pair<std::string, std::string>> rows;
    // Rows are queued oldest first, so walking them in reverse prints the newest first; rows with
    // an empty period are skipped.
    for (auto row = m_pendingRows.rbegin(); row != m_pendingRows.rend(); ++row) {
        if (!row->first.empty()) {
            rows.push_back(*row);
        }
    }
    m_pendingRows.clear();
    if (rows.empty()) {
        return;
    }
    // One row prints as a new draw on one line; three rows print a header with the count 3 and
    // three indented lines.
    if (rows.size() == 1) {
        m_terminal.printLine("新开奖：" + rows[0].first + "  " + rows[0].second);
        return;
    }
    std::string block = "历史开奖（" + std::to_string(rows.size()) + "期，最新在前）：\n";
    for (const auto& [period, numbers] : rows) {
        block += "  " + period + "  " + numbers + "\n";
    }
    m_terminal.printLine(block);
}

void ConsoleMainView::setCountdownText(const std::string& text)
{
    flushRows();
    m_countdown = text;
    updateStatus();
}

void ConsoleMainView::addHistoryRow(const std::string& period, const std::string& numbers)
{
    m_pendingRows.emplace_back(period, numbers);
}

void ConsoleMainView::showCurrentDraw(const std::string& periodLabel, const std::string& numbers)
{
    flushRows();
    m_periodLabel = periodLabel;
    m_numbers = numbers;
    updateStatus();
}

void ConsoleMainView::setTitle(const std::string& text)
{
    m_terminal.printLine("== " + text + " ==");
}

void ConsoleMainView::setCountdownRunning(bool running)
{
    m_countdownRunning = running;
}

void ConsoleMainView::selectFormulaPeriodsIndex(int index)
{
    // Only 0 to 2 are kept, any other index meaning none; formulaPeriods then reports index 1 as 2
    // periods and none as 0.
    m_periodsIndex = index >= 0 && index < 3 ? index : -1;
}

void ConsoleMainView::setPeriodsPanelColor(std::uint32_t) {}

void ConsoleMainView::clearHistoryRows()
{
    m_pendingRows.clear();
}

void ConsoleMainView::openWebPage(const std::string& url)
{
    flushRows();
    if (!url.empty()) {
        m_terminal.printLine("网页：" + url);
    }
}

void ConsoleMainView::showAndActivate()
{
    flushRows();
    const std::string copy = planCount() > 1 ? "c 复制第一个计划（c2 复制第二个，依此类推）" : "c 复制计划";
    m_terminal.printLine("命令：1、2、3 设置公式期数，r 清理计划，" + copy + "，t 冠军遗漏统计，l 长期战绩，q 退出");
}

void ConsoleMainView::destroyWindow()
{
    flushRows();
    m_destroyed = true;
}

void ConsoleMainView::showCopyTip(const std::string& text)
{
    m_terminal.printLine(text);
}

void ConsoleMainView::showTip(const std::string& text)
{
    flushRows();
    m_terminal.printLine(text);
}

void ConsoleMainView::showUndoTip(const std::string&) {}

PlanBox& ConsoleMainView::insertPlanTab(int index, const std::string& name)
{
    // An index outside 0..planCount()-1 appends the tab at the end.
    const auto at = index >= 0 && index < planCount() ? m_planBoxes.begin() + index : m_planBoxes.end();
    return **m_planBoxes.insert(at, std::make_unique<Box>(*this, name));
}

void ConsoleMainView::removePlanTab(int index)
{
    if (index < 0 || index >= planCount()) {
        return;
    }
    m_planBoxes.erase(m_planBoxes.begin() + index);
    // Removing the shown last tab moves the shown index to the new last one; removing the only tab
    // leaves -1, so planText returns empty.
    if (m_shownPlan >= planCount()) {
        m_shownPlan = planCount() - 1;
    }
}

void ConsoleMainView::showPlanTab(int index)
{
    if (index >= 0 && index < planCount()) {
        m_shownPlan = index;
    }
}

std::string ConsoleMainView::planText()
{
    return m_shownPlan < 0 ? std::string() : m_planBoxes[static_cast<std::size_t>(m_shownPlan)]->text();
}

void ConsoleMainView::Box::setText(const std::string& text)
{
    m_text = text;
    print();
}

bool ConsoleMainView::Box::changeText(const PlanTextChange& change)
{
    if (!applyPlanTextChange(m_text, change)) {
        return false;
    }
    print();
    return true;
}

void ConsoleMainView::Box::print()
{
    std::string shown = "—— " + m_name + " ——\n" + m_text;
    if (!m_figures.empty()) {
        shown += "\n\n" + m_figures;
    }
    // An unchanged result is not printed again, so setText with the same text twice prints once.
    if (shown == m_printed) {
        return;
    }
    m_printed = shown;
    // Queued history rows print before the plan text.
    m_view.flushRows();
    m_view.m_terminal.printLine(shown);
}

bool ConsoleSplash::show(const std::string& statusText)
{
    if (m_open) {
        return false;
    }
    m_open = true;
    m_terminal.printLine(statusText);
    return true;
}

bool ConsoleSplash::close()
{
    const bool wasOpen = m_open;
    m_open = false;
    return wasOpen;
}

ConsoleDialogs::ConsoleDialogs(ConsoleTerminal& terminal, bool assumeYes, LineReader readLine)
    : m_terminal(terminal), m_assumeYes(assumeYes), m_readLine(std::move(readLine))
{
}

void ConsoleDialogs::showMessage(const std::string& text)
{
    m_terminal.printLine("信息：" + text);
}

bool ConsoleDialogs::confirm(const std::string& text)
{
    m_terminal.printLine("信息：" + text);
    if (m_assumeYes) {
        m_terminal.printLine("确定（--yes）");
        return true;
    }
    m_terminal.printLine("确定请输入 y，取消请输入 n：");
    // A missing reader counts as end of input, so the answer is Cancel.
    const std::optional<std::string> answer = m_readLine ? m_readLine() : std::nullopt;
    if (!answer) {
        m_terminal.printLine("没有输入，按取消处理");
        return false;
    }
    std::string word = *answer;
    // Trailing spaces and CRs and leading spaces are trimmed, so " y\r" counts as y.
    while (!word.empty() && (word.back() == ' ' || word.back() == '\r')) {
        word.pop_back();
    }
    while (!word.empty() && word.front() == ' ') {
        word.erase(word.begin());
    }
    return word == "y" || word == "Y" || word == "yes" || word == "确定";
}

bool ConsoleClipboard::setText(const std::string& text, std::string& whyNot)
{
    // Without a terminal the escape sequence would end up in the pipe or file, so copying is
    // refused with a reason.
    if (!m_terminal.interactive()) {
        whyNot = "标准输出不是终端，没有可用的剪贴板";
        return false;
    }
    // The text goes base64-encoded through sendControl, which adds no newline and leaves the
    // status line alone.
    m_terminal.sendControl("\033]52;c;" + base64Encode(text) + "\a");
    return true;
}

bool ConsoleUrlOpener::open(const std::string& url)
{
    m_terminal.printLine("链接：" + url);
    return true;
}

}  // namespace velmora
