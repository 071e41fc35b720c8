/*
 * Tests for DrawArchive, the period-indexed SQLite store of draws. They cover ordering, gaps,
 * inclusive range reads, streaming and time lookup; conflict and duplicate handling inside store;
 * which period texts are accepted; and explicit batches that write nothing until committed. They
 * also check that damaged, foreign or newer files are refused unchanged, or set aside under a
 * timestamped name by openSettingAside. Two further tests run concurrent writers on threads and a
 * writer killed mid-batch in a forked child. Draws are built with makeDraw or makeDraws from the
 * support headers, and their default draw time is the one the first test compares against.
 */
#include "archive/draw_archive.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "support/fake_clock.h"
#include "support/fake_server_access.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

// Reduces draws to their period numbers so ElementsAre can compare sequences.
std::vector<std::int32_t> periodsOf(const std::vector<ArchivedDraw>& draws)
{
    std::vector<std::int32_t> periods;
    for (const ArchivedDraw& draw : draws) {
        periods.push_back(draw.period);
    }
    return periods;
}

// Records the open failure's text as a non-fatal failure and returns null, so the caller's
// ASSERT_TRUE stops the test.
std::unique_ptr<DrawArchive> openOrFail(const std::filesystem::path& file, ArchiveAccess access = ArchiveAccess::write)
{
    auto archive = DrawArchive::open(file, access);
    if (!archive) {
        ADD_FAILURE() << archive.failure().text();
        return nullptr;
    }
    return std::move(*archive);
}

// Every draw of the archive, in period order.
std::vector<ArchivedDraw> everyDraw(DrawArchive& archive)
{
    auto draws = archive.draws({});
    // EXPECT rather than ASSERT because the helper returns a value; on failure the caller gets an
    // empty list.
    EXPECT_TRUE(draws) << draws.failure().text();
    return draws ? *draws : std::vector<ArchivedDraw>{};
}

class DrawArchiveTest : public ::testing::Test {
protected:
    TempDir folder;
    // The data folder is not created here. The first tests open this path for writing and expect
    // success without it.
    std::filesystem::path file = folder.path() / "data" / kArchiveFileName;
};

TEST_F(DrawArchiveTest, KeepsDrawsInPeriodOrderAndReadsThemBackInRangesAndPieces)
{
    auto archive = openOrFail(file);
    ASSERT_TRUE(archive);
    auto info = archive->info();
    ASSERT_TRUE(info);
    // A new archive has no draws, no first period, no gaps, and a newest period that reads
    // successfully but holds nothing.
    EXPECT_EQ(info->draws, 0);
    EXPECT_FALSE(info->first);
    EXPECT_TRUE(info->gaps.empty());
    EXPECT_EQ(archive->newestPeriod().value(), std::nullopt);

    // Two batches out of order, with holes after 103 and after 108.
    std::vector<DrawRecord> later = makeDraws(107, 108);
    // Only period 110 gets a later draw time; the firstPeriodFrom checks at the end rely on this.
    later.push_back(makeDraw(110, "2024-05-02 08:00:00"));
    ASSERT_EQ(archive->store(later)->added, 3);
    // Periods 100 to 103 inclusive, so four are added.
    ASSERT_EQ(archive->store(makeDraws(100, 103))->added, 4);

    info = archive->info();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->draws, 7);
    EXPECT_EQ(info->first, 100);
    EXPECT_EQ(info->last, 110);
    // Each gap is named by the stored periods on either side: {103,107} means 104 to 106 are
    // missing.
    EXPECT_THAT(info->gaps, ElementsAre(ArchiveGap{103, 107}, ArchiveGap{108, 110}));
    EXPECT_EQ(archive->newestPeriod().value(), 110);

    const std::vector<ArchivedDraw> all = everyDraw(*archive);
    EXPECT_THAT(periodsOf(all), ElementsAre(100, 101, 102, 103, 107, 108, 110));
    for (const ArchivedDraw& draw : all) {
        EXPECT_EQ(draw.draw, makeDraw(draw.period, draw.period == 110 ? "2024-05-02 08:00:00" : "2024-05-01 12:00:00"));
    }
    // Both ends of the range are inclusive, and the missing 104 to 106 are skipped.
    EXPECT_THAT(periodsOf(archive->draws({102, 108}).value()), ElementsAre(102, 103, 107, 108));
    // The second argument caps the count: from 101 with a cap of 2 gives 101 and 102.
    EXPECT_THAT(periodsOf(archive->draws({101, kLastPeriod}, 2).value()), ElementsAre(101, 102));
    // A range that falls entirely inside a gap yields an empty list, not a failure.
    EXPECT_THAT(periodsOf(archive->draws({104, 106}).value()), ElementsAre());

    // Streamed, stopping where the reader wants.
    std::vector<std::int32_t> seen;
    // The callback returns whether to go on. At 107 it returns false after recording, so 107 is
    // seen and 108 and 110 are not, yet the call still succeeds.
    ASSERT_TRUE(archive->forEachDraw({101, 110}, [&](const ArchivedDraw& draw) {
        seen.push_back(draw.period);
        return draw.period < 107;
    }));
    EXPECT_THAT(seen, ElementsAre(101, 102, 103, 107));

    // Gives the first period whose draw time is at or after the given time. The exact time gives
    // 100, one second later only 110 qualifies, and a time past every draw gives nothing.
    EXPECT_EQ(archive->firstPeriodFrom("2024-05-01 12:00:00").value(), 100);
    EXPECT_EQ(archive->firstPeriodFrom("2024-05-01 12:00:01").value(), 110);
    EXPECT_EQ(archive->firstPeriodFrom("2024-05-03 00:00:00").value(), std::nullopt);
}

