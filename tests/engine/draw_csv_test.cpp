/*
 * Tests the draw history CSV reader. readDrawCsv reads a whole stream into rows and problems.
 * DrawCsvReader is fed text and reports each row as views and each problem through two handlers.
 * Both report physical line numbers, including a record's first line when a quoted field spans
 * lines. Checks cover quoting, a BOM, feeding any piece size, the 32-bit seed and period ranges,
 * cut-down messages, the per-record byte limit on endless input, and a handler stopping the
 * reader.
 */
#include "engine/draw_csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/repeating_input.h"

namespace velmora {
namespace {

// Wraps text in a stream so the whole-stream reader can be used.
DrawCsvContent read(const std::string& text)
{
    std::istringstream in(text);
    return readDrawCsv(in);
}

TEST(DrawCsv, ReadsQuotedNumbersAndKeepsLineNumbers)
{
    const auto content = read(
        "tag,period,draw_time,numbers,seed_base\r\n"
        "PK10,1001,2026-12-11 10:00:00,\"03,10,01,02,04,05,06,07,08,09\",12345\r\n"
        "\n"
        "PK10,1002,2026-12-11 10:05:00,\"01,02,03,04,05,06,07,08,09,10\",-7\n");
    ASSERT_TRUE(content.headerOk);
    EXPECT_TRUE(content.problems.empty());
    ASSERT_EQ(content.rows.size(), 2u);
    EXPECT_EQ(content.rows[0].line, 2);
    EXPECT_EQ(content.rows[0].draw.numbers, "03,10,01,02,04,05,06,07,08,09");
    EXPECT_EQ(content.rows[0].draw.seedBase, 12345);
    EXPECT_EQ(content.rows[1].line, 4);
    EXPECT_EQ(content.rows[1].draw.seedBase, -7);
}

TEST(DrawCsv, RejectsBadHeaderOrEmptyFile)
{
    for (const char* text : {"", "period,tag,draw_time,numbers,seed_base\n", "tag,period\n"}) {
        const auto content = read(text);
        EXPECT_FALSE(content.headerOk) << text;
        ASSERT_EQ(content.problems.size(), 1u);
        EXPECT_EQ(content.problems[0].line, 1);
    }
}

TEST(DrawCsv, RejectsMalformedRowsWithTheirLine)
{
    const auto content = read(
        "tag,period,draw_time,numbers,seed_base\n"
        "PK10,1001,t,\"01,02,03,04,05,06,07,08,09,10\"\n"
        "PK10,10x1,t,\"01,02,03,04,05,06,07,08,09,10\",5\n"
        "PK10,1003,t,\"01,02,03,04,05,06,07,08,09,10\",5000000000\n"
        "PK10,1004,t,\"01,02\n03\",abc\n"
        "PK10,1006,t,01,7\n");
    ASSERT_TRUE(content.headerOk);
    ASSERT_EQ(content.problems.size(), 4u);
    EXPECT_EQ(content.problems[0].line, 2);
    EXPECT_EQ(content.problems[1].line, 3);
    EXPECT_EQ(content.problems[2].line, 4);
    EXPECT_EQ(content.problems[3].line, 5);
    ASSERT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(content.rows[0].line, 7);
    EXPECT_EQ(content.rows[0].draw.numbers, "01");
}

TEST(DrawCsv, ReadingInPiecesGivesWhatReadingTheWholeGives)
{
    const std::string text =
        "\xEF\xBB\xBFtag,period,draw_time,numbers,seed_base\r\n"
        "PK10,1001,2026-12-11 10:00:00,\"03,10,01,02,04,05,06,07,08,09\",12345\r\n"
        "\"P\"\"K\",1002,\"a\nb\",\"01,02,03,04,05,06,07,08,09,10\",-7\r\n"
        "PK10,10x3,t,n,1\n"
        "\"PK\"10,1004,t,n,1\n"
        "PK10,1005,t,\"unclosed,1";
    const DrawCsvContent whole = read(text);
    ASSERT_EQ(whole.rows.size(), 2u);
    EXPECT_EQ(whole.rows[1].draw.tag, "P\"K");
    EXPECT_EQ(whole.rows[1].draw.drawTime, "a\nb");
    EXPECT_EQ(whole.rows[1].draw.seedBase, -7);
    ASSERT_EQ(whole.problems.size(), 3u);
    EXPECT_EQ(whole.problems[0].line, 5);
    EXPECT_EQ(whole.problems[1].line, 6);
    EXPECT_EQ(whole.problems[2].line, 7);
    EXPECT_EQ(whole.problems[2].message, "badly quoted field");

    // Feeding 1 to 8 bytes at a time must give the same rows and problems as reading whole. read
    // returns how many bytes it consumed, the unconsumed tail stays in pending for the next piece,
    // and the second argument says whether input has ended.
    for (std::size_t piece = 1; piece <= 8; ++piece) {
        std::vector<DrawCsvRow> rows;
        std::vector<DrawCsvProblem> problems;
        DrawCsvReader reader(
            [&](const DrawCsvRowView& view) {
                // The views are copied into strings at once, because the consumed prefix of
                // pending is erased right after read returns.
                rows.push_back({view.line, DrawRecord {std::string(view.tag), std::string(view.period),
                                               std::string(view.drawTime), std::string(view.numbers), view.seedBase}});
            },
            [&](const DrawCsvProblem& problem) { problems.push_back(problem); });
        std::string pending;
        for (std::size_t at = 0; at < text.size();) {
            pending += text.substr(at, piece);
            at += piece;
            pending.erase(0, reader.read(pending, at >= text.size()));
        }
        EXPECT_TRUE(reader.headerOk());
        ASSERT_EQ(rows.size(), whole.rows.size()) << piece;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].line, whole.rows[i].line) << piece;
            EXPECT_EQ(rows[i].draw, whole.rows[i].draw) << piece;
        }
        ASSERT_EQ(problems.size(), whole.problems.size()) << piece;
        for (std::size_t i = 0; i < whole.problems.size(); ++i) {
            EXPECT_EQ(problems[i].line, whole.problems[i].line) << piece;
            EXPECT_EQ(problems[i].message, whole.problems[i].message) << piece;
        }
    }
}

