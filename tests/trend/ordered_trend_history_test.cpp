/*
 * Checks that OrderedTrendHistory, fed rows in any order, counts exactly what a reference does
 * when it holds every row. The reference sorts the rows by the integer value of their period,
 * keeping file order within a period. It then reads them newest first until `last` usable draws
 * and notes the skipped ones along the way. Random histories with repeated, zero-padded and
 * unsplittable rows are compared figure by figure through figuresText, and the skipped rows are
 * compared field by field. A second test checks that readTrendMarks reads entries by value rather
 * than by their written form.
 */
#include "engine/trend/ordered_trend_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_value.h"
#include "engine/draw_numbers.h"
#include "engine/draw_record.h"

namespace velmora {
namespace {

// line is the row's line in its file; skipped entries report it.
struct Row {
    int line = 0;
    DrawRecord draw;
};

// Every figure, for comparing two models whole.
std::string figuresText(const DrawStatistics& statistics)
{
    std::ostringstream out;
    // Equal text from two models means equal draw counts, period ranges and every appearance,
    // current miss and longest miss, per position and for the sum.
    out << statistics.draws() << ' ' << statistics.firstPeriod() << ' ' << statistics.lastPeriod() << '\n';
    const auto put = [&](const MissFigures& f) {
        out << f.appearances << '/' << f.currentMiss << '/' << f.longestMiss << ' ';
    };
    for (int p = 1; p <= kPositionCount; ++p) {
        for (int c = 1; c <= kCarCount; ++c) {
            put(statistics.car(p, c));
        }
        for (DrawOutcome o : kDrawOutcomes) {
            put(statistics.outcome(p, o));
        }
        out << '\n';
    }
    for (DrawOutcome o : kDrawOutcomes) {
        put(statistics.sumOutcome(o));
    }
    return out.str();
}

// What holding every row gives: ordered by period value, rows of a period in
// file order, read newest first until `last` usable draws, the skipped ones
// on the way noted.
OrderedTrendHistory::Counted countedTheLongWay(std::vector<Row> rows, std::uint64_t last)
{
    // Comparing integer values makes "007" and "7" one period, and the stable sort keeps rows of
    // the same period in file order.
    std::stable_sort(rows.begin(), rows.end(),
        [](const Row& a, const Row& b) { return integerValue(a.draw.period) < integerValue(b.draw.period); });
    std::vector<DrawRecord> newestFirst;
    OrderedTrendHistory::Counted counted {DrawStatistics(), {}};
    std::uint64_t usable = 0;
    // last == 0 means no limit. Only usable draws count toward `last`, and the loop stops once it
    // is reached. For example, with last 1 and a newest row that does not split, that row is noted
    // as skipped, the next usable row ends the walk, and older rows are neither counted nor noted.
    for (auto it = rows.rbegin(); it != rows.rend() && (last == 0 || usable < last); ++it) {
        DrawNumbers numbers;
        if (splitDrawNumbers(it->draw.numbers, numbers)) {
            ++usable;
        } else {
            counted.skipped.push_back({it->line, it->draw.period, it->draw.numbers});
        }
        // Rows that do not split are still handed on, so the counted side must match whatever
        // addHistory does with them.
        newestFirst.push_back(it->draw);
    }
    // addHistory takes the draws newest first.
    counted.statistics.addHistory(newestFirst);
    return counted;
}

// Periods out of order, repeated, some written with leading zeros; a few
// rows whose numbers do not split, or hold entries that are no car.
std::vector<Row> shuffledHistory(std::mt19937& random, int count, bool sorted)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        Row row;
        // Lines step by two, so a row's line never equals its index and any mix-up between the two
        // shows.
        row.line = 2 + i * 2;
        // With up to 90 rows over 40 periods, repeated periods are common.
        const int period = static_cast<int>(random() % 40) + 1;
        // One row in five gets one to three leading zeros, so the same value is written in
        // different forms.
        row.draw.period = std::string(random() % 5 == 0 ? random() % 3 + 1 : 0, '0') + std::to_string(period);
        std::vector<int> cars = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        std::shuffle(cars.begin(), cars.end(), random);
        row.draw.numbers = drawNumbersText(cars);
        // About one row in six is made not to split: it has nine entries, or entries that are out
        // of range or not numbers, plus a trailing comma.
        switch (random() % 12) {
        case 0:
            row.draw.numbers = "01,02,03,04,05,06,07,08,09";
            break;
        case 1:
            row.draw.numbers = "1,12,x,-3,05,06,07,08,09,10,";
            break;
        default:
            break;
        }
        rows.push_back(row);
    }
    // The sorted case has file order agree with period order, with consecutive line numbers.
    if (sorted) {
        std::stable_sort(rows.begin(), rows.end(),
            [](const Row& a, const Row& b) { return integerValue(a.draw.period) < integerValue(b.draw.period); });
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].line = 2 + static_cast<int>(i);
        }
    }
    return rows;
}

