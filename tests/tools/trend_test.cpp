/*
 * Runs the trend tool as a child process and checks its output three ways: against DrawStatistics
 * and missTableText computed in-process over the same sample file, against stored expected output
 * files, and against refusal rules. sampleStatistics reverses the sample's rows before handing
 * them to addHistory, so the in-process model sees the same draws the tool does. The JSON helpers
 * parse strictly and compare member names as sorted lists. As a result, a member added to or
 * dropped from the tool's JSON fails the test, as does a changed value. Bad arguments and hostile
 * files must each end with exit code 2 and one line on standard error.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw_csv.h"
#include "refused_cases.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "test_paths.h"
#include "engine/trend/draw_statistics.h"
#include "engine/trend/miss_table.h"

namespace velmora {
namespace {

const std::string kSample = VELMORA_DATA_DIR "/sample-history.csv";
const char* const kHeader = "tag,period,draw_time,numbers,seed_base\n";

// A plain function with this signature can be passed directly to expectEachRefused.
testing::ProcessResult trend(const std::vector<std::string>& args)
{
    return testing::runProcess(VELMORA_TREND_PATH, args);
}

// The statistics of the sample's `last` newest draws (0: all of them).
DrawStatistics sampleStatistics(std::size_t last = 0)
{
    std::ifstream in(kSample, std::ios::binary);
    std::vector<DrawRecord> newestFirst;
    const auto rows = readDrawCsv(in).rows;
    // The rows are pushed in reverse file order into the list given to addHistory. A `last` of 0
    // keeps every draw.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        newestFirst.push_back(it->draw);
    }
    DrawStatistics statistics(last);
    statistics.addHistory(newestFirst);
    return statistics;
}

Json::Value parseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    // strictRoot requires the root to be an object or array, and rejectDupKeys makes a member
    // written twice a parse error, so duplicates cannot hide.
    builder["strictRoot"] = true;
    builder["rejectDupKeys"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    // ASSERT cannot be used in a function that returns a value, so a failed parse is recorded and
    // a null value is returned.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

// names is taken by value so it can be sorted. Comparing sorted lists ignores member order but
// catches any missing or extra member.
void expectMembers(const Json::Value& value, std::vector<std::string> names, const std::string& where)
{
    // An ASSERT here only returns from this helper; the calling test goes on.
    ASSERT_TRUE(value.isObject()) << where;
    std::vector<std::string> actual = value.getMemberNames();
    std::sort(actual.begin(), actual.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(actual, names) << where;
}

void expectFigures(const Json::Value& value, const MissFigures& figures, const std::string& where)
{
    EXPECT_EQ(value["appearances"].asInt(), figures.appearances) << where;
    EXPECT_EQ(value["current_miss"].asInt(), figures.currentMiss) << where;
    EXPECT_EQ(value["longest_miss"].asInt(), figures.longestMiss) << where;
}

// Checks exactly four entries in kDrawOutcomes order. figuresOf supplies the expected figures for
// each outcome, so the same check serves a position and the sum of the first two.
void expectOutcomes(const Json::Value& outcomes, const std::string& where,
    const std::function<const MissFigures&(DrawOutcome)>& figuresOf)
{
    ASSERT_TRUE(outcomes.isArray()) << where;
    ASSERT_EQ(outcomes.size(), 4u) << where;
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        const DrawOutcome outcome = kDrawOutcomes[i];
        expectMembers(outcomes[i], {"outcome", "appearances", "current_miss", "longest_miss"}, where);
        EXPECT_EQ(outcomes[i]["outcome"].asString(), drawOutcomeText(outcome)) << where;
        expectFigures(outcomes[i], figuresOf(outcome), where + " " + drawOutcomeText(outcome));
    }
}

TEST(TrendToolTest, PrintsTheMissTableOfOnePosition)
{
    struct Case {
        std::vector<std::string> args;
        int position;
        std::size_t last;
    };
    // Each case gives the expected position and `last`; an omitted option means position 1 and all
    // draws. "--last=100000" asks for more draws than the sample holds, so it must match last = 0.
    const Case cases[] = {
        {{kSample}, 1, 0},
        {{"--position", "3", kSample}, 3, 0},
        {{"--position=10", "--last", "50", kSample}, 10, 50},
        {{"--last", "1", kSample}, 1, 1},
        {{"--last=100000", kSample}, 1, 0},
    };
    for (const Case& c : cases) {
        const auto result = trend(c.args);
        ASSERT_EQ(result.exitCode, 0) << c.args.front() << ": " << result.err;
        EXPECT_EQ(result.err, "");
        // The whole table is compared with what missTableText renders from statistics built
        // in-process.
        EXPECT_EQ(result.out, missTableText(sampleStatistics(c.last), c.position)) << c.args.front();
    }
    const auto defaults = trend({kSample});
    // rfind(x, 0) == 0 is a starts-with test: the default output opens with position 1's title
    // line, giving 300 draws from 1130001 to 1130300.
    EXPECT_EQ(defaults.out.rfind("冠军  共300期  1130001期至1130300期\n", 0), 0u) << defaults.out;
    EXPECT_NE(defaults.out.find("*"), std::string::npos);
}

TEST(TrendToolTest, JsonHoldsExactlyTheListedMembers)
{
    // With last = 10 the first kept period is 1130300 − 10 + 1 = 1130291.
    for (std::size_t last : {0, 10}) {
        std::vector<std::string> args = {"--json", kSample};
        if (last != 0) {
            // The options are placed before "--json" to show option order does not matter.
            args.insert(args.begin(), {"--last", std::to_string(last)});
        }
        const auto result = trend(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Json::Value document = parseJson(result.out);
        const DrawStatistics statistics = sampleStatistics(last);

        expectMembers(document, {"draws", "first_period", "last_period", "positions", "sum12"}, "document");
        EXPECT_EQ(document["draws"].asInt(), last == 0 ? 300 : 10);
        EXPECT_EQ(document["first_period"].asString(), last == 0 ? "1130001" : "1130291");
        EXPECT_EQ(document["last_period"].asString(), "1130300");

        const Json::Value& positions = document["positions"];
        ASSERT_TRUE(positions.isArray());
        ASSERT_EQ(positions.size(), 10u);
        for (int p = 1; p <= 10; ++p) {
            const Json::Value& position = positions[p - 1];
            const std::string where = "position " + std::to_string(p);
            expectMembers(position, {"position", "cars", "outcomes"}, where);
            EXPECT_EQ(position["position"].asInt(), p);
            ASSERT_EQ(position["cars"].size(), 10u) << where;
            for (int c = 1; c <= 10; ++c) {
                const Json::Value& car = position["cars"][c - 1];
                expectMembers(car, {"car", "appearances", "current_miss", "longest_miss"}, where);
                EXPECT_EQ(car["car"].asInt(), c);
                expectFigures(car, statistics.car(p, c), where + " car " + std::to_string(c));
            }
            expectOutcomes(position["outcomes"], where,
                [&](DrawOutcome o) -> const MissFigures& { return statistics.outcome(p, o); });
        }
        expectMembers(document["sum12"], {"outcomes"}, "sum12");
        expectOutcomes(document["sum12"]["outcomes"], "sum12",
            [&](DrawOutcome o) -> const MissFigures& { return statistics.sumOutcome(o); });
    }

    // --position picks the table; the document always has every position.
    EXPECT_EQ(trend({"--position", "4", "--json", kSample}).out, trend({"--json", kSample}).out);
}

// What the tool printed when it held every row, kept in tests/tools/expected:
// over the sample, and over the sample newest first with holes, repeated and
// zero-padded periods and rows that do not split (trend-gaps.csv).
TEST(TrendToolTest, PrintsByteForByteWhatItPrinted)
{
    // The expected outputs live in the source tree and were recorded from the tool.
    const std::string expected = VELMORA_SOURCE_DIR "/tests/tools/expected/";
    const std::string gaps = expected + "trend-gaps.csv";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--json", kSample}, "trend-sample.json", ""},
        {{"--position", "3", "--last", "50", kSample}, "trend-sample-3-last-50.txt", ""},
        {{"--json", gaps}, "trend-gaps.json", "trend-gaps.err"},
        {{"--position", "2", "--last", "100", gaps}, "trend-gaps-2-last-100.txt", "trend-gaps-2-last-100.err"},
    };
    for (const Case& c : cases) {
        const auto result = trend(c.args);
        EXPECT_EQ(result.exitCode, 0) << c.out;
        EXPECT_EQ(result.out, testing::readFileBytes(expected + c.out)) << c.out;
        std::string err = c.err.empty() ? "" : testing::readFileBytes(expected + c.err);
        // "HISTORY:" is a placeholder; replacing only its first 7 characters keeps the colon. For
        // example, "HISTORY:3: note" becomes the gaps path followed by ":3: note". The loop runs
        // until no placeholder is left.
        for (std::size_t at; (at = err.find("HISTORY:")) != std::string::npos;) {
            err.replace(at, 7, gaps);
        }
        // Exit code 0 with notes on standard error means skipped rows are reported without failing
        // the run.
        EXPECT_EQ(result.err, err) << c.out;
    }
}

TEST(TrendToolTest, SkippedRowsAreNotedAndDoNotCountForLast)
{
    testing::TempDir dir;
    const auto path = (dir.path() / "skips.csv").string();
    testing::writeFileBytes(path,
        std::string(kHeader) + "PK10,3,t,\"02,01,03,04,05,06,07,08,09,10\",7\n"
                               "PK10,1,t,\"01,02,03,04,05,06,07,08,09,10\",5\n"
                               "PK10,4,t,\"01,02,03,04,05,06,07,08,09\",0\n"
                               "PK10,2,t,\"01,02,03,04,05,06,07,08,09,10\",0\n");
    // With period 4 skipped, "--last 2" keeps periods 2 and 3; the skipped row takes no slot.
    const auto result = trend({"--json", "--last", "2", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json::Value document = parseJson(result.out);
    EXPECT_EQ(document["draws"].asInt(), 2);
    EXPECT_EQ(document["first_period"].asString(), "2");  // ordered by period; the seed base does not matter
    EXPECT_EQ(document["last_period"].asString(), "3");
    // Period 3, the newest kept draw, puts car 02 first, so car 2's current miss at position 1 is
    // 0.
    EXPECT_EQ(document["positions"][0]["cars"][1]["current_miss"].asInt(), 0);
    EXPECT_EQ(result.err, path + ":4: note: period 4: numbers \"01,02,03,04,05,06,07,08,09\" do not split into ten "
                                 "entries; the draw is skipped\n");

    // A header-only file is valid: exit code 0, zero draws and null periods instead of empty
    // strings.
    testing::writeFileBytes(path, kHeader);
    const auto empty = trend({"--json", path});
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    const Json::Value none = parseJson(empty.out);
    EXPECT_EQ(none["draws"].asInt(), 0);
    EXPECT_TRUE(none["first_period"].isNull());
    EXPECT_TRUE(none["last_period"].isNull());
}

TEST(TrendToolTest, EveryBadInputNamesItsPlaceAndExitsWithTwo)
{
    testing::TempDir dir;
    const std::string goodPath = (dir.path() / "good.csv").string();
    testing::writeFileBytes(goodPath, std::string(kHeader) + "PK10,1,t,\"01,02,03,04,05,06,07,08,09,10\",5\n");

    // The shared bad-file cases come first; the tool's option errors are added after them. Each
    // entry pairs an argument list with the start of the one error line expected.
    std::vector<testing::RefusedCase> cases = testing::badHistoryCases(dir.path());
    cases.insert(cases.end(), {
        {{"--position", "0", goodPath}, "--position must be"},
        {{"--position", "11", goodPath}, "--position must be"},
        {{"--position=x", goodPath}, "--position must be"},
        {{"--last", "0", goodPath}, "--last must be"},
        {{"--last", "-2", goodPath}, "--last must be"},
        {{"--last", "99999999999999999999999", goodPath}, "--last must be"},
        {{goodPath, "--last"}, "--last needs a value"},
        {{"--json=yes", goodPath}, "--json takes no value"},
        {{"--window", "5", goodPath}, "unknown option \"--window\""},
        {{}, "no history file"},
        {{goodPath, goodPath}, "only one history file"},
    });
    testing::expectEachRefused(trend, cases);

    const auto help = trend({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: velmora-trend", 0), 0u);
}

TEST(TrendToolTest, HostileFilesAreRefusedInBoundedMemory)
{
    // The address-space limit cannot be used in a sanitized build, so the test is skipped there.
    if (testing::sanitizedBuild()) {
        GTEST_SKIP() << "a sanitized tool cannot run under an address-space limit";
    }
    testing::TempDir dir;
    testing::expectEachRefused(
        [](const std::vector<std::string>& args) {
            // The child process gets kHostileFileAddressSpace of address space, so a reader that
            // buffers a 2 GiB file or /dev/zero fails instead of passing.
            return testing::runProcess(VELMORA_TREND_PATH, args, testing::kHostileFileAddressSpace);
        },
        testing::hostileHistoryCases(dir.path()));
}

}  // namespace
}  // namespace velmora
