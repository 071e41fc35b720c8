/*
 * Tests the console shell parts writing to a string stream. The flag given to ConsoleTerminal says
 * whether the output is a terminal. As a terminal, the status line is rewritten in place with a
 * carriage return and an erase-line escape; otherwise each changed status is printed as a plain
 * line. The main view prints history, draws and plan texts, each only when it changes. Dialogs
 * read their answer through a supplied reader, the clipboard works only on a terminal, and the
 * splash shows its text once.
 */
#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "shell/console/console_terminal.h"
#include "shell/console/console_views.h"

namespace velmora::testing {
namespace {

TEST(ConsoleTerminal, RewritesTheStatusLineInPlaceOnATerminal)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, true);
    // The first status is written without a newline so that the next one can overwrite it.
    terminal.setStatus("当前期号：1  开奖剩余时间：00：02");
    terminal.setStatus("当前期号：1  开奖剩余时间：00：01");
    // Printing a line first clears the status, turns CRLF into LF and ends the line, then writes
    // the status again below it. That is why the repeated status just after prints nothing.
    terminal.printLine("信息：x\r\ny");
    terminal.setStatus("当前期号：1  开奖剩余时间：00：01");  // unchanged: nothing
    // finish ends the open status line with a newline.
    terminal.finish();
    EXPECT_EQ(out.str(),
              "当前期号：1  开奖剩余时间：00：02"
              "\r\033[K当前期号：1  开奖剩余时间：00：01"
              "\r\033[K信息：x\ny\n当前期号：1  开奖剩余时间：00：01"
              "\n");
}

TEST(ConsoleTerminal, PrintsPlainLinesWhenNotATerminal)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    terminal.setStatus("a");
    // The same status twice prints once; off a terminal, each new status gets its own line.
    terminal.setStatus("a");
    terminal.printLine("line");
    terminal.setStatus("b");
    terminal.finish();
    EXPECT_EQ(out.str(), "a\nline\nb\n");
}

TEST(ConsoleMainView, ShowsTheDrawTheHistoryAndEachNewPlanText)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    ConsoleMainView view(terminal);

    // Rows added before the current draw is shown are printed together, newest first, with their
    // count. A row added afterwards prints as a single 新开奖 line.
    view.addHistoryRow("2", "02,01");
    view.addHistoryRow("3", "03,01");
    view.showCurrentDraw("当前期号：3", "03,01");
    PlanBox& plan = view.addPlanTab("冠军单双");
    view.showPlanTab(0);
    plan.setText("line 1\r\nline 2");
    // The same text again prints nothing, but planText keeps the CRLF form.
    plan.setText("line 1\r\nline 2");
    view.addHistoryRow("4", "04,01");
    // The countdown is appended to the current-draw line.
    view.setCountdownText("04：59");

    EXPECT_EQ(out.str(),
              "历史开奖（2期，最新在前）：\n  3  03,01\n  2  02,01\n"
              "当前期号：3  03,01\n"
              "—— 冠军单双 ——\nline 1\nline 2\n"
              "新开奖：4  04,01\n"
              "当前期号：3  03,01  开奖剩余时间：04：59\n");
    EXPECT_EQ(view.planText(), "line 1\r\nline 2");
}

TEST(ConsoleMainView, PrintsEachPlanUnderItsNameWithItsFiguresAfterTheText)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    ConsoleMainView view(terminal);
    PlanBox& first = view.addPlanTab("冠军单双");
    PlanBox& second = view.addPlanTab("前5独胆");
    view.showPlanTab(1);

    // Figures go after the text, separated by a blank line. Setting the same text and figures
    // again prints nothing, while new figures reprint the plan even if its text is the same.
    first.setFiguresText("随机中奖率　87.5%\r\n计划只是随机选择。");
    first.setText("a\r\nb");
    second.setText("c");
    first.setText("a\r\nb");  // unchanged: not printed again
    first.setFiguresText("随机中奖率　87.5%\r\n计划只是随机选择。");
    first.setText("a\r\nb");
    second.setFiguresText("随机中奖率　50%");
    second.setText("c");  // same text, new figures: printed again

    EXPECT_EQ(out.str(),
              "—— 冠军单双 ——\na\nb\n\n随机中奖率　87.5%\n计划只是随机选择。\n"
              "—— 前5独胆 ——\nc\n"
              "—— 前5独胆 ——\nc\n\n随机中奖率　50%\n");
    EXPECT_EQ(view.planText(), "c");
    // With tab 1 removed, planText reads the only tab left.
    view.removePlanTab(1);
    EXPECT_EQ(view.planCount(), 1);
    EXPECT_EQ(view.planText(), "a\r\nb");
}