TEST(OrderedTrendHistoryTest, CountsWhatOrderingEveryRowCounts)
{
    // A fixed seed makes every round reproducible.
    std::mt19937 random(20261201);
    for (int round = 0; round < 24; ++round) {
        // Round 0 checks the empty history.
        const int count = round == 0 ? 0 : static_cast<int>(random() % 90) + 1;
        const std::vector<Row> rows = shuffledHistory(random, count, round % 4 == 1);
        int usable = 0;
        for (const Row& row : rows) {
            DrawNumbers numbers;
            usable += splitDrawNumbers(row.draw.numbers, numbers) ? 1 : 0;
        }
        // The limits cover no limit, tiny limits, exactly the usable count, and more than there
        // is, which should behave like no limit.
        for (const std::uint64_t last : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(7),
                 static_cast<std::uint64_t>(usable), static_cast<std::uint64_t>(usable + 3)}) {
            OrderedTrendHistory history;
            for (const Row& row : rows) {
                // A fresh history for each limit, filled in file order, with the period both as a
                // number and as written.
                history.add(static_cast<std::int32_t>(integerValue(row.draw.period)), row.draw.period, row.line,
                    row.draw.numbers);
            }
            const auto counted = history.count(last);
            const auto expected = countedTheLongWay(rows, last);
            const std::string where = "round " + std::to_string(round) + ", last " + std::to_string(last);
            EXPECT_EQ(figuresText(counted.statistics), figuresText(expected.statistics)) << where;
            ASSERT_EQ(counted.skipped.size(), expected.skipped.size()) << where;
            // Skipped rows must come in the reference's order, newest first.
            for (std::size_t i = 0; i < expected.skipped.size(); ++i) {
                EXPECT_EQ(counted.skipped[i].line, expected.skipped[i].line) << where;
                EXPECT_EQ(counted.skipped[i].period, expected.skipped[i].period) << where;
                EXPECT_EQ(counted.skipped[i].numbers, expected.skipped[i].numbers) << where;
            }
        }
    }
}

// Entries written otherwise than as two digits read as their values.
TEST(TrendMarksTest, TheUsualFormReadsAsAnyOtherFormOfTheSameValues)
{
    // Each pair writes the same values differently: without leading zeros, with a trailing comma,
    // out of the car range, with trailing letters after the digits ("1x" as 1), or with a leading
    // space or plus sign.
    const std::pair<const char*, const char*> cases[] = {
        {"01,02,03,04,05,06,07,08,09,10", "1,2,3,4,5,6,7,8,9,10"},
        {"10,09,08,07,06,05,04,03,02,01", "10,9,8,7,6,5,4,3,2,1,"},
        {"00,11,03,04,05,06,07,08,09,10", "0,11,3,4,5,6,7,8,9,10"},
        {"01,02,03,04,05,06,07,08,09,01", "01,02,03,04,05,06,07,08,09,1x"},
        {"99,98,03,04,05,06,07,08,09,10", " 99,+98,3,4,5,6,7,8,9,10"},
    };
    for (const auto& [usual, other] : cases) {
        TrendMarks a;
        TrendMarks b;
        ASSERT_TRUE(readTrendMarks(usual, a)) << usual;
        ASSERT_TRUE(readTrendMarks(other, b)) << other;
        EXPECT_EQ(a, b) << other;
    }
    TrendMarks none;
    // Nine or eleven entries, or none, are refused. A trailing comma alone, as in the second case,
    // does not make an eleventh entry.
    EXPECT_FALSE(readTrendMarks("01,02,03,04,05,06,07,08,09", none));
    EXPECT_FALSE(readTrendMarks("01,02,03,04,05,06,07,08,09,10,11", none));
    EXPECT_FALSE(readTrendMarks("", none));
}

}  // namespace
}  // namespace velmora
