#include "engine/draw_csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace velmora {
namespace {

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

    for (std::size_t piece = 1; piece <= 8; ++piece) {
        std::vector<DrawCsvRow> rows;
        DrawCsvReader reader([&](const DrawCsvRowView& view) {
            rows.push_back({view.line, DrawRecord {std::string(view.tag), std::string(view.period),
                                           std::string(view.drawTime), std::string(view.numbers), view.seedBase}});
        });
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
        ASSERT_EQ(reader.problems().size(), whole.problems.size()) << piece;
        for (std::size_t i = 0; i < whole.problems.size(); ++i) {
            EXPECT_EQ(reader.problems()[i].line, whole.problems[i].line) << piece;
            EXPECT_EQ(reader.problems()[i].message, whole.problems[i].message) << piece;
        }
    }
}

TEST(DrawCsv, FieldsViewTheInputUnlessQuotesMustBeUndone)
{
    const std::string text = "tag,period,draw_time,numbers,seed_base\nPK10,1,t,\"01,02\",5\n\"a\"\"b\",2,t,n,5\n";
    std::vector<bool> inside;
    DrawCsvReader reader([&](const DrawCsvRowView& view) {
        for (std::string_view field : {view.tag, view.numbers}) {
            inside.push_back(field.data() >= text.data() && field.data() + field.size() <= text.data() + text.size());
        }
    });
    EXPECT_EQ(reader.read(text, true), text.size());
    EXPECT_EQ(inside, (std::vector<bool> {true, true, false, true}));
}

TEST(DrawCsv, ARecordLongerThanTheReadBufferIsReadWhole)
{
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

TEST(DrawCsv, RecordRoundTrips)
{
    DrawRecord draw{"PK10", "1001", "2026-12-11 10:00:00", "03,10,01,02,04,05,06,07,08,09", 99};
    const auto content = read(std::string(kDrawCsvHeader) + "\n" + drawCsvRecord(draw) + "\n");
    ASSERT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(content.rows[0].draw, draw);
}

}  // namespace
}  // namespace velmora
