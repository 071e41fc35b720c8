// The program's archive as the feed's worker keeps it: what goes in, and
// what the user is told.
#include "feed/archive_keeper.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "archive/draw_archive.h"
#include "feed/draw_feed.h"
#include "feed/worker_thread.h"
#include "support/fake_clock.h"
#include "support/fake_server_access.h"
#include "support/queued_ui_thread.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each test gets its own temporary folder. The archive file sits in a "velmora" subfolder that the
// fixture does not create, which lets a test block that folder.
class ArchiveKeeperTest : public ::testing::Test {
protected:
    // The archive's draws, by their periods, in order.
    std::vector<std::int32_t> archivedPeriods()
    {
        // A failed open records a test failure and returns an empty list, so the test's other
        // checks still run.
        auto archive = DrawArchive::open(file, ArchiveAccess::read);
        if (!archive) {
            ADD_FAILURE() << archive.failure().text();
            return {};
        }
        std::vector<std::int32_t> periods;
        EXPECT_TRUE((*archive)->forEachDraw({}, [&](const ArchivedDraw& draw) {
            periods.push_back(draw.period);
            // Every stored draw must equal makeDraw of its period, which shows the archive kept
            // what it was given.
            EXPECT_EQ(draw.draw, makeDraw(draw.period));
            return true;
        }));
        return periods;
    }

    static std::vector<std::int32_t> range(std::int32_t first, std::int32_t last)
    {
        std::vector<std::int32_t> periods;
        for (std::int32_t period = first; period <= last; ++period) {
            periods.push_back(period);
        }
        return periods;
    }

    // The archive holds first to last.
    void archiveHolds(long long first, long long last)
    {
        auto archive = DrawArchive::open(file, ArchiveAccess::write);
        ASSERT_TRUE(archive);
        // makeHistory gives `count` draws ending at `last`, so archiveHolds(1, 100) stores 100
        // draws.
        std::vector<DrawRecord> draws = makeHistory(last, int(last - first + 1));
        ASSERT_TRUE((*archive)->store(draws));
    }

    TempDir folder;
    std::filesystem::path file = folder.path() / "velmora" / kArchiveFileName;
    FakeClock clock;
    FakeServerAccess server;
};

