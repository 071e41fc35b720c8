/*
 * Checks Application's start-up against the fixture's fake server and recording view. The tests
 * cover the order of the calls it makes, the history and plan it builds, and how it ends when the
 * connection, the history load or the server's data fails. start() returns nullopt when the main
 * window is up and 0 when the start-up destroyed it. The call log is compared after folding runs
 * of history rows into one entry. A parameterised suite checks which stored periods values select
 * 1 to 3 periods and which fall back to the default of 3.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "base/gbk.h"
#include "shell/app_settings.h"
#include "shell/update_handoff.h"
#include "shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class StartupTest : public ShellFixture {};

// The log with each run of history rows folded into one entry.
std::vector<std::string> withRowsFolded(const std::vector<std::string>& entries)
{
    std::vector<std::string> folded;
    int rows = 0;
    for (const std::string& entry : entries) {
        if (entry.starts_with("view.addHistoryRow")) {
            ++rows;
            continue;
        }
        // A non-row entry closes the current run; for example, 50 row entries then box.setText
        // become "50 × view.addHistoryRow" followed by box.setText.
        if (rows > 0) {
            folded.push_back(std::to_string(rows) + " × view.addHistoryRow");
            rows = 0;
        }
        folded.push_back(entry);
    }
    // A run at the very end has no following entry to close it.
    if (rows > 0) {
        folded.push_back(std::to_string(rows) + " × view.addHistoryRow");
    }
    return folded;
}

TEST_F(StartupTest, RunsTheStepsInOrderAndShowsTheWindow)
{
    EXPECT_EQ(start(), std::nullopt);

    // ElementsAre needs the exact sequence, so any call added, dropped or reordered on the view,
    // splash, server or box fails here; periods index 2 is the third choice, 3 periods.
    EXPECT_THAT(withRowsFolded(log.entries),
                ElementsAre("view.selectFormulaPeriodsIndex 2", "splash.show 正在连接服务器……", "view.setTitle Velmora",
                            "view.setPeriodsPanelColor 16777215", "view.clearHistoryRows",
                            std::string("server.connect ") + kPrimaryUrl, "view.addPlanTab 冠军单双",
                            "view.showPlanTab 0", std::string("view.openWebPage ") + kAdvertUrl,
                            "server.queryNewestDraw", "server.loadRecentDraws 50",
                            "view.showCurrentDraw 当前期号：1000 " + makeDraw(1000).numbers,
                            "50 × view.addHistoryRow", "box.setText 冠军单双", "view.setCountdownRunning true",
                            "splash.close", "view.showAndActivate"));
    // The plan is the built-in one, rebuilt over the history with 3 periods.
    EXPECT_EQ(view.box().text, replayedPlanText(makeHistory(1000, 50), 3));
    EXPECT_EQ(server.softwareNumbers, std::vector<std::int32_t>{1112});
    EXPECT_TRUE(application().startupComplete());
    EXPECT_FALSE(splash.open);
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(StartupTest, HistoryListShowsTheNewestDrawOnTop)
{
    ASSERT_EQ(start(), std::nullopt);

    ASSERT_EQ(view.historyRows.size(), 50u);
    EXPECT_EQ(view.historyRows.front().first, "1000");
    // Draws 1000 down to 951, newest first in both the list and the session history.
    EXPECT_EQ(view.historyRows.back().first, "951");
    EXPECT_EQ(history().front().period, "1000");
    EXPECT_EQ(history().size(), 50u);
}

TEST_F(StartupTest, AShorterHistoryListsOnlyTheDrawsThereAre)
{
    // 48 draws from 1000 reach down to 953.
    server.recentDraws = makeHistory(1000, 48);
    ASSERT_EQ(start(), std::nullopt);

    ASSERT_EQ(view.historyRows.size(), 48u);
    EXPECT_EQ(view.historyRows.back().first, "953");
    EXPECT_EQ(history().size(), 48u);
}

TEST_F(StartupTest, AServerWithoutDrawsEndsTheStartUp)
{
    // An empty list that is still present, unlike reset() below; the load succeeds, so only the
    // general failure message shows.
    server.recentDraws = std::vector<DrawRecord>{};
    EXPECT_EQ(start(), 0);
    EXPECT_THAT(dialogs.messages, ElementsAre("获取网络开奖数据失败！"));
    EXPECT_FALSE(view.shown);
}

TEST_F(StartupTest, FallsBackWhenThePrimaryEndpointFails)
{
    // With the primary refused, the fallback URL is tried next and the start goes on.
    server.connectAnswers[kPrimaryUrl] = false;
    EXPECT_EQ(start(), std::nullopt);
    EXPECT_THAT(server.connectedUrls, ElementsAre(kPrimaryUrl, kFallbackUrl));
    EXPECT_TRUE(view.shown);
}

TEST_F(StartupTest, BothEndpointsFailingEndsWithTheServerErrorText)
{
    server.connectAnswers[kPrimaryUrl] = false;
    server.connectAnswers[kFallbackUrl] = false;
    // The message shown is the server's last error text as it stands.
    server.lastErrorText = "初始化连接服务器失败！：服务器访问失败! 错误代码：9999";

    EXPECT_EQ(start(), 0);

    EXPECT_THAT(dialogs.messages, ElementsAre("初始化连接服务器失败！：服务器访问失败! 错误代码：9999"));
    EXPECT_FALSE(splash.open);
    EXPECT_TRUE(view.destroyed);
    EXPECT_FALSE(view.shown);
    EXPECT_FALSE(view.countdownRunning);
    // Ending at the connection step means no plan tab is added and no history load is made.
    EXPECT_TRUE(view.tabs.empty()) << "no plan was set up";
    EXPECT_THAT(server.recentDrawCounts, IsEmpty());
    // The splash closes before the message box shows.
    const auto close = std::find(log.entries.begin(), log.entries.end(), "splash.close");
    const auto message = std::find_if(log.entries.begin(), log.entries.end(),
                                      [](const std::string& e) { return e.starts_with("dialogs.showMessage"); });
    // Iterator order stands for log order; a missing entry would be end(), which fails the check.
    EXPECT_LT(close, message);
}

TEST_F(StartupTest, FailedHistoryLoadShowsBothMessagesAndEnds)
{
    // reset() makes the history load itself fail, unlike an empty list.
    server.recentDraws.reset();
    server.lastErrorText = "获取最新开奖数据失败!服务器访问失败! 错误代码：9999";

    EXPECT_EQ(start(), 0);

    // The load-failure message carrying the server's text comes first, then the general failure
    // message.
    EXPECT_THAT(dialogs.messages,
                ElementsAre("查询最近开奖数据失败！获取最新开奖数据失败!服务器访问失败! 错误代码：9999",
                            "获取网络开奖数据失败！"));
    EXPECT_FALSE(splash.open);
    EXPECT_TRUE(view.destroyed);
    EXPECT_FALSE(view.shown);
    EXPECT_FALSE(view.countdownRunning);
    EXPECT_FALSE(application().startupComplete());
    // No setText ever reached the box.
    EXPECT_THAT(view.box().texts, IsEmpty()) << "the plan was never built";
}

TEST_F(StartupTest, FirstPollFindingNothingLeavesThePeriodLabelBare)
{
    // No newest draw at start: the label gets only its prefix and no numbers.
    server.newestDraw.reset();
    ASSERT_EQ(start(), std::nullopt);
    EXPECT_EQ(view.currentPeriodLabel, "当前期号：");
    EXPECT_EQ(view.currentNumbers, "");
    EXPECT_TRUE(view.shown);
}

TEST_F(StartupTest, UnknownPlanStillStarts)
{
    // A plan name the catalogue doesn't know still lets the window show.
    adjustEnvironment = [](AppEnvironment& environment) { environment.chosenPlans = {"不是计划"}; };
    EXPECT_EQ(start(), std::nullopt);
    EXPECT_TRUE(view.shown);
}

TEST_F(StartupTest, DeletesAStaleUpdaterBeforeStarting)
{
    // The updater's name in the working folder, which is also the program folder here.
    const auto stale = folder.path() / utf8Path(updaterFileName());
    writeFileBytes(stale, "old updater");
    ASSERT_TRUE(std::filesystem::exists(stale));

    ASSERT_EQ(start(), std::nullopt);

    EXPECT_FALSE(std::filesystem::exists(stale));
    // The path stays in the context even after the file is deleted.
    EXPECT_EQ(context().updaterPath, stale);
}

struct StoredPeriods {
    std::optional<std::string> stored;  // none: no settings file
    // The number of periods the start should select.
    int periods;
};

class StoredPeriodsTest : public ShellFixture, public ::testing::WithParamInterface<StoredPeriods> {};

TEST_P(StoredPeriodsTest, SelectsTheStoredChoiceOrTheDefault)
{
    // The settings file in the working folder, written only for cases with a stored value.
    const auto settingsFile = settingsFileIn(folder.path());
    if (GetParam().stored) {
        ASSERT_TRUE(AppSettings(settingsFile, "Velmora").write("公式期数", *GetParam().stored));
    }

    ASSERT_EQ(start(), std::nullopt);

    EXPECT_EQ(context().session.periods(), GetParam().periods);
    // The index is periods − 1, so 3 periods selects index 2.
    EXPECT_EQ(view.periodsIndex, GetParam().periods - 1);
    EXPECT_EQ(view.readFormulaPeriods(), GetParam().periods);
    EXPECT_EQ(view.box().text, replayedPlanText(makeHistory(1000, 50), GetParam().periods));
    // A file in the working folder is the one used; without one, the user's.
    EXPECT_EQ(context().settings.path(), GetParam().stored ? settingsFile : settingsFileIn(configFolder));
    // Reading never creates the file.
    EXPECT_EQ(std::filesystem::exists(settingsFile), GetParam().stored.has_value());
}

// Only "1", "2" and "3" are taken; empty, 0, 7, letters and negatives fall back to 3, as a missing
// file does.
INSTANTIATE_TEST_SUITE_P(Settings, StoredPeriodsTest,
                         ::testing::Values(StoredPeriods{std::nullopt, 3}, StoredPeriods{"1", 1},
                                           StoredPeriods{"2", 2}, StoredPeriods{"3", 3}, StoredPeriods{"", 3},
                                           StoredPeriods{"0", 3}, StoredPeriods{"7", 3},
                                           StoredPeriods{"abc", 3}, StoredPeriods{"-2", 3}),
                         [](const auto& info) {
                             // Names each case for gtest: NoFile, StoredEmpty, or Stored_ with
                             // each non-alphanumeric character replaced by an underscore, so "-2"
                             // gives Stored__2.
                             const auto& stored = info.param.stored;
                             if (!stored) {
                                 return std::string("NoFile");
                             }
                             std::string name = "Stored_";
                             for (char c : *stored) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             // An empty value would give the bare "Stored_", so it gets its own
                             // name.
                             return stored->empty() ? std::string("StoredEmpty") : name;
                         });

}  // namespace
}  // namespace velmora::testing