TEST(ConsoleMainView, AChangedPlanPrintsItsWholeTextAsASetOneWould)
{
    std::ostringstream changedOut;
    std::ostringstream setOut;
    ConsoleTerminal changedTerminal(changedOut, false);
    ConsoleTerminal setTerminal(setOut, false);
    ConsoleMainView changedView(changedTerminal);
    ConsoleMainView setView(setTerminal);
    PlanBox& changed = changedView.addPlanTab("冠军单双");
    PlanBox& set = setView.addPlanTab("冠军单双");
    changedView.showPlanTab(0);

    changed.setText("1 等开\r\n\r\n总计1");
    set.setText("1 等开\r\n\r\n总计1");
    // The open line closes and the next opens; then the oldest line goes.
    EXPECT_TRUE(changed.changeText(PlanTextChange {0, 3, "1 中\r\n2 等开\r\n\r\n总计2"}));
    set.setText("1 中\r\n2 等开\r\n\r\n总计2");
    // Drops "1 中" from the top and replaces the last three lines, leaving 2 无, 3 等开, a blank line
    // and 总计2.
    EXPECT_TRUE(changed.changeText(PlanTextChange {1, 3, "2 无\r\n3 等开\r\n\r\n总计2"}));
    set.setText("2 无\r\n3 等开\r\n\r\n总计2");
    EXPECT_TRUE(changed.changeText(PlanTextChange {0, 1, "总计2"}));  // nothing changed: not printed again
    // Only four lines exist, so replacing nine is refused.
    EXPECT_FALSE(changed.changeText(PlanTextChange {0, 9, "x"}));  // more lines than there are

    // Each change must print exactly what setting the whole text would have printed.
    EXPECT_EQ(changedOut.str(), setOut.str());
    EXPECT_EQ(changedView.planText(), "2 无\r\n3 等开\r\n\r\n总计2");
}

TEST(ConsoleMainView, KeepsThePeriodsChoiceLikeTheList)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    ConsoleMainView view(terminal);
    // No period is chosen at first. Index 1 gives 2, and an index past the list resets the choice
    // to 0.
    EXPECT_EQ(view.formulaPeriods(), 0);
    view.selectFormulaPeriodsIndex(1);
    EXPECT_EQ(view.formulaPeriods(), 2);
    view.selectFormulaPeriodsIndex(3);
    EXPECT_EQ(view.formulaPeriods(), 0) << "an index outside the list selects nothing";
}

TEST(ConsoleDialogs, UpdatePromptIsAnsweredOnStandardInput)
{
    const struct {
        std::optional<std::string> answer;
        bool ok;
    } cases[] = {
        {"y", true}, {" yes \r", true}, {"确定", true}, {"n", false}, {"", false}, {std::nullopt, false},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        ConsoleTerminal terminal(out, false);
        ConsoleDialogs dialogs(terminal, false, [&] { return c.answer; });
        EXPECT_EQ(dialogs.confirm("Velmora已经更新至1.2\r\n点击确定立即更新"), c.ok) << c.answer.value_or("EOF");
        // rfind at position 0 checks that the output starts with the prompt, prefixed with 信息： and
        // with CRLF turned into LF.
        EXPECT_EQ(out.str().rfind("信息：Velmora已经更新至1.2\n点击确定立即更新\n", 0), 0u);
    }
}

TEST(ConsoleDialogs, AssumeYesNeverReadsInput)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    bool asked = false;
    ConsoleDialogs dialogs(terminal, true, [&] {
        asked = true;
        return std::optional<std::string>("n");
    });
    // With assume-yes set, confirm returns true and the reader is never called.
    EXPECT_TRUE(dialogs.confirm("?"));
    EXPECT_FALSE(asked);
    dialogs.showMessage("获取网络开奖数据失败！");
    EXPECT_NE(out.str().find("信息：获取网络开奖数据失败！\n"), std::string::npos);
}

TEST(ConsoleClipboard, SendsTheTextToTheTerminalsClipboard)
{
    std::ostringstream out;
    // The clipboard needs the terminal flag set.
    ConsoleTerminal terminal(out, true);
    ConsoleClipboard clipboard(terminal);
    std::string whyNot;
    ASSERT_TRUE(clipboard.setText("1期 冠军单双【单】 等开\r\n", whyNot));
    // OSC 52 with the base64 of the UTF-8 bytes, ended by BEL.
    EXPECT_EQ(out.str(), "\033]52;c;MeacnyDlhqDlhpvljZXlj4zjgJDljZXjgJEg562J5byADQo=\a");
}

TEST(ConsoleClipboard, SaysWhyWithoutATerminal)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    ConsoleClipboard clipboard(terminal);
    std::string whyNot;
    // Off a terminal, the clipboard fails with a reason and writes nothing.
    EXPECT_FALSE(clipboard.setText("x", whyNot));
    EXPECT_NE(whyNot.find("不是终端"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

TEST(ConsoleSplash, ASecondShowChangesNothing)
{
    std::ostringstream out;
    ConsoleTerminal terminal(out, false);
    ConsoleSplash splash(terminal);
    // close before any show returns false. Only the first show prints and returns true, and a
    // later close returns true.
    EXPECT_FALSE(splash.close());
    EXPECT_TRUE(splash.show("正在连接服务器……"));
    EXPECT_FALSE(splash.show("other"));
    EXPECT_TRUE(splash.close());
    EXPECT_EQ(out.str(), "正在连接服务器……\n");
}

}  // namespace
}  // namespace velmora::testing
