/*
 * Runs velmora-backtest as a process and checks its output against what the board library produces
 * in-process over the same draws. The draws come from the sample history and from small CSV files
 * written for each test. readSampleNewestFirst parses the sample and reverses it. reference and
 * planBoxText then rebuild a plan through PlanBoard and PlanManager the way the program is
 * expected to. The tests compare the program's box text, chance figures, JSON, CSV lines and
 * sorted table with those results. Each BacktestTest gets a scratch folder named after the process
 * id and the test, emptied in SetUp and removed in TearDown. Refused command lines go through
 * expectEachRefused, which the other tool tests share.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <json/json.h>

#include "board/chance_figures.h"
#include "board/plan_board.h"
#include "board/plan_manager.h"
#include "board/plan_statistics.h"
#include "engine/draw_csv.h"
#include "engine/plan_catalogue.h"
#include "refused_cases.h"
#include "support/run_process.h"
#include "support/recording_message_sink.h"
#include "support/recording_plan_box.h"
#include "test_paths.h"

namespace velmora {
namespace {

const std::string kSample = VELMORA_DATA_DIR "/sample-history.csv";
const char* const kHeader = "tag,period,draw_time,numbers,seed_base\n";
// These are the nine plan kinds --all-kinds is expected to cover. The table test sorts references
// built in this order with stable_sort, so plans that tie keep this order.
const std::vector<std::string> kAllKinds = {"冠军单双", "冠军大小", "5号单双", "冠亚和值单双", "冠亚和值大小", "冠军3胆",
    "3号车位置", "前2名5*5注", "前5独胆"};

// Runs with no address-space limit; the hostile-file test calls runProcess itself with one.
testing::ProcessResult backtest(const std::vector<std::string>& args)
{
    return testing::runProcess(VELMORA_BACKTEST_PATH, args);
}

// readDrawCsv gives the rows in file order, oldest first in the sample. Reversing them puts the
// newest draw at index 0, the order these helpers pass to PlanManager. A parse problem is a
// non-fatal failure, and the rows read are still returned.
std::vector<DrawRecord> readSampleNewestFirst()
{
    std::ifstream in(kSample, std::ios::binary);
    const DrawCsvContent csv = readDrawCsv(in);
    EXPECT_TRUE(csv.problems.empty());
    std::vector<DrawRecord> history;
    for (auto it = csv.rows.rbegin(); it != csv.rows.rend(); ++it) {
        history.push_back(it->draw);
    }
    return history;
}

// What the program's plan box holds after a rebuild over this history.
std::string planBoxText(const std::string& plan, int periods, const std::vector<DrawRecord>& history)
{
    // Builds the plan without a window argument, so PlanManager uses its own default window. The
    // default-window test relies on this matching the program's output with no --window.
    testing::RecordingMessageSink sink;
    PlanCatalogue catalogue(sink);
    PlanBoard board(catalogue);
    // The plan name is used both as the board entry's name and as the catalogue kind.
    EXPECT_TRUE(board.addPlanByName(plan, plan, periods));
    PlanManager manager(board, history);
    testing::RecordingPlanBox box;
    // The box is bound before the rebuild, so it receives the text the rebuild produces.
    manager.bind(box, plan);
    manager.rebuild(periods);
    return box.text;
}

// A plan after the plan manager's rebuild over the newest `window` draws,
// with the text its box shows and its figures.
struct Reference {
    // The plan copied from the board after the rebuild, whose lines the JSON and CSV checks walk.
    Plan plan;
    std::string boxText;
    // Figures computed from the copied plan, in the form the report, JSON and table print.
    ChanceFigures figures;
};

// The window defaults to kReplayWindow. Tests pass history.size() to match "--window 0", which
// replays every draw.
Reference reference(const std::string& name, int periods, const std::vector<DrawRecord>& history,
    std::size_t window = kReplayWindow)
{
    testing::RecordingMessageSink sink;
    PlanCatalogue catalogue(sink);
    PlanBoard board(catalogue);
    EXPECT_TRUE(board.addPlanByName(name, name, periods));
    PlanManager manager(board, history, window);
    testing::RecordingPlanBox box;
    manager.bind(box, name);
    manager.rebuild(periods);
    Reference result;
    board.copyPlanByName(name, result.plan);
    result.boxText = box.text;
    result.figures = chanceFigures(result.plan);
    return result;
}

Json::Value parseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    // strictRoot makes the root an object or an array. failIfExtra rejects anything after the
    // first value, so stdout must hold one document.
    builder["strictRoot"] = true;
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

// Columns a terminal gives the text: two for a Chinese character.
std::size_t columnsOf(const std::string& text)
{
    // Example: "计划 A" has two three-byte characters and two one-byte characters, so it counts 2 +
    // 2 + 1 + 1 = 6 columns.
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the UTF-8 sequence length. Four-byte sequences are stepped over but
        // counted as one column.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        columns += length == 3 ? 2 : 1;  // the table's wide characters are all three-byte
        i += length;
    }
    return columns;
}

// Lines end in "\r\n" by default because the tool writes CRLF. For example, "a\r\nb" yields {"a"}
// and a failed check for the unterminated "b".
std::vector<std::string> linesOf(const std::string& text, const std::string& end = "\r\n")
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // at is where the next terminator starts. start moves past it, so after the loop start is just
    // after the last line end found.
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
        lines.push_back(text.substr(start, at - start));
    }
    EXPECT_EQ(start, text.size()) << "the text does not end with a line end";
    return lines;
}

class BacktestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep runs of the same test binary and different tests from
        // sharing a folder. remove_all first clears anything left by an earlier run that crashed.
        m_dir = std::filesystem::temp_directory_path()
            / ("velmora-backtest-" + std::to_string(::getpid()) + "-" + std::string(info->name()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string writeFile(const std::string& name, const std::string& content)
    {
        auto path = (m_dir / name).string();
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::filesystem::path m_dir;
};

TEST_F(BacktestTest, PrintsThePlanBoxTextForEveryPlanKind)
{
    const auto history = readSampleNewestFirst();
    // At least 50 draws are needed so the default window is full and matches planBoxText.
    ASSERT_GE(history.size(), 50u);
    for (const char* plan : {"冠军单双", "冠军大小", "5号单双", "冠亚和值单双", "冠亚和值大小", "冠军3胆", "3号车位置",
             "前2名5*5注", "前5独胆"}) {
        for (int periods : {1, 2, 3}) {
            const auto result = backtest({"--plan", plan, "--periods", std::to_string(periods), kSample});
            EXPECT_EQ(result.exitCode, 0) << plan << " " << periods << ": " << result.err;
            EXPECT_EQ(result.err, "") << plan;
            EXPECT_EQ(result.out, planBoxText(plan, periods, history)) << plan << " " << periods;
            // The statistics line follows the plan lines after a CRLF.
            EXPECT_NE(result.out.find("\r\n当前计划统计：总计"), std::string::npos) << plan;
        }
    }
}

TEST_F(BacktestTest, DefaultsToTheBuiltInPlanOverTheFiftyNewestDraws)
{
    const auto result = backtest({kSample});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto history = readSampleNewestFirst();
    // With no --plan and no --periods, the program is expected to run the first kind with three
    // periods.
    EXPECT_EQ(result.out, planBoxText("冠军单双", 3, history));
    // The oldest replayed draw opens the first window.
    EXPECT_EQ(result.out.rfind(history[49].period + "→", 0), 0u);

    const auto onePeriod = backtest({"--periods=1", kSample});
    EXPECT_NE(onePeriod.out.find("当前计划统计：总计51期"), std::string::npos);
    // The output ends with the risk warning and has no line end after it.
    EXPECT_TRUE(onePeriod.out.ends_with("%\r\n彩票有风险，投注需谨慎！"));
}

TEST_F(BacktestTest, OrdersRowsByPeriodValue)
{
    std::ifstream in(kSample, std::ios::binary);
    std::string header;
    std::getline(in, header);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row);) {
        rows.push_back(row);
    }
    // Newest first, with the periods written with leading zeros: still
    // ordered by their value.
    std::string reversed = kHeader;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        std::string row = *it;
        // Turns "PK10,1130001,…" into "PK10,0001130001,…" with the rows newest first and CRLF line
        // ends. The output must still match the sample's for each window, so order comes from the
        // period's value, not its text or file position.
        row.insert(row.find(',') + 1, "000");
        reversed += row + "\r\n";
    }
    const std::string path = writeFile("reversed.csv", reversed);
    for (const char* window : {"50", "0", "7"}) {
        const auto expected = backtest({"--window", window, "--plan", "冠军3胆", kSample});
        const auto actual = backtest({"--window", window, "--plan", "冠军3胆", path});
        EXPECT_EQ(actual.exitCode, 0) << actual.err;
        EXPECT_EQ(actual.out, expected.out) << window;
    }
}

TEST_F(BacktestTest, SkippedDrawsAreReportedAndStillCountInTheWindow)
{
    const std::string path = writeFile("skips.csv",
        std::string(kHeader) + "PK10,1,t,\"01,02,03,04,05,06,07,08,09,10\",5\n"
                               "PK10,2,t,\"01,02,03,04,05,06,07,08,09,10\",6\n"
                               "PK10,3,t,\"01,02,03,04,05,06,07,08,09,10\",0\n"
                               "PK10,4,t,\"01,02,03,04,05,06,07,08,09\",7\n"
                               "PK10,5,t,\"02,01,03,04,05,06,07,08,09,10\",8\n");
    // A window of 3 covers periods 3 to 5. Two of those are skipped, so only period 5 is judged,
    // followed by a waiting line for 6: two periods in total. Skipped draws still use up window
    // slots.
    const auto result = backtest({"--periods", "1", "--window", "3", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind("5期 冠军单双【", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\r\n6期 冠军单双【"), std::string::npos);
    EXPECT_NE(result.out.find("总计2期"), std::string::npos);
    EXPECT_NE(result.err.find(path + ":5:"), std::string::npos) << result.err;  // the nine numbers
    EXPECT_NE(result.err.find("ten entries"), std::string::npos);
    EXPECT_NE(result.err.find(path + ":4:"), std::string::npos);  // seed base 0

    const auto all = backtest({"--periods", "1", "--window", "0", path});
    ASSERT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out.rfind("1期 冠军单双【", 0), 0u) << all.out;
    // A window larger than the file acts like 0 and replays every usable draw.
    const auto beyond = backtest({"--periods", "1", "--window", "1000", path});
    EXPECT_EQ(beyond.out, all.out);
}

TEST_F(BacktestTest, AHistoryWithGapsNeverJudgesALineOutsideItsWindow)
{
    std::ifstream in(kSample, std::ios::binary);
    std::string gapped;
    std::getline(in, gapped);
    gapped += "\n";
    int index = 0;
    for (std::string row; std::getline(in, row); ++index) {
        // Holes of one, two and seven draws.
        if (index == 20 || index == 40 || index == 41 || (index >= 60 && index < 67)) {
            continue;
        }
        gapped += row + "\n";
    }
    const std::string path = writeFile("gapped.csv", gapped);
    for (const char* periods : {"1", "2", "3"}) {
        const auto result = backtest({"--window", "0", "--periods", periods, "--plan", "冠军3胆", path});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::istringstream lines(result.out);
        int judged = 0;
        for (std::string line; std::getline(lines, line);) {
            long long start = 0;
            long long end = 0;
            long long checked = 0;
            char arrow[8] = {};
            // "S→E期 … C期→中" or, with one period, "S期 … C期→中".
            if (std::sscanf(line.c_str(), "%lld\xE2\x86\x92%lld", &start, &end) != 2) {
                if (std::sscanf(line.c_str(), "%lld", &start) != 1) {
                    continue;
                }
                end = start;
            }
            const auto mark = line.rfind("期→");
            // Only judged lines count. Lines without the checked mark, and lines still waiting,
            // are passed over.
            if (mark == std::string::npos || line.find("等开") != std::string::npos) {
                continue;
            }
            const auto blank = line.rfind(' ', mark);
            // The checked period is the number after the last space before the mark. %7s reads the
            // following text into the eight-byte buffer, leaving room for the terminator.
            ASSERT_EQ(std::sscanf(line.c_str() + blank + 1, "%lld%7s", &checked, arrow), 2) << line;
            // Even across a hole, a line must be checked by a period within its own start and end.
            EXPECT_GE(checked, start) << line;
            EXPECT_LE(checked, end) << line;
            ++judged;
        }
        // More than 100 judged lines keeps the loop from passing with nothing checked.
        EXPECT_GT(judged, 100) << periods;
    }
}

TEST_F(BacktestTest, EveryBadInputNamesItsPlaceAndExitsWithTwo)
{
    const std::string good = std::string(kHeader) + "PK10,1,t,\"01,02,03,04,05,06,07,08,09,10\",5\n";
    const std::string goodPath = writeFile("good.csv", good);
    const std::string directory = m_dir.string();
    // A blank line still counts in the line numbers.
    const std::string period = writeFile("blank-period.csv", good + "\nPK10,abc,t,\"01,02,03,04,05,06,07,08,09,10\",5\n");
    const std::string seed = writeFile("seed.csv", good + "PK10,2,t,\"01,02,03,04,05,06,07,08,09,10\",x1\n");

    std::filesystem::create_directories(m_dir / "bad");
    std::vector<testing::RefusedCase> cases = testing::badHistoryCases(m_dir / "bad");
    // The tool-specific cases are added to the shared bad-history ones. --periods refuses 0, 11,
    // trailing text and negatives. A --window too large for any integer is refused rather than
    // wrapped. --all-kinds still checks a named plan. A --csv path that names the history file
    // itself, a folder, or a missing folder is refused.
    cases.insert(cases.end(), {
        {{period}, period + ":4: period \"abc\""},
        {{seed}, seed + ":3: seed base \"x1\""},
        {{"--plan", "冠军五胆", goodPath}, "unknown plan name \"冠军五胆\""},
        {{"--plan", "11号单双", goodPath}, "unknown plan name"},
        {{"--plan", "", goodPath}, "unknown plan name"},
        {{"--periods", "0", goodPath}, "--periods must be"},
        {{"--periods", "11", goodPath}, "--periods must be"},
        {{"--periods", "2x", goodPath}, "--periods must be"},
        {{"--periods=-1", goodPath}, "--periods must be"},
        {{"--window", "-3", goodPath}, "--window must be"},
        {{"--window", "many", goodPath}, "--window must be"},
        {{"--window", "99999999999999999999999", goodPath}, "--window must be"},
        {{goodPath, "--periods"}, "--periods needs a value"},
        {{"--report=yes", goodPath}, "--report takes no value"},
        {{"--json=1", goodPath}, "--json takes no value"},
        {{"--all-kinds=9", goodPath}, "--all-kinds takes no value"},
        {{"--report", "--json", goodPath}, "--report and --json do not go together"},
        {{"--all-kinds", "--plan", "冠军五胆", goodPath}, "unknown plan name \"冠军五胆\""},
        {{goodPath, "--csv"}, "--csv needs a value"},
        {{"--csv=", goodPath}, "--csv needs a file name"},
        {{"--csv", goodPath, goodPath}, "would overwrite the history file"},
        {{"--csv", directory, goodPath}, directory + ": cannot write the CSV file"},
        {{"--csv", directory + "/no/such/folder.csv", goodPath}, "cannot write the CSV file"},
        {{"--colour", goodPath}, "unknown option \"--colour\""},
        {{}, "no history file"},
        {{goodPath, goodPath}, "only one history file"},
    });
    testing::expectEachRefused(backtest, cases);
}

TEST_F(BacktestTest, HostileFilesAreRefusedInBoundedMemory)
{
    if (testing::sanitizedBuild()) {
        GTEST_SKIP() << "a sanitized tool cannot run under an address-space limit";
    }
    std::filesystem::create_directories(m_dir / "hostile");
    testing::expectEachRefused(
        [](const std::vector<std::string>& args) {
            // Each hostile file must be refused within kHostileFileAddressSpace.
            return testing::runProcess(VELMORA_BACKTEST_PATH, args, testing::kHostileFileAddressSpace);
        },
        testing::hostileHistoryCases(m_dir / "hostile"));
}

TEST_F(BacktestTest, ReportsEveryBadRowBeforeGivingUp)
{
    const std::string path = writeFile("rows.csv",
        std::string(kHeader) + "PK10,1,t,\"01,02,03,04,05,06,07,08,09,10\",5\n"
                               "PK10,2,t,\"01,02,03,04,05,06,07,08,09,10\"\n"
                               "PK10,3x,t,\"01,02,03,04,05,06,07,08,09,10\",5\n");
    const auto result = backtest({path});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(path + ":3:"), std::string::npos);
    EXPECT_NE(result.err.find(path + ":4:"), std::string::npos);
}

TEST_F(BacktestTest, StopsReadingAfterAHundredBadRows)
{
    std::string rows = kHeader;
    for (int i = 1; i <= 150; ++i) {
        rows += "PK10," + std::to_string(i) + "x,t,\"01,02,03,04,05,06,07,08,09,10\",5\n";
    }
    const std::string path = writeFile("many.csv", rows);
    const auto result = backtest({path});
    EXPECT_EQ(result.exitCode, 2);
    // That is 100 row messages plus the stop line, each ending in a line end.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 101);
    EXPECT_NE(result.err.find(path + ":101: period \"100x\""), std::string::npos);
    EXPECT_NE(result.err.find("\n" + path + ":102: too many bad rows; reading stopped\n"), std::string::npos)
        << result.err.substr(result.err.size() - std::min<std::size_t>(200, result.err.size()));
}

TEST_F(BacktestTest, ReportAddsTheFiguresAfterThePlanText)
{
    const auto history = readSampleNewestFirst();
    for (const char* plan : {"冠军单双", "前2名5*5注"}) {
        // history.size() as the window matches "--window 0". Two periods per line show the figures
        // for multi-period lines.
        const Reference expected = reference(plan, 2, history, history.size());
        const auto result = backtest({"--report", "--plan", plan, "--periods", "2", "--window", "0", kSample});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The report is the box text, a blank line, then the figures text, each part ending in
        // CRLF.
        EXPECT_EQ(result.out, expected.boxText + "\r\n\r\n" + chanceFiguresText(expected.figures) + "\r\n");
        EXPECT_GT(expected.figures.closed, 100) << plan;
        EXPECT_NE(result.out.find("计划只是随机选择，过去的中奖不能预测以后的开奖。\r\n"), std::string::npos);
    }
}

TEST_F(BacktestTest, JsonHoldsTheFiguresAndEveryLine)
{
    const auto history = readSampleNewestFirst();
    // With one period per line and a 120-draw window, 120 lines close, and a last line waits for
    // the next draw.
    const Reference expected = reference("冠亚和值单双", 1, history, 120);
    const auto result = backtest({"--json", "--plan=冠亚和值单双", "--periods=1", "--window=120", kSample});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const Json::Value document = parseJson(result.out);
    ASSERT_TRUE(document.isObject());

    const std::vector<std::string> members = {"plan", "periods", "window", "closed", "hits", "misses", "hit_rate",
        "wilson_low", "wilson_high", "chance_rate", "longest_miss_run", "current_miss_run",
        "chance_median_longest_miss_run", "lines"};
    auto names = document.getMemberNames();
    // Both name lists are sorted, so the check ignores member order but needs exactly these
    // members.
    std::sort(names.begin(), names.end());
    auto wanted = members;
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(names, wanted);

    const ChanceFigures& f = expected.figures;
    EXPECT_EQ(document["plan"].asString(), "冠亚和值单双");
    EXPECT_EQ(document["periods"].asInt(), 1);
    EXPECT_EQ(document["window"].asInt(), 120);
    EXPECT_EQ(document["closed"].asInt(), f.closed);
    EXPECT_EQ(document["hits"].asInt(), f.hits);
    EXPECT_EQ(document["misses"].asInt(), f.misses);
    EXPECT_EQ(f.closed, 120);
    // Full precision: every fraction reads back as the same double.
    EXPECT_EQ(document["hit_rate"].asDouble(), f.hitRate);
    EXPECT_EQ(document["wilson_low"].asDouble(), f.wilsonLow);
    EXPECT_EQ(document["wilson_high"].asDouble(), f.wilsonHigh);
    EXPECT_EQ(document["chance_rate"].asDouble(), f.chanceRate);
    EXPECT_EQ(document["longest_miss_run"].asInt(), f.longestMissRun);
    EXPECT_EQ(document["current_miss_run"].asInt(), f.currentMissRun);
    EXPECT_EQ(document["chance_median_longest_miss_run"].asInt(), f.chanceMedianLongestMissRun);

    const Json::Value& lines = document["lines"];
    ASSERT_EQ(lines.size(), expected.plan.lines.size());
    // Indexed by the state's underlying value, so this relies on the order waiting, missed, hit.
    const char* const states[] = {"waiting", "missed", "hit"};
    for (Json::ArrayIndex i = 0; i < lines.size(); ++i) {
        const PlanLine& line = expected.plan.lines[i];
        const Json::Value& object = lines[i];
        EXPECT_EQ(object.size(), 6u);
        EXPECT_EQ(object["start"].asString(), std::to_string(line.startPeriod));
        EXPECT_EQ(object["end"].asString(), std::to_string(line.endPeriod));
        EXPECT_EQ(object["prediction"].asString(), line.prediction);
        EXPECT_EQ(object["state"].asString(), states[static_cast<int>(line.state)]);
        EXPECT_EQ(object["checked"].asString(), line.checkedPeriod ? std::to_string(*line.checkedPeriod) : "");
        EXPECT_EQ(object["chance"].asDouble(), f.lineChances[i]);
        // Every line of this plan has one of two chances, both fractions over 90.
        EXPECT_TRUE(object["chance"].asDouble() == 50.0 / 90 || object["chance"].asDouble() == 40.0 / 90);
    }
    EXPECT_EQ(lines[lines.size() - 1]["state"].asString(), "waiting");
    EXPECT_EQ(lines[lines.size() - 1]["checked"].asString(), "");

    // Nothing closed: the rates are 0.
    const Json::Value single = parseJson(backtest({"--json", "--window", "1", "--periods", "3", kSample}).out);
    EXPECT_EQ(single["closed"].asInt(), 0);
    EXPECT_EQ(single["lines"].size(), 1u);
    for (const char* rate : {"hit_rate", "wilson_low", "wilson_high", "chance_rate"}) {
        EXPECT_EQ(single[rate].asDouble(), 0.0) << rate;
    }
}

TEST_F(BacktestTest, SeveralPlansMakeATableSortedByHowFarTheyBeatChance)
{
    const auto history = readSampleNewestFirst();
    std::vector<Reference> expected;
    for (const std::string& plan : kAllKinds) {
        expected.push_back(reference(plan, 3, history, history.size()));
    }
    // Sorted by how far the hit rate lies above its chance rate, largest first. stable_sort keeps
    // kAllKinds order for ties.
    std::stable_sort(expected.begin(), expected.end(), [](const Reference& a, const Reference& b) {
        return a.figures.hitRate - a.figures.chanceRate > b.figures.hitRate - b.figures.chanceRate;
    });

    const auto table = backtest({"--all-kinds", "--window", "0", kSample});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    const auto rows = linesOf(table.out);
    // One header row plus one row per kind.
    ASSERT_EQ(rows.size(), kAllKinds.size() + 1);
    EXPECT_EQ(rows[0].rfind("计划", 0), 0u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& row = rows[i + 1];
        const ChanceFigures& f = expected[i].figures;
        EXPECT_EQ(row.rfind(expected[i].plan.name + " ", 0), 0u) << row;
        // The closed count is matched with a space on each side, so it cannot match inside a
        // longer number.
        EXPECT_NE(row.find(" " + std::to_string(f.closed) + " "), std::string::npos) << row;
        EXPECT_NE(row.find(percentText(f.chanceRate * 100) + "%"), std::string::npos) << row;
        EXPECT_NE(row.find(chanceVerdictText(f.verdict)), std::string::npos) << row;
        // Every row ends where the header ends: the columns line up.
        EXPECT_EQ(columnsOf(row), columnsOf(rows[0])) << row;
    }

    // The same plans named one by one, some twice, give the same table.
    std::vector<std::string> args;
    // Kinds named in reverse and one given twice must give the same table. The output depends on
    // the set of plans, not the order or repeats of --plan.
    for (auto it = kAllKinds.rbegin(); it != kAllKinds.rend(); ++it) {
        args.insert(args.end(), {"--plan", *it});
    }
    args.insert(args.end(), {"--plan", "冠军单双", "--window", "0", kSample});
    EXPECT_EQ(backtest(args).out, table.out);

    // --json: the documents in the table's order.
    const Json::Value documents = parseJson(backtest({"--all-kinds", "--json", "--window", "0", kSample}).out);
    ASSERT_TRUE(documents.isArray());
    ASSERT_EQ(documents.size(), expected.size());
    for (Json::ArrayIndex i = 0; i < documents.size(); ++i) {
        EXPECT_EQ(documents[i]["plan"].asString(), expected[i].plan.name);
        EXPECT_EQ(documents[i]["lines"].size(), expected[i].plan.lines.size());
        EXPECT_EQ(documents[i]["chance_rate"].asDouble(), expected[i].figures.chanceRate);
    }

    // --report: each plan's text and figures under its name, then the table.
    const auto report = backtest({"--plan", "冠军3胆", "--plan", "5号单双", "--report", kSample});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    for (const char* plan : {"冠军3胆", "5号单双"}) {
        // No --window is given here, so the reference uses kReplayWindow.
        const Reference one = reference(plan, 3, history);
        EXPECT_NE(report.out.find("【" + std::string(plan) + "】\r\n" + one.boxText + "\r\n\r\n"
                      + chanceFiguresText(one.figures) + "\r\n"),
            std::string::npos)
            << plan;
    }
    // The table follows the per-plan blocks; its header row starts after a line end.
    EXPECT_NE(report.out.find("\r\n计划 "), std::string::npos);
}

TEST_F(BacktestTest, CsvHoldsTheLinesOfEveryPlan)
{
    const auto history = readSampleNewestFirst();
    const std::string path = (m_dir / "lines.csv").string();
    // Two plans are given, so stdout holds the table. The CSV path comes before the history file
    // and is written alongside it.
    const auto result = backtest({"--plan", "前2名5*5注", "--plan", "冠军单双", "--window", "40", "--csv", path, kSample});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The plan text is not what the CSV holds: several plans print the table.
    EXPECT_EQ(result.out.rfind("计划", 0), 0u);

    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto rows = linesOf(text.str());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "plan,periods,start,end,prediction,state,checked,chance");

    std::vector<std::string> expected;
    // The CSV rows are expected with 冠军单双's lines first, then 前2名5*5注's, the reverse of the --plan
    // order. The default three periods apply.
    for (const char* name : {"冠军单双", "前2名5*5注"}) {
        const Reference one = reference(name, 3, history, 40);
        for (std::size_t i = 0; i < one.plan.lines.size(); ++i) {
            const PlanLine& line = one.plan.lines[i];
            const char* const states[] = {"waiting", "missed", "hit"};
            // Bet-group predictions hold a comma, so they are quoted.
            const bool quoted = line.prediction.find(',') != std::string::npos;
            // The prefix covers every field up to and including the comma before the chance. An
            // unchecked line leaves the checked field empty.
            expected.push_back(one.plan.name + ",3," + std::to_string(line.startPeriod) + ","
                + std::to_string(line.endPeriod) + "," + (quoted ? "\"" + line.prediction + "\"" : line.prediction)
                + "," + states[static_cast<int>(line.state)] + ","
                + (line.checkedPeriod ? std::to_string(*line.checkedPeriod) : "") + ",");
            // The chance is written in full: it reads back as the same double.
            const std::string& row = rows[expected.size()];
            EXPECT_EQ(row.substr(0, expected.back().size()), expected.back());
            // stod of the remainder must give the exact double, so the chance is written at full
            // precision.
            EXPECT_EQ(std::stod(row.substr(expected.back().size())), one.figures.lineChances[i]) << row;
        }
    }
    // No rows beyond the two plans' lines.
    EXPECT_EQ(rows.size(), expected.size() + 1);
}
TEST_F(BacktestTest, HelpGoesToStandardOutput)
{
    const auto result = backtest({"--help"});
    // --help succeeds, prints usage to standard output, and writes nothing to standard error.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("usage: velmora-backtest"), std::string::npos);
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace velmora
