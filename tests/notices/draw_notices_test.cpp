/*
 * Drives the whole program through a recording notice view to check the tray notices. Each check
 * covers one of three things: the three switches read from and written to the settings file, the
 * tray icon and its tip, or the messages and sounds that arrive with each draw. The fixture wires
 * the view in before start() runs. Its helpers let a test write the settings file before start,
 * list the titles of the messages shown, and count how many lines of the first plan have closed.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sstream>

#include "shell/app_settings.h"
#include "notices/draw_notices.h"
#include "recording_notice_view.h"
#include "shell/shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Outlives the program, which lets go of its view when it ends.
struct NoticeViewHolder {
    // This sits in a base listed before ShellFixture, so it is built before the program and
    // destroyed after it.
    RecordingNoticeView notices;
};

// The program with the real plans.
class DrawNoticesTest : public NoticeViewHolder, public ShellFixture {
protected:
    // The view must be set before start(), or the program would have no notice view to report to.
    DrawNoticesTest()
    {
        frontend.noticeView = &notices;
        useRealPlans();
    }

    // The user's settings file (there is none in the working folder).
    AppSettings settingsFile()
    {
        // The config folder may not exist yet, and writing the settings file there would fail
        // without it.
        std::filesystem::create_directories(configFolder);
        // Each call builds a new object over the file, so every test read sees what the program
        // has just written.
        return AppSettings(settingsFileIn(configFolder), "Velmora");
    }

    // ASSERT may only return from a void function, so start() is wrapped here; nullopt means the
    // program kept running.
    void startProgram() { ASSERT_EQ(start(), std::nullopt); }

    // Turns the comma-separated numbers of a draw into the space-separated form that a message
    // carries.
    static std::string spaced(std::string numbers)
    {
        std::replace(numbers.begin(), numbers.end(), ',', ' ');
        return numbers;
    }

    // The titles of the messages shown so far.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> result;
        for (const auto& [title, text] : notices.messages) {
            result.push_back(title);
        }
        return result;
    }

    // Counts the lines of plan 1 that are no longer waiting; tests compare the count before and
    // after each draw.
    int closedLines()
    {
        int closed = 0;
        for (const PlanLine& line : context().session.plan(1).lines) {
            closed += line.state == LineState::waiting ? 0 : 1;
        }
        return closed;
    }
};

TEST_F(DrawNoticesTest, SwitchesComeFromTheSettingsFileWithTheirDefaults)
{
    startProgram();
    ASSERT_FALSE(notices.settings.empty());
    // With no settings file, only the new-draw switch is on; the order is new draw, closed line,
    // sound.
    EXPECT_EQ(notices.settings.back(), (NoticeSettings{true, false, false}));
}

TEST_F(DrawNoticesTest, StoredSwitchesAreRead)
{
    ASSERT_TRUE(settingsFile().write(DrawNotices::kNewDrawKey, "0"));
    ASSERT_TRUE(settingsFile().write(DrawNotices::kLineClosedKey, "1"));
    ASSERT_TRUE(settingsFile().write(DrawNotices::kSoundKey, "1"));
    startProgram();
    EXPECT_EQ(notices.settings.back(), (NoticeSettings{false, true, true}));
}

TEST_F(DrawNoticesTest, ChangedSwitchesAreWrittenAndTakeEffect)
{
    startProgram();
    ASSERT_NE(notices.events, nullptr);
    notices.events->onNoticeSettingsChanged({false, true, false});

    // Only the switches that changed are written, so the untouched sound key falls back to "?".
    EXPECT_EQ(settingsFile().read(DrawNotices::kNewDrawKey, "?"), "0");
    EXPECT_EQ(settingsFile().read(DrawNotices::kLineClosedKey, "?"), "1");
    // Unchanged switches are not written.
    EXPECT_EQ(settingsFile().read(DrawNotices::kSoundKey, "?"), "?");

    drawArrives(1001);
    // With new-draw notices now off, the draw brings no message of its own.
    EXPECT_THAT(titles(), ::testing::Not(::testing::Contains("第1001期开奖")));
}

TEST_F(DrawNoticesTest, TheIconComesWithTheMainWindowAndItsTipFollowsTheDraws)
{
    application().start();
    // The icon waits for the main window, which appears only after the UI thread runs its queued
    // work.
    EXPECT_FALSE(notices.iconShown);
    uiThread.runPending();
    ASSERT_TRUE(view.shown);
    EXPECT_TRUE(notices.iconShown);
    EXPECT_EQ(notices.tip, "Velmora\n当前期号：1000");

    drawArrives(1001);

    EXPECT_EQ(notices.tip, "Velmora\n当前期号：1001");
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0].first, "第1001期开奖");
    EXPECT_EQ(notices.messages[0].second, spaced(makeDraw(1001).numbers));
    EXPECT_THAT(notices.kinds, ElementsAre(NoticeKind::newDraw));
    // Sound is off by default, so a new draw plays nothing.
    EXPECT_EQ(notices.sounds, 0);
}

TEST_F(DrawNoticesTest, NoIconWhenTheStartUpFails)
{
    // Without recent draws the start-up fails with 0, and the icon is never shown.
    server.recentDraws.reset();
    EXPECT_EQ(start(), 0);
    EXPECT_FALSE(notices.iconShown);
}

TEST_F(DrawNoticesTest, SkippedDrawsComeInOneMessage)
{
    startProgram();
    drawArrives(1003);
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0].first, "第1003期开奖");
    // From 1000 to 1003, the draws 1001 and 1002 were skipped, and the message names both as its
    // count of 2.
    EXPECT_EQ(notices.messages[0].second, spaced(makeDraw(1003).numbers) + "\n（连同之前漏开的2期）");
}

TEST_F(DrawNoticesTest, SoundFollowsItsSwitch)
{
    ASSERT_TRUE(settingsFile().write(DrawNotices::kNewDrawKey, "0"));
    ASSERT_TRUE(settingsFile().write(DrawNotices::kSoundKey, "1"));
    startProgram();
    drawArrives(1001);
    drawArrives(1002);
    // Sound follows its own switch: each draw plays once even though draw messages are off.
    EXPECT_EQ(notices.sounds, 2);
    EXPECT_THAT(notices.messages, IsEmpty());
}

TEST_F(DrawNoticesTest, ClosedLinesAreToldAsThePlanTextWritesThem)
{
    ASSERT_TRUE(settingsFile().write(DrawNotices::kNewDrawKey, "0"));
    ASSERT_TRUE(settingsFile().write(DrawNotices::kLineClosedKey, "1"));
    startProgram();

    int told = 0;
    for (long long period = 1001; period <= 1012; ++period) {
        const int closedBefore = closedLines();
        const std::size_t messagesBefore = notices.messages.size();
        drawArrives(period);
        const int closedNow = closedLines() - closedBefore;
        if (closedNow == 0) {
            EXPECT_EQ(notices.messages.size(), messagesBefore) << period;
            continue;
        }
        ASSERT_EQ(notices.messages.size(), messagesBefore + 1) << period;
        EXPECT_EQ(notices.messages.back().first, "计划开奖结果");
        EXPECT_EQ(notices.kinds.back(), NoticeKind::lineResults);
        std::istringstream lines(notices.messages.back().second);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            // Each line of the message must appear word for word, followed by CRLF, in the plan's
            // text box.
            EXPECT_NE(view.box().text.find(line + "\r\n"), std::string::npos) << line;
            EXPECT_TRUE(line.ends_with("期→中") || line.ends_with("期→无")) << line;
        }
        // One message per draw gives one line for each line of the plan that closed on that draw.
        EXPECT_EQ(count, closedNow) << period;
        told += count;
    }
    EXPECT_GT(told, 0);
}

TEST_F(DrawNoticesTest, LineMessagesAreOffUnlessSwitchedOn)
{
    startProgram();
    for (long long period = 1001; period <= 1006; ++period) {
        drawArrives(period);
    }
    EXPECT_THAT(titles(), ElementsAre("第1001期开奖", "第1002期开奖", "第1003期开奖", "第1004期开奖",
                                      "第1005期开奖", "第1006期开奖"));
}

// Only the draw message appears, because rebuilt plans report no closed lines.
TEST_F(DrawNoticesTest, ARebuiltRecordTellsNoLines)
{
    ASSERT_TRUE(settingsFile().write(DrawNotices::kLineClosedKey, "1"));
    startProgram();
    // Too many draws skipped to catch up one by one: the plans are rebuilt.
    drawArrives(1200);
    EXPECT_THAT(titles(), ElementsAre("第1200期开奖"));
}

}  // namespace
}  // namespace velmora::testing
