// The program keeps every draw its session takes in the archive of its data
// folder, and says what the user must hear about it as a tip.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "archive/draw_archive.h"
#include "shell_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class ArchiveKeepingTest : public ShellFixture {
protected:
    // The archive sits under the data directory of the fixture's folder.
    std::filesystem::path archiveFile() { return folder.path() / "data" / kArchiveFileName; }

    ArchiveInfo archiveInfo()
    {
        // Opened read-only on each call so the test sees what is on disk; a failed open is
        // recorded as a test failure and gives an empty ArchiveInfo.
        auto archive = DrawArchive::open(archiveFile(), ArchiveAccess::read);
        if (!archive) {
            ADD_FAILURE() << archive.failure().text();
            return {};
        }
        auto info = (*archive)->info();
        EXPECT_TRUE(info);
        return info ? *info : ArchiveInfo{};
    }

    std::vector<ArchivedDraw> archived()
    {
        auto archive = DrawArchive::open(archiveFile(), ArchiveAccess::read);
        return archive ? (*archive)->draws({}).valueOr({}) : std::vector<ArchivedDraw>{};
    }

    void archiveHolds(const std::vector<DrawRecord>& draws)
    {
        // Stores draws before start, so a test can begin with an archive of its own.
        auto archive = DrawArchive::open(archiveFile(), ArchiveAccess::write);
        ASSERT_TRUE(archive);
        ASSERT_TRUE((*archive)->store(draws));
    }
};

TEST_F(ArchiveKeepingTest, EveryDrawTheSessionTakesIsKept)
{
    useRealPlans();
    ASSERT_EQ(start(), std::nullopt);
    // Start stores the server's 50 draws, 951 to 1000.
    EXPECT_EQ(archiveInfo().draws, 50);
    EXPECT_EQ(archiveInfo().first, 951);

    drawArrives(1001);
    // Two skipped draws caught up with the new one.
    drawArrives(1004);
    ArchiveInfo info = archiveInfo();
    EXPECT_EQ(info.last, 1004);
    EXPECT_THAT(info.gaps, IsEmpty());

    // Too many skipped: the session takes the server's newest 50 instead, and
    // so does the archive. The hole before them waits for the next start.
    drawArrives(1100);
    info = archiveInfo();
    // 951 to 1004 make 54 and the server's newest 50 are 1051 to 1100; the gap is named by the
    // periods on either side of the hole, 1004 and 1051.
    EXPECT_EQ(info.draws, 54 + 50);
    EXPECT_THAT(info.gaps, ElementsAre(ArchiveGap{1004, 1051}));
    for (const ArchivedDraw& draw : archived()) {
        EXPECT_EQ(draw.draw, makeDraw(draw.period));
    }
    EXPECT_THAT(view.tips, IsEmpty());
}

TEST_F(ArchiveKeepingTest, TheNextStartFillsTheHoleFromTheServer)
{
    // 21 draws ending at 920 start at 900; start fills 921 to 950 and stores 951 to 1000, giving
    // 101 draws from 900 to 1000.
    archiveHolds(makeHistory(920, 21));
    useRealPlans();
    ASSERT_EQ(start(), std::nullopt);
    const ArchiveInfo info = archiveInfo();
    EXPECT_EQ(info.first, 900);
    EXPECT_EQ(info.last, 1000);
    EXPECT_EQ(info.draws, 101);
    EXPECT_THAT(view.tips, IsEmpty());
}

TEST_F(ArchiveKeepingTest, ADrawThatDisagreesWithTheArchiveIsSaidOnceAndTheProgramGoesOn)
{
    std::vector<DrawRecord> other{makeDraw(1001), makeDraw(1002)};
    for (DrawRecord& draw : other) {
        // The archive's 1001 and 1002 differ from the server's only in their seed.
        draw.seedBase += 7;
    }
    archiveHolds(other);
    useRealPlans();
    ASSERT_EQ(start(), std::nullopt);
    drawArrives(1001);
    drawArrives(1002);
    drawArrives(1003);
    // Both 1001 and 1002 disagree, yet there is one tip, naming 1001.
    EXPECT_THAT(view.tips,
        ElementsAre("第1001期与开奖档案中已有的记录不一致（号码或种子不同），未写入档案；档案中的记录保持不变。"));
    // The plans took the server's draws; the archive kept its own.
    EXPECT_EQ(history().front(), makeDraw(1003));
    EXPECT_EQ(history()[1], makeDraw(1002));
    const std::vector<ArchivedDraw> kept = archived();
    // 50 draws from the start, the archive's own 1001 and 1002, then 1003: 53, oldest first.
    ASSERT_EQ(kept.size(), 53u);
    EXPECT_EQ(kept[50].draw, other[0]);
    EXPECT_EQ(kept[52].draw, makeDraw(1003));
}

TEST_F(ArchiveKeepingTest, AnArchiveThatCannotBeWrittenIsSaidOnceAndTheProgramGoesOnWithoutIt)
{
    // A file at the data folder's path keeps the archive from being made.
    writeFileBytes(folder.path() / "data", "a file where the data folder should be");
    useRealPlans();
    ASSERT_EQ(start(), std::nullopt);
    drawArrives(1001);
    drawArrives(1002);
    ASSERT_EQ(view.tips.size(), 1u);
    EXPECT_THAT(view.tips.front(), StartsWith("开奖档案无法使用：cannot make the folder of the archive "));
    EXPECT_EQ(history().front(), makeDraw(1002));
    // The plans go on regardless: the box matches a replay over the 52 draws ending at 1002 with 3
    // periods.
    EXPECT_EQ(view.box().text, replayedPlanText(makeHistory(1002, 52), 3));
}

TEST_F(ArchiveKeepingTest, ADamagedArchiveIsSetAsideWithATipAndANewOneStarted)
{
    std::filesystem::create_directories(archiveFile().parent_path());
    // 4096 bytes of 'x' are no archive; the set-aside name is built from the clock's local time.
    writeFileBytes(archiveFile(), std::string(4096, 'x'));
    clock.setLocalNow({2026, 12, 1, 9, 0, 0});
    useRealPlans();
    ASSERT_EQ(start(), std::nullopt);
    ASSERT_EQ(view.tips.size(), 1u);
    EXPECT_THAT(view.tips.front(), HasSubstr("已改名为 archive-set-aside-20261201-090000.sqlite 保留，并新建了档案。"));
    EXPECT_EQ(readFileBytes(folder.path() / "data" / "archive-set-aside-20261201-090000.sqlite"), std::string(4096, 'x'));
    EXPECT_EQ(archiveInfo().draws, 50);
}

TEST_F(ArchiveKeepingTest, WithoutADataFolderNothingIsKept)
{
    // Clearing the data directory turns archive keeping off: start still succeeds, the context
    // names no archive file and nothing is created.
    adjustEnvironment = [](AppEnvironment& environment) { environment.dataDirectory.clear(); };
    ASSERT_EQ(start(), std::nullopt);
    EXPECT_TRUE(context().archiveFile.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / kArchiveFileName));
}

}  // namespace
}  // namespace velmora::testing