TEST_F(DrawArchiveTest, ADrawThatDisagreesWithTheArchiveIsNotWrittenAndIsReported)
{
    auto archive = openOrFail(file);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->store(makeDraws(1, 3)));

    DrawRecord otherNumbers = makeDraw(2);
    otherNumbers.numbers = "10,09,08,07,06,05,04,03,02,01";
    DrawRecord otherSeed = makeDraw(3);
    otherSeed.seedBase += 1;
    // Another tag or draw time is the same draw.
    DrawRecord otherTime = makeDraw(1, "2030-01-01 00:00:00");
    DrawRecord leadingZeros = makeDraw(4);
    // Leading zeros still parse as period 4, so it is added along with makeDraw(5), which gives
    // added 2.
    leadingZeros.period = "0004";
    DrawRecord twice = makeDraw(5);
    twice.seedBase = 77;
    const std::vector<DrawRecord> batch{otherTime, otherNumbers, otherSeed, leadingZeros, makeDraw(5), twice};

    const Result<StoredDraws> stored = archive->store(batch);
    ASSERT_TRUE(stored) << stored.failure().text();
    EXPECT_EQ(stored->added, 2);
    EXPECT_EQ(stored->alreadyThere, 1);
    ASSERT_EQ(stored->conflicts.size(), 3u);
    // Conflicts come back in batch order, each holding the offered draw and the copy already
    // stored.
    EXPECT_EQ(stored->conflicts[0].offered, otherNumbers);
    EXPECT_EQ(stored->conflicts[0].stored, makeDraw(2));
    EXPECT_EQ(stored->conflicts[1].stored, makeDraw(3));
    // A draw repeated within one batch meets its first copy.
    EXPECT_EQ(stored->conflicts[2].offered, twice);
    EXPECT_EQ(stored->conflicts[2].stored, makeDraw(5));

    const std::vector<ArchivedDraw> all = everyDraw(*archive);
    // No conflicting draw replaced its stored copy.
    ASSERT_THAT(periodsOf(all), ElementsAre(1, 2, 3, 4, 5));
    for (const ArchivedDraw& draw : all) {
        EXPECT_EQ(draw.draw, makeDraw(draw.period));
    }
}

