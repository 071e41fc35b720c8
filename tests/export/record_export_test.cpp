/*
 * Tests the record exports. historyCsv writes draws oldest first under a fixed header,
 * planRecordsCsv writes one CSV row per plan line, and writeExportFile either replaces a file
 * whole or reports why it could not. The application's export commands are driven through a
 * RecordingSaveDialog. ExportTest puts that dialog into the shell fixture's frontend before the
 * program starts. ExportRoundTripTest then runs each replay command named in the export message
 * through the built velmora-backtest program and compares the outputs with the texts the window's
 * tabs show.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <optional>
#include <sstream>

#include "board/plan.h"
#include "engine/draw_csv.h"
#include "shell/app_settings.h"
#include "export/record_export.h"
#include "recording_save_dialog.h"
#include "shell/shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(HistoryCsv, IsAHistoryFileOldestFirst)
{
    // The quote in the tag checks that quoting survives the round trip back through readDrawCsv.
    DrawRecord quoted = makeDraw(1002);
    quoted.tag = "pk\"10";
    // The input runs newest first, and the expected text reverses it, so 1001 is written before
    // 1002.
    const std::vector<DrawRecord> newestFirst{quoted, makeDraw(1001)};

    const std::string text = historyCsv(newestFirst);

    // Rows end in CRLF, and each row is exactly drawCsvRecord of its draw.
    EXPECT_EQ(text, "tag,period,draw_time,numbers,seed_base\r\n" + drawCsvRecord(makeDraw(1001)) + "\r\n"
                        + drawCsvRecord(quoted) + "\r\n");
    std::istringstream in(text);
    const DrawCsvContent read = readDrawCsv(in);
    EXPECT_TRUE(read.headerOk);
    EXPECT_THAT(read.problems, IsEmpty());
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].draw, makeDraw(1001));
    EXPECT_EQ(read.rows[1].draw, quoted);
    // An empty history still gives the header line.
    EXPECT_EQ(historyCsv({}), "tag,period,draw_time,numbers,seed_base\r\n");
}

// Builds one plan line; `checked` is left empty for lines still waiting, and such lines are
// written with an empty last field.
PlanLine line(std::int64_t start, std::int64_t end, const char* prediction, LineState state,
              std::optional<std::int64_t> checked)
{
    PlanLine result;
    result.startPeriod = start;
    result.endPeriod = end;
    result.prediction = prediction;
    result.state = state;
    result.checkedPeriod = checked;
    return result;
}

TEST(PlanRecordsCsv, WritesEveryLineOfEveryPlan)
{
    Plan first;
    first.name = "冠军单双";
    first.periods = 3;
    first.lines = {line(1001, 1003, "单", LineState::hit, 1002), line(1003, 1005, "双", LineState::missed, 1005),
                   line(1006, 1008, "单", LineState::waiting, std::nullopt)};
    Plan second;
    second.name = "前2名,5*5注";
    second.periods = 1;
    // The comma in the name and the quotes in the prediction force quoting: each field is wrapped
    // in quotes and each inner quote is doubled, as the last expected row shows.
    second.lines = {line(1001, 1001, "01,02 \"3\"", LineState::waiting, std::nullopt)};
    EXPECT_EQ(planRecordsCsv({&first, &second}), "plan,periods,start,end,prediction,state,checked\r\n"
                                     "冠军单双,3,1001,1003,单,hit,1002\r\n"
                                     "冠军单双,3,1003,1005,双,missed,1005\r\n"
                                     "冠军单双,3,1006,1008,单,waiting,\r\n"
                                     "\"前2名,5*5注\",1,1001,1001,\"01,02 \"\"3\"\"\",waiting,\r\n");
    EXPECT_EQ(planRecordsCsv({}), "plan,periods,start,end,prediction,state,checked\r\n");
}

// The file first holds "old", so a successful write must replace it whole.
TEST(WriteExportFile, ReplacesTheFileWholeOrSaysWhyNot)
{
    TempDir folder;
    const auto path = folder.path() / "out.csv";
    writeFileBytes(path, "old");
    std::string why;

    EXPECT_TRUE(writeExportFile(path, "new", why));
    EXPECT_EQ(readFileBytes(path), "new");

    // The parent folder does not exist, so the write fails and `why` is filled in. The folder
    // still holds only out.csv afterwards, so the failed write leaves no stray file.
    EXPECT_FALSE(writeExportFile(folder.path() / "missing" / "out.csv", "x", why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Outlives the program, which reads its seams until it ends.
struct SaveDialogHolder {
    RecordingSaveDialog saveDialog;
};

// Bases are constructed in the order listed, so the dialog exists before ShellFixture and is
// destroyed after it.
class ExportTest : public SaveDialogHolder, public ShellFixture {
protected:
    // The pointer is set before any test calls start, so the program has the dialog from its
    // start.
    ExportTest() { frontend.saveDialog = &saveDialog; }

    void startProgram() { ASSERT_EQ(start(), std::nullopt); }

    // The non-ASCII name with a space, made through utf8Path, checks that such paths reach the
    // file.
    std::filesystem::path target() const { return folder.path() / utf8Path("导出 文件.csv"); }
};

TEST_F(ExportTest, HistoryGoesWhereTheDialogSays)
{
    startProgram();
    // chooseSaveFile returns this answer as the chosen path.
    saveDialog.answer = pathText(target());

    application().onExportHistory();

    EXPECT_THAT(saveDialog.captions, ElementsAre("导出开奖历史"));
    // The suggested name carries the first and last periods of the 50 draws exported, 951 and
    // 1000.
    EXPECT_THAT(saveDialog.suggestedNames, ElementsAre("开奖历史_951-1000.csv"));
    EXPECT_EQ(readFileBytes(target()), historyCsv(history()));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Only the start of the message is fixed, because more text follows the path.
    EXPECT_THAT(dialogs.messages[0], StartsWith("已导出50期开奖记录：" + pathText(target())));
}

// `answer` is never set, so the dialog returns nothing. Both exports still ask, hence two
// captions, but neither writes a file or shows a message.
TEST_F(ExportTest, CancelledDialogWritesNothing)
{
    startProgram();
    application().onExportHistory();
    application().onExportPlans();
    EXPECT_EQ(saveDialog.captions.size(), 2u);
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(target()));
}

TEST_F(ExportTest, AFailedWriteIsTold)
{
    startProgram();
    // The "missing" folder is never made, so writing to this path fails.
    const auto unwritable = folder.path() / "missing" / "history.csv";
    saveDialog.answer = pathText(unwritable);

    application().onExportHistory();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_THAT(dialogs.messages[0], StartsWith("导出失败：" + pathText(unwritable) + "\r\n"));
}

TEST_F(ExportTest, AFrontEndWithoutASaveDialogExportsNothing)
{
    // Cleared before start, this overrides the constructor's pointer, and both exports then do
    // nothing, not even show a message.
    frontend.saveDialog = nullptr;
    startProgram();
    application().onExportHistory();
    application().onExportPlans();
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

// The program with the real plans: an exported history replayed by
// velmora-backtest, with the command the export names, gives the plan text
// the window shows.
class ExportRoundTripTest : public ExportTest {
protected:
    ExportRoundTripTest() { useRealPlans(); }

    // Exports the history and runs the replay commands its message names, one
    // for each plan: their outputs, in order.
    std::vector<std::string> replayExport()
    {
        // Messages are cleared so that the one message checked comes from this export.
        saveDialog.answer = pathText(target());
        dialogs.messages.clear();
        application().onExportHistory();
        EXPECT_EQ(dialogs.messages.size(), 1u);
        std::vector<std::string> outputs;
        if (dialogs.messages.empty()) {
            return outputs;
        }
        // Only message lines that start with this prefix are commands. The prefix is swapped for
        // the path in VELMORA_BACKTEST_PROGRAM, and the rest of the line is kept as arguments.
        const std::string program = "velmora-backtest ";
        std::istringstream lines(dialogs.messages.back());
        for (std::string line; std::getline(lines, line);) {
            // Message lines end in CRLF, and getline strips only the '\n'.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.starts_with(program)) {
                continue;
            }
            const std::string command = std::string(VELMORA_BACKTEST_PROGRAM) + " " + line.substr(program.size());
            std::string output;
            // popen runs the command through the shell, and its output is read in 4096-byte chunks
            // until fread returns 0. If popen fails, an empty output is still pushed, so the count
            // of outputs still matches the commands.
            if (FILE* pipe = ::popen(command.c_str(), "r")) {
                char chunk[4096];
                for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
                    output.append(chunk, got);
                }
                EXPECT_EQ(::pclose(pipe), 0) << command;
            }
            outputs.push_back(output);
        }
        return outputs;
    }

    // Collects one text per tab, in tab order, to line up with one replay per plan.
    std::vector<std::string> shownTexts()
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < view.tabs.size(); ++i) {
            texts.push_back(view.box(static_cast<int>(i)).text);
        }
        return texts;
    }
};

TEST_F(ExportRoundTripTest, TheReplayGivesThePlanTextShown)
{
    startProgram();
    EXPECT_EQ(replayExport(), shownTexts());

    drawArrives(1001);
    drawArrives(1003);
    EXPECT_EQ(replayExport(), shownTexts());

    // Two periods, rebuilt over the newest 50 of 53 draws, then one more.
    view.selectFormulaPeriodsIndex(1);
    // The period count switches to the value at index 1, which the replay command below shows as
    // 2.
    application().onPeriodsSwitch(view.readFormulaPeriods());
    drawArrives(1004);
    EXPECT_EQ(replayExport(), shownTexts());
    // The rebuild covers 50 draws and one more arrives after it, which gives the window of 51.
    EXPECT_THAT(dialogs.messages.back(), HasSubstr("--periods 2 --window 51 "));
}

// The first plan sees its 50 start draws plus 1001 to 1003, a window of 53. 冠军大小, added after
// 1002, sees 50 draws plus 1003, a window of 51.
TEST_F(ExportRoundTripTest, APlanAddedLaterIsReplayedOverItsOwnDraws)
{
    startProgram();
    drawArrives(1001);
    drawArrives(1002);
    application().onAddPlan("冠军大小");
    ASSERT_EQ(view.tabs.size(), 2u);
    drawArrives(1003);

    const std::vector<std::string> replayed = replayExport();

    EXPECT_EQ(replayed, shownTexts());
    EXPECT_THAT(dialogs.messages.back(), HasSubstr("--plan 冠军单双 --periods 3 --window 53 "));
    EXPECT_THAT(dialogs.messages.back(), HasSubstr("--plan 冠军大小 --periods 3 --window 51 "));
}

TEST_F(ExportRoundTripTest, PlanRecordsHoldEveryLine)
{
    startProgram();
    drawArrives(1001);
    saveDialog.answer = pathText(target());

    application().onExportPlans();

    const std::string text = readFileBytes(target());
    EXPECT_EQ(text, planRecordsCsv(plansOf(context().session)));
    const Plan& plan = context().session.plan(1);
    // The file has one row per line of the plan plus the header row.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::ptrdiff_t(plan.lines.size()) + 1);
    // The suggested name carries the newest period, 1001.
    EXPECT_THAT(saveDialog.suggestedNames, ElementsAre("计划记录_1001.csv"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "已导出1个计划的" + std::to_string(plan.lines.size()) + "条记录：" + pathText(target()));
}

}  // namespace
}  // namespace velmora::testing
