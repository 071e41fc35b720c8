/*
 * Tests the update check in two layers. First come isNewerVersion and versionNumber on their own.
 * Then comes the start-up's reaction when the fake server offers a version against the build's
 * 1.15. A version not read as newer lets the start go on with no prompt. A newer one closes the
 * splash; once confirmed, the start-up writes updaterBytes to the updater file in the program
 * folder, starts it with five fixed arguments plus the program's own, and ends with 0. Write and
 * start failures become messages, and an installation that does not update itself only shows a
 * message and goes on.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "shell/app_identity.h"
#include "shell/app_settings.h"
#include "shell/update_handoff.h"
#include "shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(VersionCompare, ReadsVersionsAsSinglePrecisionDecimals)
{
    // Each version is read as a float and compared with the build's 1.15.
    const struct {
        const char* newest;
        bool newer;
    } cases[] = {
        {"1.2", true},   {"1.16", true},  {"2", true},    {" 1.2", true}, {"1.2beta", true},
        {"1.15", false}, {"1.150", false}, {"1.100", false}, {"1.1", false}, {"", false},
        {"abc", false},  {"-3", false},    {"inf", false},   {"nan", false},
    };
    // "1.16" beats 1.15; "1.150" and "1.100" read as 1.15 and 1.1, so neither does; leading spaces
    // and trailing text still read, so "1.2beta" counts as 1.2.
    for (const auto& c : cases) {
        EXPECT_EQ(isNewerVersion(c.newest, "1.15"), c.newer) << c.newest;
    }
    // Trailing zeros drop, so 1.100 is 1.1; an unreadable string gives 0.
    EXPECT_FLOAT_EQ(versionNumber("1.100"), 1.1f);
    EXPECT_FLOAT_EQ(versionNumber("x"), 0.0f);
}

class UpdateTest : public ShellFixture {
protected:
    // Sets the version the fake server reports at connect.
    void offer(const std::string& version) { server.appInfo.version = version; }
    // The same path the start-up deletes when it finds a stale updater.
    std::filesystem::path updaterFile() const { return folder.path() / utf8Path(updaterFileName()); }
};

class NoUpdateTest : public UpdateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoUpdateTest, SameOlderOrUnreadableVersionGoesOnWithoutAPrompt)
{
    offer(GetParam());
    EXPECT_EQ(start(), std::nullopt);
    EXPECT_THAT(dialogs.confirmations, IsEmpty());
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_THAT(launcher.starts, IsEmpty());
    EXPECT_TRUE(view.shown);
}

// Equal, lower and unreadable versions alike; "1.100" reads as 1.1, below 1.15.
INSTANTIATE_TEST_SUITE_P(Versions, NoUpdateTest, ::testing::Values("1.15", "1.100", "", "1.0", "abc"));

TEST_F(UpdateTest, RefusedUpdateEndsTheProgram)
{
    offer("1.2");
    // Refused: nothing is written or started, and the history is never loaded.
    dialogs.confirmAnswer = false;

    EXPECT_EQ(start(), 0);

    EXPECT_THAT(dialogs.confirmations, ElementsAre("Velmora已经更新至1.2\r\n点击确定立即更新"));
    EXPECT_THAT(launcher.starts, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(updaterFile()));
    EXPECT_FALSE(view.shown);
    EXPECT_TRUE(view.destroyed);
    EXPECT_THAT(server.recentDrawCounts, IsEmpty());
    // The splash is gone before the prompt.
    const auto close = std::find(log.entries.begin(), log.entries.end(), "splash.close");
    const auto prompt = std::find_if(log.entries.begin(), log.entries.end(),
                                     [](const std::string& e) { return e.starts_with("dialogs.confirm"); });
    EXPECT_LT(close, prompt);
}

TEST_F(UpdateTest, AcceptedUpdateWritesAndStartsTheUpdaterThenEnds)
{
    offer("1.2");
    // A URL with a query and a space, expected to reach the updater unchanged as one argument.
    server.appInfo.proupurl = "http://127.0.0.1:19200/update?file=new version";

    EXPECT_EQ(start(), 0);

    EXPECT_EQ(readFileBytes(updaterFile()), std::string(updaterBytes.begin(), updaterBytes.end()));
#ifndef _WIN32
    // Off Windows, the written file must be executable by its owner.
    const auto perms = std::filesystem::status(updaterFile()).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
#endif
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].program, pathText(updaterFile()));
    // The program name, the current version, the offered version, the update URL, then this
    // build's executable name with the platform suffix.
    EXPECT_THAT(launcher.starts[0].arguments,
                ElementsAre("Velmora", "1.15", "1.2", "http://127.0.0.1:19200/update?file=new version",
                            AppIdentity::thisBuild().exeBaseName + executableSuffix()));
    EXPECT_FALSE(view.shown);
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(UpdateTest, TheProgramsOwnArgumentsFollowTheFive)
{
    offer("1.2");
    server.appInfo.proupurl = "http://127.0.0.1:19200/update/velmora";
    // Appended after the five, in their order.
    programArguments = {"--console", "--yes"};

    EXPECT_EQ(start(), 0);

    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_THAT(launcher.starts[0].arguments,
                ElementsAre("Velmora", "1.15", "1.2", "http://127.0.0.1:19200/update/velmora",
                            AppIdentity::thisBuild().exeBaseName + executableSuffix(), "--console", "--yes"));
}

TEST_F(UpdateTest, BuildWithoutAnUpdaterSaysSoAndEnds)
{
    offer("1.2");
    // With no updater bytes there is nothing to write, so a message carrying the update URL
    // replaces the confirmation.
    updaterBytes.clear();

    EXPECT_EQ(start(), 0);

    EXPECT_THAT(dialogs.confirmations, IsEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].starts_with("Velmora已经更新至1.2\r\n"));
    EXPECT_NE(dialogs.messages[0].find("http://127.0.0.1:19200/update"), std::string::npos);
    EXPECT_THAT(launcher.starts, IsEmpty());
    EXPECT_FALSE(view.shown);
}

TEST_F(UpdateTest, FailedStartIsReportedAndStillEnds)
{
    offer("1.2");
    // The launcher reports failure; the program still ends with 0.
    launcher.succeed = false;

    EXPECT_EQ(start(), 0);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "更新器无法启动：" + pathText(updaterFile()));
}

TEST_F(UpdateTest, UnwritableUpdaterIsReportedAndNothingStarts)
{
    offer("1.2");
    // The write fails because the folder is missing, so nothing is launched.
    programFolder = folder.path() / "gone";  // the program's folder no longer exists

    EXPECT_EQ(start(), 0);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].starts_with("更新器无法写出："));
    EXPECT_THAT(launcher.starts, IsEmpty());
}

TEST_F(UpdateTest, AnUpdaterThatCouldNotBeDeletedIsStartedAsItIs)
{
    offer("1.2");
    updaterBytes.clear();
    application().start();
    // Stands for a file the start could not delete: it appears after that.
    writeFileBytes(updaterFile(), "running updater");
    // With no updater bytes, the file already on disk is confirmed and launched as it is, not
    // overwritten.
    uiThread.runPending();
    EXPECT_TRUE(view.destroyed);

    EXPECT_EQ(readFileBytes(updaterFile()), "running updater");
    EXPECT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(launcher.starts.size(), 1u);
}

TEST_F(UpdateTest, AnInstallationThatCannotReplaceItselfIsSentToThePackageManagerAndGoesOn)
{
    offer("1.2");
    // Built from the fixture's environment with updatesItself off, outside application().
    AppEnvironment packaged = environment();
    packaged.updatesItself = false;
    Application program(frontend, std::move(packaged));

    program.start();
    uiThread.runPending();

    EXPECT_THAT(dialogs.confirmations, IsEmpty());
    EXPECT_THAT(dialogs.messages,
                ElementsAre("Velmora已经更新至1.2\r\n此安装不能自行更新，请通过系统的软件包管理器（如 apt）更新。"));
    EXPECT_THAT(launcher.starts, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(updaterFile()));
    // The start-up goes on as usual: the window shows and the 50-draw history is loaded.
    EXPECT_TRUE(view.shown);
    EXPECT_FALSE(view.destroyed);
    EXPECT_THAT(server.recentDrawCounts, ElementsAre(50));
}

}  // namespace
}  // namespace velmora::testing
