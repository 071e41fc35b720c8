/*
 * Checks, end to end, that the long-term record built by RecordController matches the separate
 * backtest tool. A CSV history with holes is imported into an SQLite archive by the archive tool.
 * The controller, with inline jobs and a queued UI thread, replays each span. That span is then
 * exported from its first period and given to the backtest tool with --json. Each plan's figures
 * in the record must equal the backtest document of the same name exactly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "engine/draw_csv.h"
#include "record/archive_record_source.h"
#include "record/record_controller.h"
#include "support/record_fixtures.h"
#include "support/queued_ui_thread.h"
#include "support/recording_record_view.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

// velmora-backtest --json --window 0 over a history file: each plan's
// document by its name.
std::map<std::string, Json::Value> backtestDocuments(const std::filesystem::path& history)
{
    std::vector<std::string> args{"--all-kinds", "--periods", "3", "--json", "--window", "0", history.string()};
    const ProcessResult result = runProcess(VELMORA_BACKTEST_PATH, args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    Json::Value documents;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(result.out);
    // The tool prints a single JSON array of documents, parsed here in one go.
    EXPECT_TRUE(Json::parseFromStream(builder, in, &documents, &errors)) << errors;
    std::map<std::string, Json::Value> byPlan;
    for (const Json::Value& document : documents) {
        byPlan[document["plan"].asString()] = document;
    }
    return byPlan;
}

void writeHistory(const std::filesystem::path& file, const std::vector<DrawRecord>& draws)
{
    // Binary mode keeps the "\n" line ends from being translated.
    std::ofstream out(file, std::ios::binary);
    out << kDrawCsvHeader << "\n";
    for (const DrawRecord& draw : draws) {
        out << drawCsvRecord(draw) << "\n";
    }
}

void expectBacktestDocuments(const LongTermRecord& record, const std::map<std::string, Json::Value>& documents,
                             std::size_t draws)
{
    ASSERT_EQ(record.plans.size(), documents.size());
    for (const PlanRecord& plan : record.plans) {
        SCOPED_TRACE(plan.name);
        ASSERT_EQ(documents.count(plan.name), 1u);
        const Json::Value& d = documents.at(plan.name);
        const ChanceFigures& f = plan.figures;
        EXPECT_EQ(d["window"].asUInt64(), draws);
        EXPECT_EQ(d["periods"].asInt(), f.periods);
        EXPECT_EQ(d["closed"].asInt(), f.closed);
        EXPECT_EQ(d["hits"].asInt(), f.hits);
        EXPECT_EQ(d["misses"].asInt(), f.misses);
        // Doubles are compared exactly, so the record and the backtest must compute their rates
        // the same way.
        EXPECT_EQ(d["hit_rate"].asDouble(), f.hitRate);
        EXPECT_EQ(d["wilson_low"].asDouble(), f.wilsonLow);
        EXPECT_EQ(d["wilson_high"].asDouble(), f.wilsonHigh);
        EXPECT_EQ(d["chance_rate"].asDouble(), f.chanceRate);
        EXPECT_EQ(d["longest_miss_run"].asInt(), f.longestMissRun);
        EXPECT_EQ(d["current_miss_run"].asInt(), f.currentMissRun);
        EXPECT_EQ(d["chance_median_longest_miss_run"].asInt(), f.chanceMedianLongestMissRun);
        // The lines that closed, hit or missed, and those still open.
        int closed = 0;
        for (const Json::Value& line : d["lines"]) {
            // Any state other than "waiting" counts as closed, whether the line hit or missed.
            closed += line["state"].asString() != "waiting" ? 1 : 0;
        }
        EXPECT_EQ(closed, f.closed);
    }
}

// The record the program shows, span by span, over an archive filled with
// velmora-archive import, against velmora-backtest over what velmora-archive
// export gives of the same span: a hole across midnight, a hole inside a
// day, a draw without a seed base and one whose numbers do not split
// included.
TEST(RecordAgainstBacktest, EverySpansRecordIsTheBacktestOfTheExportedArchive)
{
    TempDir folder;
    const std::filesystem::path archive = folder.path() / "archive.sqlite";
    writeHistory(folder.path() / "draws.csv", drawsWithGaps());
    const ProcessResult imported =
        runProcess(VELMORA_ARCHIVE_PATH, {"--archive", archive.string(), "import", (folder.path() / "draws.csv").string()});
    // The archive must be filled before the controller's first read, because opening starts a
    // replay at once.
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    RecordingRecordView view;
    QueuedUiThread ui;
    // The source factory captures the archive path by value; each replay reads the archive through
    // a fresh ArchiveRecordSource.
    RecordController controller(
        view, std::make_unique<InlineJobRunner>(), ui, [archive] { return std::make_unique<ArchiveRecordSource>(archive); },
        [] { return ninePlans(3); });
    view.events->onRecordOpened();
    for (RecordSpan span : {RecordSpan::all, RecordSpan::lastWeek}) {
        SCOPED_TRACE(recordSpanText(span));
        view.events->onRecordSpanChosen(span);
        // With InlineJobRunner the replay has already run, and runPending delivers the result
        // posted to the UI thread.
        ui.runPending();
        ASSERT_TRUE(view.record);
        ASSERT_EQ(view.record->span, span);
        const std::filesystem::path exported = folder.path() / ("span-" + recordSpanText(span) + ".csv");
        // The export starts at the record's first period, so the backtest sees exactly the draws
        // the span replayed.
        const ProcessResult export_ = runProcess(VELMORA_ARCHIVE_PATH, {"--archive", archive.string(), "export",
                                                                        "--from", view.record->firstPeriod,
                                                                        exported.string()});
        ASSERT_EQ(export_.exitCode, 0) << export_.err;
        const std::size_t draws = static_cast<std::size_t>(view.record->draws);
        // The record's draw count must match the fixture's draws from the span's first time, holes
        // included.
        EXPECT_EQ(draws, drawsFrom(drawsWithGaps(), view.record->firstTime).size());
        expectBacktestDocuments(*view.record, backtestDocuments(exported), draws);
    }
}

}  // namespace
}  // namespace velmora::testing
