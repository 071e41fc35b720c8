/*
 * Tests the shell's window event handlers (period switch, copy, clear plans and web-pane
 * navigation) on an application that ShellFixture starts with fake views, dialogs, clipboard, URL
 * opener and UI thread. WindowEventsTest notes how many plan texts the view had shown once
 * start-up finished, so each test checks only the rebuilds its own events caused. The settings
 * tests cover three cases: the file in the configuration folder for a fresh user, a file already
 * in the working folder, and a configuration folder that cannot be created.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "base/gbk.h"
#include "shell/app_settings.h"
#include "shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test starts the application in SetUp, so bodies begin on a shown window.
class WindowEventsTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // ASSERT stops the test on a failed start, before the baseline below is taken from a
        // half-built view.
        ASSERT_EQ(start(), std::nullopt);
        // Baseline: texts shown by start-up itself are left out of shownSinceStart.
        shownAtStart = view.box().texts.size();
    }
    // A fresh user's settings file: none was in the working folder.
    std::filesystem::path settingsFile() const { return settingsFileIn(configFolder); }
    // The plan texts shown since the start: one for each rebuild here.
    std::vector<std::string> shownSinceStart()
    {
        const auto& texts = view.box().texts;
        // Iterator arithmetic takes a signed difference, hence the cast of the stored count.
        return {texts.begin() + static_cast<std::ptrdiff_t>(shownAtStart), texts.end()};
    }

    std::size_t shownAtStart = 0;
};

TEST_F(WindowEventsTest, PeriodsSwitchWithoutAChangeDoesNothing)
{
    // Passing back the view's current choice is no change: nothing is rebuilt and no settings file
    // is created.
    application().onPeriodsSwitch(view.readFormulaPeriods());
    EXPECT_THAT(shownSinceStart(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(WindowEventsTest, PeriodsSwitchStoresTheChoiceAndRebuilds)
{
    view.selectFormulaPeriodsIndex(0);
    application().onPeriodsSwitch(view.readFormulaPeriods());

    EXPECT_EQ(context().session.periods(), 1);
    // The rebuilt plan uses the same 50-draw history as start-up, now replayed with one period.
    EXPECT_THAT(shownSinceStart(), ElementsAre(replayedPlanText(makeHistory(1000, 50), 1)));
    // The setting is written as GBK bytes with CR LF line ends, under the section and key shown.
    EXPECT_EQ(readFileBytes(settingsFile()), utf8ToGbk("[Velmora]\r\n公式期数=1\r\n").value());
    EXPECT_THAT(dialogs.messages, IsEmpty());

    // Repeating the choice now stored causes no second rebuild.
    application().onPeriodsSwitch(view.readFormulaPeriods());  // same choice again
    EXPECT_EQ(shownSinceStart().size(), 1u);
}

TEST_F(WindowEventsTest, PeriodsSwitchWithNoChoiceNeverRunsWithZeroPeriods)
{
    // Index -1 is no selection; the session keeps its start-up count of 3 instead of taking zero.
    view.selectFormulaPeriodsIndex(-1);
    application().onPeriodsSwitch(view.readFormulaPeriods());
    EXPECT_EQ(context().session.periods(), 3);
    EXPECT_THAT(shownSinceStart(), IsEmpty());
}

class UnwritableSettingsTest : public ShellFixture {
protected:
    // The user's configuration folder would have to be made inside a file.
    UnwritableSettingsTest()
    {
        // A plain file sits where a folder would be needed, so creating the configuration folder
        // beneath it fails.
        writeFileBytes(folder.path() / "not-a-folder", "x");
        configFolder = folder.path() / "not-a-folder" / "velmora";
    }
};

TEST_F(UnwritableSettingsTest, AFailedWriteIsToldOnceNamingTheFileAndTheChoiceHolds)
{
    ASSERT_EQ(start(), std::nullopt);

    // Three events that each would save settings; the tip check below expects one tip in all.
    application().onPeriodsSwitch(1);
    application().onAddPlan("冠军大小");
    application().onPeriodsSwitch(2);

    EXPECT_EQ(context().session.periods(), 2);
    // The failed saves do not stop the new tab from being added.
    EXPECT_EQ(view.tabNames(), (std::vector<std::string>{"冠军单双", "冠军大小"}));
    ASSERT_EQ(view.tips.size(), 1u);
    EXPECT_NE(view.tips[0].find(pathText(settingsFileIn(configFolder))), std::string::npos) << view.tips[0];
    EXPECT_NE(view.tips[0].find("设置无法保存到"), std::string::npos) << view.tips[0];
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(WindowEventsTest, AFreshUsersSettingsLiveInTheConfigurationFolder)
{
    // The fixture's program found no file in the working folder at start.
    EXPECT_EQ(context().settings.path(), settingsFileIn(configFolder));
}

class PortableSettingsTest : public ShellFixture {};

TEST_F(PortableSettingsTest, AFileInTheWorkingFolderIsReadAndWrittenThere)
{
    const auto portable = settingsFileIn(folder.path());
    writeFileBytes(portable, utf8ToGbk("[Velmora]\r\n公式期数=2\r\n").value());
    ASSERT_EQ(start(), std::nullopt);
    EXPECT_EQ(context().session.periods(), 2);

    application().onPeriodsSwitch(1);
    EXPECT_EQ(readFileBytes(portable), utf8ToGbk("[Velmora]\r\n公式期数=1\r\n").value());
    EXPECT_FALSE(std::filesystem::exists(settingsFileIn(configFolder)));
}

TEST_F(WindowEventsTest, CopyPutsThePlanTextOnTheClipboardAndPopsTheTip)
{
    application().onCopy();
    EXPECT_THAT(clipboard.texts, ElementsAre(replayedPlanText(makeHistory(1000, 50), 3)));
    EXPECT_THAT(view.copyTips, ElementsAre("已复制到剪辑版"));
}

TEST_F(WindowEventsTest, ACopyWithNowhereToGoSaysWhyInsteadOfConfirming)
{
    // Setting a refusal makes the fake clipboard decline; the handler shows that reason in a
    // dialog after its own prefix.
    clipboard.refusal = "标准输出不是终端，没有可用的剪贴板";
    application().onCopy();
    EXPECT_THAT(view.copyTips, IsEmpty());
    EXPECT_THAT(dialogs.messages, ElementsAre("无法复制：标准输出不是终端，没有可用的剪贴板"));
}

TEST_F(WindowEventsTest, ClearPlansRebuildsAndConfirms)
{
    application().onClearPlans();
    EXPECT_THAT(shownSinceStart(), ElementsAre(replayedPlanText(makeHistory(1000, 50), 3)));
    EXPECT_THAT(dialogs.messages, ElementsAre("清理成功！计划已经重新获取。"));
}

TEST_F(WindowEventsTest, LinksLeavingThePaneGoToTheBrowserOnlyForWebAddresses)
{
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://example.com/a?b=1&c=2", true},
        {"HTTPS://example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"calc.exe", false},
        {"http:/example.com", false},
        {"\" & rm -rf ~ & \"", false},
    };
    for (const auto& c : cases) {
        urlOpener.urls.clear();
        // Every case returns false, so the pane never follows the link; only the web-address cases
        // reach the opener, with the URL unchanged.
        EXPECT_FALSE(application().onWebNavigation(c.url)) << c.url;
        EXPECT_EQ(urlOpener.urls.size(), c.opened ? 1u : 0u) << c.url;
        if (c.opened) {
            EXPECT_EQ(urlOpener.urls[0], c.url);
        }
    }
}

class WebPaneDuringStartupTest : public ShellFixture {};

TEST_F(WebPaneDuringStartupTest, TheFirstPageLoadsInThePane)
{
    // The page opened during start-up navigates before the start completes.
    application().start();
    // Runs one queued UI task, which opens the first page before start-up has shown the window.
    ASSERT_TRUE(uiThread.runOne());  // connected: the page opens, the draws are on their way
    ASSERT_FALSE(view.webPages.empty());
    // The pane's own first page returns true, so the pane loads it and the browser is not
    // involved.
    EXPECT_TRUE(application().onWebNavigation(view.webPages.back()));
    EXPECT_THAT(urlOpener.urls, IsEmpty());
    uiThread.runPending();
    EXPECT_TRUE(view.shown);
}

}  // namespace
}  // namespace velmora::testing