TEST(DrawCsv, FieldsViewTheInputUnlessQuotesMustBeUndone)
{
    // Fields point into the input text even inside quotes, as with "01,02". Only a field whose
    // doubled quotes must be undone, like a""b, lives in other storage, so the expected flags are
    // true, true, false, true.
    const std::string text = "tag,period,draw_time,numbers,seed_base\nPK10,1,t,\"01,02\",5\n\"a\"\"b\",2,t,n,5\n";
    std::vector<bool> inside;
    DrawCsvReader reader(
        [&](const DrawCsvRowView& view) {
            for (std::string_view field : {view.tag, view.numbers}) {
                inside.push_back(
                    field.data() >= text.data() && field.data() + field.size() <= text.data() + text.size());
            }
        },
        [](const DrawCsvProblem&) {});
    // With the end flagged, the reader consumes all the text.
    EXPECT_EQ(reader.read(text, true), text.size());
    EXPECT_EQ(inside, (std::vector<bool> {true, true, false, true}));
}

TEST(DrawCsv, ARecordLongerThanTheReadBufferIsReadWhole)
{
    // A 3 MiB field is still under the record limit and must come through intact, even though it
    // spans several internal read buffers.
    const std::string tag(3 << 20, 'x');
    const auto content = read(std::string(kDrawCsvHeader) + "\n" + tag + ",1,t,n,5\nPK10,2,t,n,6\n");
    ASSERT_EQ(content.rows.size(), 2u);
    EXPECT_EQ(content.rows[0].draw.tag, tag);
    EXPECT_EQ(content.rows[1].line, 3);
}

TEST(DrawCsv, SeedBasesSpanThe32BitRange)
{
    struct Case {
        const char* seed;
        bool accepted;
        std::int32_t value;
    };
    const Case cases[] = {
        {"-2147483648", true, -2147483647 - 1},
        {"2147483647", true, 2147483647},
        {"+5", true, 5},
        {"007", true, 7},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"5 ", false, 0},
        {" 5", false, 0},
    };
    for (const Case& c : cases) {
        const auto content = read(std::string(kDrawCsvHeader) + "\nPK10,1,t,n," + c.seed + "\n");
        ASSERT_EQ(content.rows.size(), c.accepted ? 1u : 0u) << c.seed;
        if (c.accepted) {
            EXPECT_EQ(content.rows[0].draw.seedBase, c.value) << c.seed;
        } else {
            ASSERT_EQ(content.problems.size(), 1u) << c.seed;
            EXPECT_EQ(content.problems[0].message, "seed base \"" + std::string(c.seed) + "\" is not a 32-bit integer");
        }
    }
}

