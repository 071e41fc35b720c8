#include "drawserver/draws/draw_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "drawserver/draws/draw_publisher.h"
#include "drawserver/draws/draw_store.h"
#include "drawserver/draws/local_time.h"
#include "protocol/cipher.h"
#include "server_fixture.h"
#include "support/repeating_input.h"

namespace velmora::drawserver::testing {
namespace {

// Fixed instant the tests treat as the current time and base draw times on.
constexpr std::int64_t kInstant = 1700000100;
// Quoted so its commas stay inside one CSV field; the ten two-digit cars are all distinct.
const std::string kNumbers = "\"03,10,01,02,04,05,06,07,08,09\"";

// Keeps only the line numbers, so expectations also fix the order in which problems are reported.
std::vector<int> linesOf(const std::vector<DrawCsvProblem>& problems)
{
    std::vector<int> lines;
    for (const auto& p : problems) {
        lines.push_back(p.line);
    }
    return lines;
}

TEST(DrawImportTest, StoresGoodRowsAndReportsDuplicatesAndBadRowsByLine)
{
    TempDir dir;
    FakeClock clock(kInstant + 5);
    RecordingLog log;
    std::string error;
    auto store = DrawStore::open(dir.file("draws.sqlite"), error);
    ASSERT_TRUE(store) << error;
    {
        // Scoped so that only its seeding of 200 periods remains when the import runs.
        DrawPublisher publisher(*store, clock, DrawSchedule(300), log);
        ASSERT_TRUE(publisher.start(error));  // periods 100001 to 100200
    }
    // Ten minutes after the newest seeded draw, which the check at the end places at kInstant.
    const std::string t = localTimeText(kInstant + 600);
    std::istringstream csv("tag,period,draw_time,numbers,seed_base\n"                    // 1
                           "PK10,100300," + t + "," + kNumbers + ",11\n"                  // 2 good
                           "PK10,100150," + t + "," + kNumbers + ",12\n"                  // 3 already stored
                           "北京赛车,100301," + t + "," + kNumbers + ",-13\n"              // 4 good
                           "PK10,100300," + t + "," + kNumbers + ",14\n"                  // 5 twice in the file
                           "PK10,100302," + t + ",\"01,02,03\",15\n"                      // 6 three cars
                           "PK10,100303,2024-02-30 10:00:00," + kNumbers + ",16\n"        // 7 no such day
                           "PK10,abc," + t + "," + kNumbers + ",17\n"                     // 8 period not a number
                           "PK10,100304," + t + "\n"                                      // 9 too few fields
                           "P|K," + "100305," + t + "," + kNumbers + ",18\n"              // 10 '|' in the tag
                           "PK10,0," + t + "," + kNumbers + ",19\n"                       // 11 period 0
                           "PK10,100306," + t + ",\"01,01,03,04,05,06,07,08,09,10\",20\n" // 12 a car twice
                           "PK10,100307," + t + ",\"1,2,3,4,5,6,7,8,9,10\",21\n"          // 13 one-digit cars
                           "PK10,99999999999," + t + "," + kNumbers + ",22\n"             // 14 beyond 32 bits
                           "PK10,100308,10:00," + kNumbers + ",23\n"                      // 15 time without date
                           "PK10,100309," + t + "," + kNumbers + ",4294967296\n");        // 16 seed beyond 32 bits

    const ImportReport report = importDraws(*store, csv, kInstant + 5);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.imported, 2);
    EXPECT_EQ(linesOf(report.duplicates), (std::vector<int>{3, 5}));
    EXPECT_EQ(linesOf(report.rejected), (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    for (const auto& problem : report.rejected) {
        EXPECT_FALSE(problem.message.empty());
    }

    // 200 seeded periods plus the 2 imported rows.
    EXPECT_EQ(store->count(), 202);
    const auto latest = store->latest();
    ASSERT_TRUE(latest && *latest);
    EXPECT_EQ((*latest)->draw.tag, "北京赛车");
    // 100301 is the highest period, so its row, with a non-ASCII tag and a negative seed, is the
    // latest.
    EXPECT_EQ((*latest)->draw.seedBase, -13);
    // Importing newer draws sets the resume point to the import time passed in, not to any draw
    // time.
    EXPECT_EQ(store->resumeAt(), std::optional<std::int64_t>(kInstant + 5));

    // The stored row 100150 is the seeded one, untouched.
    const auto draws = store->newest(1000);
    // newest lists 100301, 100300, then 100200 downwards, so index 52 is 100200 - 50 = 100150.
    // That draw is still at its seeded time, fifty 300-second steps before kInstant.
    EXPECT_EQ((*draws)[52].period, 100150);
    EXPECT_EQ((*draws)[52].drawAt, kInstant - 50 * 300);
}

TEST(DrawImportTest, HostileInputStoresNothingAndEndsAtOnce)
{
    using velmora::testing::RepeatingInput;
    // A valid header and one good row, so each failure comes after something importable.
    const std::string good = "tag,period,draw_time,numbers,seed_base\nPK10,100," + localTimeText(kInstant) + ","
        + kNumbers + ",1\n";
    struct Case {
        std::string head;
        char fill;
        std::uint64_t size;
        std::string error;
    };
    // An empty head never completes the header; the others finish a good row and then start a
    // record that never ends. Each input is either endless or 2 GiB long, filled with x or NUL.
    const Case cases[] = {
        {"", '\0', RepeatingInput::kEndless, "wrong header"},
        {"", '\0', std::uint64_t(2) << 30, "wrong header"},
        {good + "PK10,101,", 'x', RepeatingInput::kEndless, "line 3: record longer than 4 MiB"},
        {good + "PK10,101,", '\0', std::uint64_t(2) << 30, "line 3: record longer than 4 MiB"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string error;
        auto store = DrawStore::open(dir.file("draws.sqlite"), error);
        ASSERT_TRUE(store) << error;
        RepeatingInput in(c.head, c.fill, c.size);
        const ImportReport report = importDraws(*store, in, kInstant);
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.error.rfind(c.error, 0), 0u) << report.error;
        // Reading stops within about two record limits plus 1 MiB, so even endless input ends.
        EXPECT_LE(in.served(), 2 * kMaxDrawCsvRecordBytes + (std::size_t(1) << 20));
        EXPECT_EQ(store->count(), 0);  // the good row before it is not stored either
        const auto resumeAt = store->resumeAt();
        // The resumeAt query itself succeeds but holds no time, so a failed import leaves the
        // schedule unmoved.
        ASSERT_TRUE(resumeAt);
        EXPECT_FALSE(*resumeAt);
    }
}

TEST(DrawImportTest, PeriodsOutsideThe32BitRangeAreRejectedByLine)
{
    TempDir dir;
    std::string error;
    auto store = DrawStore::open(dir.file("draws.sqlite"), error);
    ASSERT_TRUE(store) << error;
    const std::string t = localTimeText(kInstant);
    // Both huge periods overflow 32 bits, 2147483647 is the largest allowed, and 0 is below the
    // range.
    std::istringstream csv("tag,period,draw_time,numbers,seed_base\n"
                           "PK10,99999999999999999999," + t + "," + kNumbers + ",1\n"
                           "PK10,9223372036854775807," + t + "," + kNumbers + ",2\n"
                           "PK10,2147483647," + t + "," + kNumbers + ",3\n"
                           "PK10,0," + t + "," + kNumbers + ",4\n");
    const ImportReport report = importDraws(*store, csv, kInstant);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.imported, 1);
    EXPECT_EQ(linesOf(report.rejected), (std::vector<int>{2, 3, 5}));
    ASSERT_FALSE(report.rejected.empty());
    EXPECT_EQ(report.rejected[0].message, "period \"99999999999999999999\" is not a number from 1 to 2147483647");
    const auto latest = store->latest();
    ASSERT_TRUE(latest && *latest);
    EXPECT_EQ((*latest)->period, 2147483647);
}

TEST(DrawImportTest, ManyBadRowsAreCountedAndTheFirstListed)
{
    TempDir dir;
    std::string error;
    auto store = DrawStore::open(dir.file("draws.sqlite"), error);
    ASSERT_TRUE(store) << error;
    const int bad = static_cast<int>(kMaxListedImportRows) + 500;
    std::string text = "tag,period,draw_time,numbers,seed_base\n";
    for (int i = 1; i <= bad; ++i) {
        text += "PK10," + std::to_string(i) + ",yesterday," + kNumbers + ",1\n";
        text += "PK10," + std::to_string(i) + "," + localTimeText(kInstant) + "," + kNumbers + ",1\n";
    }
    std::istringstream csv(text);
    const ImportReport report = importDraws(*store, csv, kInstant);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.imported, bad);
    EXPECT_EQ(report.rejectedRows, bad);
    ASSERT_EQ(report.rejected.size(), kMaxListedImportRows);
    EXPECT_EQ(report.rejected.back().line, 2 * static_cast<int>(kMaxListedImportRows));
}

TEST(DrawImportTest, AFileWithoutTheHeaderStoresNothing)
{
    TempDir dir;
    std::string error;
    auto store = DrawStore::open(dir.file("draws.sqlite"), error);
    ASSERT_TRUE(store);
    // The column names and their count differ from the expected header, and the valid-looking row
    // after it is not stored either.
    std::istringstream csv("period,numbers\n100,\"01,02,03,04,05,06,07,08,09,10\"\n");
    const ImportReport report = importDraws(*store, csv, kInstant);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("header"), std::string::npos) << report.error;
    EXPECT_EQ(store->count(), 0);
}