TEST_F(ArchiveKeeperTest, TheStartFillsTheHoleSinceTheArchivesNewestDraw)
{
    struct Case {
        const char* name;
        long long archivedUpTo;  // 0: nothing archived yet
        long long serverNewest;
        std::vector<std::int32_t> expected;
        std::vector<int> asked;  // select_draw counts
    };
    // Traced asks: an archive ending at 1500 with the server's newest at 2000 asks select_draw
    // once, for 503 draws. An archive ending at 900 with the newest at 2500 asks for 1000 and gets
    // 1501 to 2500, so 901 to 1500 stays a gap. An archive ending at 1960 already meets the start
    // draws 1951 to 2000, so nothing is asked.
    const std::vector<Case> cases = {
        {"a first start keeps the 50", 0, 2000, range(1951, 2000), {}},
        {"no hole", 1960, 2000, range(1001, 2000), {}},
        {"a hole of 400 draws", 1500, 2000, range(1001, 2000), {503}},
        // The server gives its newest 1,000 at most: the rest stays a gap.
        {"a hole beyond the server's reach", 900, 2500, [] {
             std::vector<std::int32_t> periods = range(401, 900);
             const std::vector<std::int32_t> reached = range(1501, 2500);
             periods.insert(periods.end(), reached.begin(), reached.end());
             return periods;
         }(), {1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file and building a new keeper gives every case a fresh start.
        std::filesystem::remove(file);
        if (c.archivedUpTo > 0) {
            // Stores 500 draws ending at archivedUpTo.
            archiveHolds(c.archivedUpTo - 499, c.archivedUpTo);
        }
        // The server holds the newest 1000 draws, and recentDrawCounts records the count of each
        // select_draw call.
        server.recentDraws = makeHistory(c.serverNewest, 1000);
        server.recentDrawCounts.clear();
        ArchiveKeeper keeper(file, clock);
        const ArchiveNews news = keepStartDraws(server, keeper, makeHistory(c.serverNewest, 50));
        EXPECT_THAT(news.messages, IsEmpty());
        EXPECT_EQ(server.recentDrawCounts, c.asked);
        const std::vector<std::int32_t> kept = archivedPeriods();
        if (c.archivedUpTo == 0) {
            EXPECT_EQ(kept, c.expected);
        } else {
            // What was there before stays.
            std::vector<std::int32_t> expected = range(std::int32_t(c.archivedUpTo - 499), std::int32_t(c.archivedUpTo));
            for (std::int32_t period : c.expected) {
                if (period > c.archivedUpTo) {
                    expected.push_back(period);
                }
            }
            EXPECT_EQ(kept, expected);
        }
    }
}

TEST_F(ArchiveKeeperTest, AHoleTheServerCannotFillStaysAGap)
{
    archiveHolds(1, 100);
    // With select_draw failing, the draws between 100 and the start draws, 251 to 300, cannot be
    // fetched.
    server.recentDraws = std::nullopt;  // select_draw fails
    ArchiveKeeper keeper(file, clock);
    EXPECT_THAT(keepStartDraws(server, keeper, makeHistory(300, 50)).messages, IsEmpty());
    auto archive = DrawArchive::open(file, ArchiveAccess::read);
    ASSERT_TRUE(archive);
    // The gap is recorded between its bounding periods, the last archived (100) and the first new
    // one (251), and no message is given.
    EXPECT_THAT((*archive)->info()->gaps, ElementsAre(ArchiveGap{100, 251}));
}

TEST_F(ArchiveKeeperTest, DisagreeingDrawsAreNotWrittenAndSaidOnce)
{
    archiveHolds(1, 10);
    ArchiveKeeper keeper(file, clock);
    DrawRecord other = makeDraw(9);
    other.numbers = "10,09,08,07,06,05,04,03,02,01";
    DrawRecord another = makeDraw(10);
    another.seedBase = 5;
    // Draw 9 has reversed numbers and draw 10 a different seedBase, so only 11 is added. The one
    // message names the first disagreeing period and the count, 2.
    const std::vector<DrawRecord> first{other, another, makeDraw(11)};
    ArchiveNews news = keeper.keep(first);
    EXPECT_EQ(news.added, 1);
    EXPECT_THAT(news.messages,
        ElementsAre("第9期等2期与开奖档案中已有的记录不一致（号码或种子不同），未写入档案；档案中的记录保持不变。"));

    // Draw 10 disagrees again but gets no second message, while 12 is still added, and the archive
    // keeps its original 1 to 12.
    const std::vector<DrawRecord> later{another, makeDraw(12)};
    news = keeper.keep(later);
    EXPECT_EQ(news.added, 1);
    EXPECT_THAT(news.messages, IsEmpty());
    EXPECT_EQ(archivedPeriods(), range(1, 12));
}

TEST_F(ArchiveKeeperTest, AFileThatCannotBeUsedIsSaidOnceAndTheProgramGoesOnWithoutIt)
{
    // A file where the data folder should be.
    writeFileBytes(folder.path() / "velmora", "not a folder");
    ArchiveKeeper keeper(file, clock);
    const std::vector<DrawRecord> draws = makeHistory(10, 3);
    // The file standing where the folder should be stops the folder being made, so the keeper
    // reports that once.
    ArchiveNews news = keeper.keep(draws);
    ASSERT_EQ(news.messages.size(), 1u);
    EXPECT_THAT(news.messages.front(), ::testing::StartsWith("开奖档案无法使用：cannot make the folder of the archive "));
    EXPECT_THAT(news.messages.front(), ::testing::EndsWith("。本次运行不再保存开奖。"));

    // Even with the blocking file gone, the keeper keeps nothing and says nothing for the rest of
    // the run, and no archive file is created.
    std::filesystem::remove(folder.path() / "velmora");
    EXPECT_THAT(keeper.keep(draws).messages, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ArchiveKeeperTest, ADamagedFileIsSetAsideWithAMessage)
{
    std::filesystem::create_directories(file.parent_path());
    writeFileBytes(file, "this is no database, whatever its name");
    // The local time from the fake clock goes into the set-aside file's name.
    clock.setLocalNow({2026, 12, 1, 9, 0, 0});
    ArchiveKeeper keeper(file, clock);
    const std::vector<DrawRecord> draws = makeHistory(10, 3);
    const ArchiveNews news = keeper.keep(draws);
    EXPECT_EQ(news.added, 3);
    EXPECT_THAT(news.messages, ElementsAre("开奖档案 " + file.string()
        + " 无法读取（it is damaged (file is not a database)），已改名为 archive-set-aside-20261201-090000.sqlite "
          "保留，并新建了档案。"));
    EXPECT_EQ(readFileBytes(file.parent_path() / "archive-set-aside-20261201-090000.sqlite"),
        "this is no database, whatever its name");
    // The new archive holds just the three draws kept, 8 to 10.
    EXPECT_EQ(archivedPeriods(), range(8, 10));
}

TEST(DrawFeed, KeepsDrawsOnTheWorkerAndSaysWhatItHasToSay)
{
    TempDir folder;
    FakeClock clock;
    auto server = std::make_unique<FakeServerAccess>();
    server->recentDraws = makeHistory(1000, 100);
    QueuedUiThread ui;
    const std::filesystem::path file = folder.path() / kArchiveFileName;
    // keepStartDraws and keepDraws run on the WorkerThread, and their callbacks come back through
    // `ui`, which the loop below pumps.
    DrawFeed feed(std::move(server), std::make_unique<WorkerThread>(), ui, std::make_unique<ArchiveKeeper>(file, clock));

    std::vector<ArchiveNews> news;
    feed.keepStartDraws(makeHistory(1000, 50), [&](ArchiveNews n) { news.push_back(std::move(n)); });
    DrawRecord disagreeing = makeDraw(1000);
    disagreeing.seedBase += 1;
    feed.keepDraws({makeDraw(1001), disagreeing}, [&](ArchiveNews n) { news.push_back(std::move(n)); });
    while (news.size() < 2) {
        ASSERT_TRUE(ui.waitForTask(10s));
        ui.runPending();
    }
    // The archive starts empty, so all 50 start draws are added and no hole is asked for.
    EXPECT_EQ(news[0].added, 50);
    EXPECT_THAT(news[0].messages, IsEmpty());
    // Draw 1001 is added, and the changed seedBase of 1000 gives the disagreement message.
    EXPECT_EQ(news[1].added, 1);
    EXPECT_THAT(news[1].messages, ElementsAre(HasSubstr("第1000期与开奖档案中已有的记录不一致")));

    // Without an archive nothing is kept and nothing comes back.
    DrawFeed bare(std::make_unique<FakeServerAccess>(), std::make_unique<WorkerThread>(), ui);
    bool reported = false;
    bare.keepDraws({makeDraw(1002)}, [&](ArchiveNews) { reported = true; });
    // Both feeds stop before the pending tasks run, so any queued outcome would run here;
    // `reported` must still be false.
    bare.stop();
    feed.stop();
    ui.runPending();
    EXPECT_FALSE(reported);
    auto archive = DrawArchive::open(file, ArchiveAccess::read);
    ASSERT_TRUE(archive);
    // 51 draws are archived: the 50 start draws plus 1001.
    EXPECT_EQ((*archive)->info()->draws, 51);
}

}  // namespace
}  // namespace velmora::testing
