// velmora-trend: appearances and misses (遗漏) of every car and outcome over a
// draw history file.

#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <json/json.h>

#include "engine/draw_csv.h"
#include "engine/draw_numbers.h"
#include "engine/draw_outcome.h"
#include "engine/trend/draw_statistics.h"
#include "engine/trend/miss_table.h"
#include "engine/trend/ordered_trend_history.h"
#include "engine/trend/trend_draw.h"
#include "tools/history_file.h"
#include "tools/tool_options.h"

namespace {

using namespace velmora;

constexpr const char* kProgram = "velmora-trend";

const char* const kUsageHead =
    "usage: velmora-trend [--position N] [--last N] [--json] (HISTORY.csv | --archive FILE)\n"
    "\n"
    "Counts, over a draw history, how often each car finished in each position,\n"
    "how many draws it has been away (current miss, 当前遗漏) and its longest\n"
    "absence (最大遗漏); the same for the outcomes 单 双 大 小 of each position\n"
    "and of the sum of the first two positions.\n"
    "\n";

// position is 1-based, from 1 to kPositionCount. It only chooses the table, since the JSON always
// holds every position.
struct Options {
    int position = 1;
    std::uint64_t last = 0;  // 0: every usable draw
    bool json = false;
    HistorySource history;
};

// The exit status when the tool stops here; nothing when the options are usable.
std::optional<int> parseOptions(int argc, char** argv, Options& options)
{
    // --position accepts 1 to kPositionCount and --last accepts 1 or more, so 0 stays reserved for
    // every draw.
    ToolOptions command(kProgram, kUsageHead, {
        numberOption("--position", "N", "the position the table shows, 1 (冠军) to 10 (default 1)", 1,
            kPositionCount, "a whole number from 1 to 10",
            [&](std::uint64_t position) { options.position = static_cast<int>(position); }),
        numberOption("--last", "N", "count only the N newest usable draws (N >= 1; default all)", 1,
            std::numeric_limits<std::uint64_t>::max(), "a whole number of draws, 1 or more",
            [&](std::uint64_t last) { options.last = last; }),
        flagOption("--json", options.json,
            "print every position and the sum of the first two as one\n"
            "JSON document instead of the table"),
    });
    // A status means the tool stops here, after help or a bad option; otherwise the chosen history
    // source is taken from the command.
    if (const auto status = command.parse(argc, argv)) {
        return status;
    }
    options.history = command.history();
    return std::nullopt;
}

// Shared by car and outcome entries, so both use the same three key names.
void addFigures(Json::Value& object, const MissFigures& figures)
{
    object["appearances"] = figures.appearances;
    object["current_miss"] = figures.currentMiss;
    object["longest_miss"] = figures.longestMiss;
}

// Lists the outcomes in kDrawOutcomes order, with figuresOf supplying the three figures for each.
// The same code serves a single position and the sum of the first two.
template <typename FiguresOf>
Json::Value outcomesJson(FiguresOf figuresOf)
{
    Json::Value outcomes(Json::arrayValue);
    for (const DrawOutcome outcome : kDrawOutcomes) {
        Json::Value entry(Json::objectValue);
        entry["outcome"] = drawOutcomeText(outcome);
        addFigures(entry, figuresOf(outcome));
        outcomes.append(std::move(entry));
    }
    return outcomes;
}

// One document holding every position, whichever the table would show.
std::string jsonText(const DrawStatistics& statistics)
{
    // With no draws there are no periods to read, so first_period and last_period become JSON
    // null.
    const bool any = statistics.draws() > 0;
    Json::Value document(Json::objectValue);
    document["draws"] = statistics.draws();
    document["first_period"] = any ? Json::Value(statistics.firstPeriod()) : Json::Value();
    document["last_period"] = any ? Json::Value(statistics.lastPeriod()) : Json::Value();
    // positions and cars are references into the document, so each append lands in place.
    Json::Value& positions = document["positions"] = Json::Value(Json::arrayValue);
    for (int position = 1; position <= kPositionCount; ++position) {
        Json::Value entry(Json::objectValue);
        entry["position"] = position;
        Json::Value& cars = entry["cars"] = Json::Value(Json::arrayValue);
        for (int car = 1; car <= kCarCount; ++car) {
            Json::Value carEntry(Json::objectValue);
            carEntry["car"] = car;
            addFigures(carEntry, statistics.car(position, car));
            cars.append(std::move(carEntry));
        }
        entry["outcomes"] = outcomesJson([&](DrawOutcome o) { return statistics.outcome(position, o); });
        positions.append(std::move(entry));
    }
    // The sum of the first two positions has only outcome figures, with no per-car ones.
    document["sum12"]["outcomes"] = outcomesJson([&](DrawOutcome o) { return statistics.sumOutcome(o); });

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;  // period and outcome texts stay readable
    return Json::writeString(builder, document) + "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto status = parseOptions(argc, argv, options)) {
        return *status;
    }

    // Rows may come in any order: only what ordering them by period needs is
    // kept while the file streams by, and the figures are counted at the end.
    const std::string& path = options.history.path;
    // Each row is handed over with its numeric period, period text, file line and numbers. A
    // history that cannot be read ends with an error status.
    OrderedTrendHistory history;
    if (!readHistory(options.history, [&](const DrawCsvRowView& row) {
            history.add(row.periodValue, row.period, row.line, row.numbers);
        })) {
        return kToolExitError;
    }
    // A last of 0 counts every usable draw; otherwise only that many of the newest are counted.
    const OrderedTrendHistory::Counted counted = history.count(options.last);
    // Rows the count could not use are reported with their line in the file before the output is
    // written.
    for (const OrderedTrendHistory::Skipped& skipped : counted.skipped) {
        reportHistoryLine(
            path, skipped.line, skippedDrawNote(skipped.period, skipped.numbers, SkippedDraw::unsplitNumbers));
    }
    const DrawStatistics& statistics = counted.statistics;
    // --json ignores --position: the document has every position, while the table shows only the
    // chosen one.
    std::cout << (options.json ? jsonText(statistics) : missTableText(statistics, options.position)) << std::flush;
    // The exit status also reflects whether writing to standard output succeeded.
    return std::cout ? 0 : kToolExitError;
}