TEST(DrawImportTest, OlderHistoryFillsInWithoutMovingTheSchedule)
{
    TempDir dir;
    FakeClock clock(kInstant + 5);
    RecordingLog log;
    std::string error;
    auto store = DrawStore::open(dir.file("draws.sqlite"), error);
    {
        DrawPublisher publisher(*store, clock, DrawSchedule(300), log);
        ASSERT_TRUE(publisher.start(error));
    }
    // A period and time far before the seeded draws: the row is stored but, unlike newer draws,
    // sets no resume point.
    std::istringstream csv("tag,period,draw_time,numbers,seed_base\nPK10,90000," + localTimeText(kInstant - 900000)
                           + "," + kNumbers + ",1\n");
    const ImportReport report = importDraws(*store, csv, kInstant + 5);
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.imported, 1);
    const auto resumeAt = store->resumeAt();
    ASSERT_TRUE(resumeAt);
    EXPECT_FALSE(*resumeAt);
}

// A user's real history served as it is: an empty store gets no made-up
// past, and the schedule goes on from the time of the import.
class ImportedHistoryTest : public ServerFixture {
protected:
    // Thirty good rows, with periods 733001 to 733030 and seeds 1000 to 1029.
    static constexpr int kRows = 30;

    // Writes and closes the history file before calling ServerFixture::SetUp, so the full file is
    // on disk when the fixture sets up.
    void SetUp() override
    {
        std::ofstream csv(dir.file("history.csv"), std::ios::binary);
        csv << "tag,period,draw_time,numbers,seed_base\r\n";
        for (int i = 0; i < kRows; ++i) {
            // A year ago, every five minutes.
            csv << "PK10," << 733001 + i << "," << localTimeText(kStartInstant - 365 * 86400 + i * 300) << ","
                << kNumbers << "," << 1000 + i << "\r\n";
        }
        // Line kRows + 2 repeats a period already in the file and line kRows + 3 has an unreadable
        // time; the test below expects both in the log.
        csv << "PK10,733005," << localTimeText(kStartInstant) << "," << kNumbers << ",5\r\n";
        csv << "PK10,733100,yesterday," << kNumbers << ",5\r\n";
        csv.close();
        ServerFixture::SetUp();
    }