TEST(DrawCsv, PeriodsArePositive32BitNumbers)
{
    struct Case {
        std::string period;
        std::int32_t value;  // 0: refused
    };
    const Case cases[] = {
        {"1", 1},
        {"1130001", 1130001},
        {"0001130001", 1130001},
        {"2147483647", 2147483647},
        {"0", 0},
        {"000", 0},
        {"2147483648", 0},
        {"99999999999999999999", 0},
        {"-1", 0},
        {"+1", 0},
        {" 1", 0},
        {"1.0", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        const auto text = std::string(kDrawCsvHeader) + "\nPK10,7,t,n,5\nPK10," + c.period + ",t,n,5\n";
        std::vector<std::int32_t> values;
        std::vector<DrawCsvProblem> problems;
        DrawCsvReader reader([&](const DrawCsvRowView& row) { values.push_back(row.periodValue); },
            [&](const DrawCsvProblem& problem) { problems.push_back(problem); });
        reader.read(text, true);
        if (c.value != 0) {
            EXPECT_EQ(values, (std::vector<std::int32_t> {7, c.value})) << c.period;
            EXPECT_TRUE(problems.empty()) << c.period;
        } else {
            EXPECT_EQ(values, (std::vector<std::int32_t> {7})) << c.period;
            ASSERT_EQ(problems.size(), 1u) << c.period;
            EXPECT_EQ(problems[0].line, 3);
            EXPECT_EQ(problems[0].message, "period \"" + c.period + "\" is not a number from 1 to 2147483647");
            EXPECT_FALSE(problems[0].stopsReading);
        }
    }
}

TEST(DrawCsv, MessagesCutLongFields)
{
    // The period is 101 characters; the message quotes only its first 64, followed by an ellipsis.
    const std::string period = "9" + std::string(100, '0');
    const auto content = read(std::string(kDrawCsvHeader) + "\nPK10," + period + ",t,n,5\n");
    ASSERT_EQ(content.problems.size(), 1u);
    EXPECT_EQ(content.problems[0].message,
        "period \"" + period.substr(0, 64) + "…\" is not a number from 1 to 2147483647");
}

// What a history file may be instead: /dev/zero, a huge file of zero bytes
// or one huge line. The reader gives up within a few of its buffers.
TEST(DrawCsv, EndlessOrHugeInputStopsAtTheFirstOverlongRecord)
{
    const std::string header = std::string(kDrawCsvHeader) + "\n";
    const std::string row = "PK10,1,t,\"01,02,03,04,05,06,07,08,09,10\",5\n";
    struct Case {
        std::string head;
        char fill;
        std::uint64_t size;
        int line;
        std::string message;
        std::size_t rows;
    };
    const std::string wrongHeader = "wrong header; expected \"" + std::string(kDrawCsvHeader) + "\"";
    const std::string tooLong = "record longer than 4 MiB; reading stopped";
    const Case cases[] = {
        {"", '\0', testing::RepeatingInput::kEndless, 1, wrongHeader, 0},
        {"", '\0', std::uint64_t(2) << 30, 1, wrongHeader, 0},
        {"", 'x', std::uint64_t(2) << 30, 1, wrongHeader, 0},
        {header + row, 'x', testing::RepeatingInput::kEndless, 3, tooLong, 1},
        {header + row + row + "PK10,3,", '\0', std::uint64_t(2) << 30, 4, tooLong, 2},
        {header + "\"quoted\n", 'x', testing::RepeatingInput::kEndless, 2, tooLong, 0},
    };
    for (const Case& c : cases) {
        testing::RepeatingInput in(c.head, c.fill, c.size);
        std::size_t rows = 0;
        std::vector<DrawCsvProblem> problems;
        DrawCsvReader reader([&](const DrawCsvRowView&) { ++rows; },
            [&](const DrawCsvProblem& problem) { problems.push_back(problem); });
        // readDrawCsv is expected to return true even when the reader stopped on a problem.
        EXPECT_TRUE(readDrawCsv(in, reader));
        EXPECT_TRUE(reader.finished());
        EXPECT_EQ(rows, c.rows) << c.line;
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0].line, c.line);
        EXPECT_EQ(problems[0].message, c.message);
        EXPECT_TRUE(problems[0].stopsReading);
        // The bytes taken from the stream must stay within two records' limit plus 1 MiB, so the
        // reader gives up without draining the huge input.
        EXPECT_LE(in.served(), 2 * kMaxDrawCsvRecordBytes + (std::size_t(1) << 20));
    }
}

