/*
 * Checks the sample history data file and the generator tool that writes it. The file is parsed
 * with readDrawCsv and must hold at least 200 rows. Each row must be a permutation of cars 01 to
 * 10 with a nonzero seed base, and rows must have consecutive periods and draw times five minutes
 * apart. The generator run with no arguments must print the file byte for byte. Its options must
 * move the period and start time, and a bad date or a missing option value must give exit code 2.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/text_split.h"
#include "base/text_value.h"
#include "engine/draw_csv.h"
#include "support/run_process.h"
#include "test_paths.h"

namespace velmora {
namespace {

// The data directory comes from a build-time macro, so the test reads the checked-in file and not
// a copy.
const std::string kSample = VELMORA_DATA_DIR "/sample-history.csv";

std::string fileText(const std::string& path)
{
    // Binary mode keeps every byte, so the comparison with the generator's output is exact.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Counts minutes as day-of-month times 1440 plus hours times 60 plus minutes, ignoring seconds.
// For example, "2025-01-02 00:05:00" gives 2 × 1440 + 0 + 5 = 2885. Comparisons are valid only
// within one month.
int minuteOfTime(const std::string& time)
{
    // "YYYY-MM-DD HH:MM:SS" within consecutive days
    return int(integerValue(time.substr(8, 2))) * 24 * 60 + int(integerValue(time.substr(11, 2))) * 60
        + int(integerValue(time.substr(14, 2)));
}

TEST(SampleHistory, HoldsConsecutiveSeededPermutationsFiveMinutesApart)
{
    std::istringstream in(fileText(kSample));
    const DrawCsvContent csv = readDrawCsv(in);
    ASSERT_TRUE(csv.headerOk);
    EXPECT_TRUE(csv.problems.empty());
    ASSERT_GE(csv.rows.size(), 200u);

    const std::vector<std::string> cars = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
    for (std::size_t i = 0; i < csv.rows.size(); ++i) {
        const DrawRecord& draw = csv.rows[i].draw;
        auto numbers = splitText(draw.numbers, ",");
        // Sorting the split entries and comparing them with 01..10 proves each draw names every
        // car exactly once.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, cars) << draw.period;
        EXPECT_NE(draw.seedBase, 0) << draw.period;
        // The first row has no predecessor, so continuity is checked from the second row on.
        if (i > 0) {
            const DrawRecord& before = csv.rows[i - 1].draw;
            EXPECT_EQ(integerValue(draw.period), integerValue(before.period) + 1);
            EXPECT_EQ(minuteOfTime(draw.drawTime), minuteOfTime(before.drawTime) + 5) << draw.drawTime;
        }
    }
}

TEST(SampleHistory, IsWhatTheGeneratorWrites)
{
    const auto result = testing::runProcess(VELMORA_SAMPLE_HISTORY_TOOL_PATH, {});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, fileText(kSample));

    // Starting at 23:55 on the last day of the year makes the second row roll over into the next
    // year, which checks date carrying. The first row keeps the given period 99.
    const auto other = testing::runProcess(
        VELMORA_SAMPLE_HISTORY_TOOL_PATH, {"--count", "3", "--first-period", "99", "--start", "2026-12-31 23:55:00"});
    ASSERT_EQ(other.exitCode, 0) << other.err;
    std::istringstream in(other.out);
    const DrawCsvContent csv = readDrawCsv(in);
    ASSERT_EQ(csv.rows.size(), 3u);
    EXPECT_EQ(csv.rows[0].draw.period, "99");
    EXPECT_EQ(csv.rows[1].draw.drawTime, "2027-01-01 00:00:00");
    EXPECT_EQ(csv.rows[2].draw.drawTime, "2027-01-01 00:05:00");

    // 30 February is not a real date, and "--count" without a value is incomplete; both must give
    // exit code 2.
    EXPECT_EQ(testing::runProcess(VELMORA_SAMPLE_HISTORY_TOOL_PATH, {"--start", "2026-02-30 00:00:00"}).exitCode, 2);
    EXPECT_EQ(testing::runProcess(VELMORA_SAMPLE_HISTORY_TOOL_PATH, {"--count"}).exitCode, 2);
}

}  // namespace
}  // namespace velmora