    ServerOptions options() const override
    {
        ServerOptions o = ServerFixture::options();
        o.importFile = dir.file("history.csv");
        return o;
    }
};

TEST_F(ImportedHistoryTest, ServesTheImportedDrawsAndGoesOnFromNow)
{
    EXPECT_EQ(latestPeriod(), std::to_string(733000 + kRows));

    ProtocolClient client(url());
    std::string raw;
    // Asks for up to 1000 rows; exactly the thirty imported ones come back, newest first, with
    // fields joined by |+|.
    client.call("select_draw", {"", "1000"}, 3, &raw);
    const auto lines = splitText(extractRows(raw), "\r\n");
    ASSERT_EQ(lines.size(), std::size_t(kRows));
    EXPECT_EQ(lines.front(), "PK10|+|733030|+|" + localTimeText(kStartInstant - 365 * 86400 + 29 * 300)
                                 + "|+|03,10,01,02,04,05,06,07,08,09|+|1029");

    const Json::Value reply = client.call("newestdraw", {}, 4);
    // After decrypting, the reply's data string splits into eight fields on | |, and the last two
    // give the next period and its time.
    const auto fields = splitText(parseJson(decryptData(reply["data"].asString(), 4))["data"].asString(), "| |");
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[6], "733031");
    // The next draw is one 300-second step after the start instant, not after the year-old
    // history.
    EXPECT_EQ(fields[7], localTimeText(kStartInstant + 300));

    const auto logLines = log.lines();
    const auto mentions = [&](const std::string& text) {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("line " + std::to_string(kRows + 2) + ": period 733005 is already stored"));
    EXPECT_TRUE(mentions("line " + std::to_string(kRows + 3) + ": rejected: the draw time \"yesterday\""));
    EXPECT_TRUE(mentions(std::to_string(kRows) + " draws stored, 1 duplicates skipped, 1 rows rejected"));

    // Moving the clock to that time and checking the schedule publishes 733031, the first period
    // after the history.
    clock.now = kStartInstant + 300;
    server->checkScheduleNow();
    EXPECT_EQ(latestPeriod(), "733031");
}

}  // namespace
}  // namespace velmora::drawserver::testing