TEST_F(DrawArchiveTest, PeriodsAreThoseOfTheProtocol)
{
    auto archive = openOrFail(file);
    ASSERT_TRUE(archive);
    std::vector<DrawRecord> batch;
    // Only "2147483647" and "1" are accepted. Zero, a value one past the int32 maximum, a
    // negative, trailing letters, empty text and a leading space make six unusable entries.
    for (const char* period : {"2147483647", "1", "0", "2147483648", "-5", "12a", "", " 7"}) {
        DrawRecord draw = makeDraw(9);
        draw.period = period;
        batch.push_back(draw);
    }
    const Result<StoredDraws> stored = archive->store(batch);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->added, 2);
    EXPECT_EQ(stored->unusable.size(), 6u);
    EXPECT_THAT(periodsOf(everyDraw(*archive)), ElementsAre(1, kLastPeriod));
    // The period's text is kept as offered.
    EXPECT_EQ(archive->draws({kLastPeriod, kLastPeriod}).value().front().draw.period, "2147483647");
}

TEST_F(DrawArchiveTest, ABatchWritesNothingUntilItIsCommitted)
{
    auto archive = openOrFail(file);
    ASSERT_TRUE(archive);
    {
        // The batch is destroyed at the end of this scope without a commit, so the draws count
        // afterwards is 0.
        auto batch = archive->begin();
        ASSERT_TRUE(batch);
        EXPECT_EQ((*batch)->add(makeDraw(1)).value(), ArchiveBatch::Outcome::added);
        // Adding the same draw twice in one open batch counts the second as already there.
        EXPECT_EQ((*batch)->add(makeDraw(1)).value(), ArchiveBatch::Outcome::alreadyThere);
        EXPECT_FALSE(archive->begin()) << "one batch at a time";
    }
    EXPECT_EQ(archive->info()->draws, 0);

    auto batch = archive->begin();
    ASSERT_TRUE(batch);
    ASSERT_TRUE((*batch)->add(makeDraw(2)));
    // A reader of its own sees the batch only once it is committed.
    auto reader = openOrFail(file, ArchiveAccess::read);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->info()->draws, 0);
    ASSERT_TRUE((*batch)->commit());
    EXPECT_EQ(reader->info()->draws, 1);
    // A batch commits only once.
    EXPECT_FALSE((*batch)->commit());
}

// A file SQLite can open but that holds something else, as text.
std::string sqliteFileWith(const std::filesystem::path& path, const char* sql)
{
    // Return codes are not checked. A case that leaves no file shows up when the tests compare
    // bytes or expect a refusal.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readFileBytes(path);
}

// name labels the trace, make builds the file at a path, and why is the expected start of the
// failure's cause.
struct UnusableFile {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* why;
};

std::vector<UnusableFile> unusableFiles()
{
    return {
        {"text", [](const auto& path) { writeFileBytes(path, "tag,period,draw_time,numbers,seed_base\n"); },
            "it is damaged"},
        {"zeros", [](const auto& path) { writeFileBytes(path, std::string(8192, '\0')); }, "it is damaged"},
        {"another program's database",
            [](const auto& path) { sqliteFileWith(path, "CREATE TABLE draws (period INTEGER PRIMARY KEY, x TEXT);"); },
            "it is not a Velmora archive"},
        {"an archive cut short",
            [](const auto& path) {
                {
                    // A real archive holding 5000 draws is closed at the end of this scope, then
                    // cut to half its size on disk.
                    auto archive = DrawArchive::open(path, ArchiveAccess::write);
                    ASSERT_TRUE(archive);
                    std::vector<DrawRecord> many = makeDraws(1, 5000);
                    ASSERT_TRUE((*archive)->store(many));
                }
                std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
            },
            "it is damaged"},
    };
}

TEST_F(DrawArchiveTest, ADamagedOrForeignFileIsRefusedAndLeftAsItIs)
{
    // The cases write the file directly, so the data folder must exist first.
    std::filesystem::create_directories(file.parent_path());
    for (const UnusableFile& unusable : unusableFiles()) {
        SCOPED_TRACE(unusable.name);
        unusable.make(file);
        const std::string bytes = readFileBytes(file);
        for (const ArchiveAccess access : {ArchiveAccess::write, ArchiveAccess::read}) {
            // Both access modes must refuse each file.
            const auto opened = DrawArchive::open(file, access);
            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.failure().message, "cannot use the archive " + file.string());
            EXPECT_THAT(opened.failure().cause, ::testing::StartsWith(unusable.why));
        }
        // A refusal leaves the file byte for byte as it was.
        EXPECT_EQ(readFileBytes(file), bytes);
        // Each case starts without a file at the path.
        std::filesystem::remove(file);
    }
}