// The limit holds for the record's bytes, however the input is cut.
TEST(DrawCsv, RecordsUpToTheLimitAreRead)
{
    const std::string header = std::string(kDrawCsvHeader) + "\n";
    const std::string rest = ",1,t,n,5\n";
    for (const std::size_t size : {kMaxDrawCsvRecordBytes, kMaxDrawCsvRecordBytes + 1}) {
        const std::string text = header + std::string(size - rest.size(), 'x') + rest + "PK10,2,t,n,6\n";
        const bool fits = size <= kMaxDrawCsvRecordBytes;
        const DrawCsvContent streamed = read(text);
        std::vector<int> lines;
        std::vector<DrawCsvProblem> problems;
        DrawCsvReader whole([&](const DrawCsvRowView& row) { lines.push_back(row.line); },
            [&](const DrawCsvProblem& problem) { problems.push_back(problem); });
        EXPECT_EQ(whole.read(text, true), text.size());
        ASSERT_EQ(streamed.rows.size(), fits ? 2u : 0u) << size;
        EXPECT_EQ(lines, fits ? (std::vector<int> {2, 3}) : std::vector<int> {}) << size;
        ASSERT_EQ(streamed.problems.size(), fits ? 0u : 1u) << size;
        ASSERT_EQ(problems.size(), fits ? 0u : 1u) << size;
        if (!fits) {
            EXPECT_EQ(streamed.problems[0].line, 2);
            EXPECT_EQ(problems[0].line, 2);
            EXPECT_TRUE(problems[0].stopsReading);
        }
    }
}

TEST(DrawCsv, BlankLinesCountInAnyPieces)
{
    const std::string text = std::string(kDrawCsvHeader) + "\r\n\n\r\n\r\nPK10,1,t,n,5\r\n\n\n\r\nPK10,2,t,n,6\n\n";
    for (std::size_t piece = 1; piece <= 4; ++piece) {
        std::vector<int> lines;
        DrawCsvReader reader([&](const DrawCsvRowView& row) { lines.push_back(row.line); },
            [&](const DrawCsvProblem& problem) { ADD_FAILURE() << problem.line << ": " << problem.message; });
        std::string pending;
        for (std::size_t at = 0; at < text.size(); at += piece) {
            pending += text.substr(at, piece);
            // The end of input is flagged on the piece that reaches the last byte.
            pending.erase(0, reader.read(pending, at + piece >= text.size()));
        }
        EXPECT_EQ(lines, (std::vector<int> {5, 9})) << piece;
    }
}

TEST(DrawCsv, AHandlerCanStopReading)
{
    const std::string text = std::string(kDrawCsvHeader) + "\nPK10,1,t,n,5\nPK10,x,t,n,5\nPK10,3,t,n,5\n";
    std::vector<int> lines;
    std::vector<int> problems;
    DrawCsvReader reader([&](const DrawCsvRowView& row) { lines.push_back(row.line); },
        [&](const DrawCsvProblem& problem) {
            problems.push_back(problem.line);
            reader.stop();
        });
    // Even with the end not flagged, a stopped reader reports all the text consumed and finished()
    // is true.
    EXPECT_EQ(reader.read(text, false), text.size());
    EXPECT_TRUE(reader.finished());
    EXPECT_EQ(lines, std::vector<int> {2});
    EXPECT_EQ(problems, std::vector<int> {3});
    // Later input is consumed in full, all 13 bytes, but no rows come out of it.
    EXPECT_EQ(reader.read("PK10,4,t,n,5\n", true), 13u);
    EXPECT_EQ(lines, std::vector<int> {2});
}

TEST(DrawCsv, RecordRoundTrips)
{
    DrawRecord draw{"PK10", "1001", "2026-12-11 10:00:00", "03,10,01,02,04,05,06,07,08,09", 99};
    // drawCsvRecord must quote the comma-separated numbers so the record reads back equal to the
    // original.
    const auto content = read(std::string(kDrawCsvHeader) + "\n" + drawCsvRecord(draw) + "\n");
    ASSERT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(content.rows[0].draw, draw);
}

}  // namespace
}  // namespace velmora