TEST_F(DrawArchiveTest, TheProgramsArchiveSetsADamagedOrForeignFileAsideAndStartsANewOne)
{
    std::filesystem::create_directories(file.parent_path());
    FakeClock clock;
    // A fixed clock makes the set-aside name predictable: year, month and day digits, a dash, then
    // hour, minute and second digits.
    clock.setLocalNow({2026, 12, 1, 9, 5, 7});
    const std::vector<UnusableFile> files = unusableFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const UnusableFile& unusable = files[i];
        SCOPED_TRACE(unusable.name);
        unusable.make(file);
        const std::string bytes = readFileBytes(file);
        auto opened = DrawArchive::openSettingAside(file, clock);
        ASSERT_TRUE(opened) << opened.failure().text();
        ASSERT_TRUE(opened->setAside);
        EXPECT_THAT(opened->setAside->why, ::testing::StartsWith(unusable.why));
        // Never overwritten: the old bytes are there under the new name; one
        // set aside in the same second goes beside the first.
        const std::string suffix = i == 0 ? "" : "-" + std::to_string(i + 1);
        EXPECT_EQ(opened->setAside->renamedTo,
            folder.path() / "data" / ("archive-set-aside-20261201-090507" + suffix + ".sqlite"));
        EXPECT_EQ(readFileBytes(opened->setAside->renamedTo), bytes);

        ASSERT_TRUE(opened->archive->store(makeDraws(1, 2)));
        opened->archive.reset();
        // Reopening the fresh archive sets nothing aside and finds the two stored draws.
        auto again = DrawArchive::openSettingAside(file, clock);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->setAside);
        EXPECT_EQ(again->archive->info()->draws, 2);
        again->archive.reset();
        // Only the live archive is removed; the set-aside copies stay for the next suffix.
        std::filesystem::remove(file);
    }
}

TEST_F(DrawArchiveTest, FilesItCannotUseAreFailuresThatChangeNothing)
{
    // A newer program's archive is no damage: it stays where it is.
    {
        auto archive = openOrFail(file);
        ASSERT_TRUE(archive);
    }
    // Raising the database's user_version makes the archive read as a newer program's, per the
    // expected cause.
    sqliteFileWith(file, "PRAGMA user_version = 2;");
    FakeClock clock;
    auto newer = DrawArchive::openSettingAside(file, clock);
    ASSERT_FALSE(newer);
    EXPECT_THAT(newer.failure().cause, ::testing::HasSubstr("newer Velmora"));
    // Not moved aside, unlike a damaged file.
    EXPECT_TRUE(std::filesystem::exists(file));

    const auto missing = DrawArchive::open(folder.path() / "missing.sqlite", ArchiveAccess::read);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().cause, "no such file");
    // Opening a missing file for reading does not create it.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing.sqlite"));

    EXPECT_EQ(DrawArchive::open(folder.path(), ArchiveAccess::write).failure().cause, "it is a folder");

    // Root ignores file mode bits, so the read-only check would not hold for it.
    if (::geteuid() != 0) {
        const std::filesystem::path locked = folder.path() / "locked.sqlite";
        // The archive returned here is a temporary, so its connection closes before chmod.
        ASSERT_TRUE(DrawArchive::open(locked, ArchiveAccess::write));
        ::chmod(locked.c_str(), 0444);
        EXPECT_EQ(DrawArchive::open(locked, ArchiveAccess::write).failure().cause, "the file is read-only");
        EXPECT_TRUE(DrawArchive::open(locked, ArchiveAccess::read));
    }
}

TEST_F(DrawArchiveTest, TwoWritersShareTheFile)
{
    // Two copies of the program keep overlapping draws at the same time,
    // each through its own connection, batch after batch.
    std::vector<std::string> failures[2];
    // Each writer uses its own connection and stores ten periods per call (period to period+9),
    // recording every failure and the first conflict of any call.
    const auto keep = [&](int writer, long long first, long long last) {
        auto archive = DrawArchive::open(file, ArchiveAccess::write);
        if (!archive) {
            failures[writer].push_back(archive.failure().text());
            return;
        }
        for (long long period = first; period <= last; period += 10) {
            const auto stored = (*archive)->store(makeDraws(period, period + 9));
            if (!stored) {
                failures[writer].push_back(stored.failure().text());
            } else if (!stored->conflicts.empty()) {
                failures[writer].push_back("conflict at " + stored->conflicts.front().offered.period);
            }
        }
    };
    // The ranges 1–1000 and 501–1500 overlap on 501–1000. Both writers offer identical draws
    // there, so the union must be 1–1500 with no gaps and no conflicts.
    std::thread first(keep, 0, 1, 1000);
    std::thread second(keep, 1, 501, 1500);
    first.join();
    second.join();
    EXPECT_THAT(failures[0], ElementsAre());
    EXPECT_THAT(failures[1], ElementsAre());

    auto archive = openOrFail(file, ArchiveAccess::read);
    ASSERT_TRUE(archive);
    const auto info = archive->info();
    EXPECT_EQ(info->draws, 1500);
    EXPECT_EQ(info->first, 1);
    EXPECT_EQ(info->last, 1500);
    EXPECT_TRUE(info->gaps.empty());
}

TEST_F(DrawArchiveTest, AKilledWriterLosesNothingItCommitted)
{
    // Batches 0 to 4 of 200 draws are committed, giving 1000 draws up to period 1000.
    constexpr int kBatch = 200;
    constexpr int kCommitted = 5;
    int said[2];
    int hold[2];
    // said carries one mark per batch from child to parent. hold is never written, so the child
    // blocks on it until it is killed.
    ASSERT_EQ(::pipe(said), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Commits five batches, then is killed in the middle of the sixth.
        ::close(said[0]);
        ::close(hold[1]);
        auto archive = DrawArchive::open(file, ArchiveAccess::write);
        // The child leaves through _exit, which skips atexit handlers and static destructors
        // inherited from the test process.
        if (!archive) {
            ::_exit(1);
        }
        // Runs n = 0 to 5, six batches. The last one, periods 1001 to 1200, is filled but never
        // committed.
        for (int n = 0; n <= kCommitted; ++n) {
            auto batch = (*archive)->begin();
            if (!batch) {
                ::_exit(1);
            }
            for (const DrawRecord& draw : makeDraws(n * kBatch + 1, (n + 1) * kBatch)) {
                if (!(*batch)->add(draw)) {
                    ::_exit(1);
                }
            }
            if (n < kCommitted && !(*batch)->commit()) {
                ::_exit(1);
            }
            // 'c' after a commit, 'o' once the sixth batch is filled and still open.
            const char mark = n < kCommitted ? 'c' : 'o';
            [[maybe_unused]] const auto written = ::write(said[1], &mark, 1);
        }
        char never = 0;
        // Keeps the child alive with the batch open until SIGKILL arrives.
        [[maybe_unused]] const auto got = ::read(hold[0], &never, 1);
        ::_exit(0);
    }
    ::close(said[1]);
    ::close(hold[0]);
    std::string marks;
    char mark = 0;
    // Stops after six marks, or early if the child exits and the pipe closes.
    while (marks.size() < kCommitted + 1 && ::read(said[0], &mark, 1) == 1) {
        marks += mark;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(said[0]);
    ::close(hold[1]);
    // Five commits then an open batch prove the kill came mid-batch.
    ASSERT_EQ(marks, "ccccco");
    // Killed by the signal, not exited through one of the _exit(1) paths.
    ASSERT_TRUE(WIFSIGNALED(status));

    // The file is whole (a damaged one would be refused) and holds exactly
    // the committed batches.
    auto archive = openOrFail(file);
    ASSERT_TRUE(archive);
    const auto info = archive->info();
    // Exactly the five committed batches survive: 1000 draws up to period 1000, with no gaps.
    EXPECT_EQ(info->draws, kCommitted * kBatch);
    EXPECT_EQ(info->last, kCommitted * kBatch);
    EXPECT_TRUE(info->gaps.empty());
    const std::vector<ArchivedDraw> all = everyDraw(*archive);
    for (const ArchivedDraw& draw : all) {
        EXPECT_EQ(draw.draw, makeDraw(draw.period));
    }
}

}  // namespace
}  // namespace velmora::testing
