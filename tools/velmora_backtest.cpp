// velmora-backtest: replays a draw history file through one or more plans and
// prints the text the plan box would hold after a rebuild, each plan's record
// against chance, or a table of several plans side by side.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <json/json.h>

#include "base/file_replace.h"
#include "base/text_value.h"
#include "board/chance_figures.h"
#include "board/plan.h"
#include "board/plan_board.h"
#include "board/plan_manager.h"
#include "board/plan_records_csv.h"
#include "board/plan_replay.h"
#include "board/plan_statistics.h"
#include "engine/draw_csv.h"
#include "engine/draw_numbers.h"
#include "engine/message_sink.h"
#include "engine/numbers_text.h"
#include "engine/plan_catalogue.h"
#include "tools/history_file.h"
#include "tools/tool_options.h"

namespace {

using namespace velmora;

constexpr const char* kProgram = "velmora-backtest";

const char* const kAllKinds[] = {"冠军单双", "冠军大小", "5号单双", "冠亚和值单双", "冠亚和值大小", "冠军3胆", "3号车位置",
    "前2名5*5注", "前5独胆"};

const char* const kUsageHead =
    "usage: velmora-backtest [--plan NAME]... [--all-kinds] [--periods N] [--window N]\n"
    "                        [--report | --json] [--csv FILE] (HISTORY.csv | --archive FILE)\n"
    "\n"
    "Replays a draw history through plans. With one plan it prints the plan text\n"
    "with its statistics, exactly as the plan box shows it after a rebuild; with\n"
    "several it prints a table of their records against chance, the plan that\n"
    "did best against chance first.\n"
    "\n";

class ErrorSink : public MessageSink {
public:
    void showMessage(const std::string& text) override { std::cerr << kProgram << ": " << text << '\n'; }
};

struct Options {
    std::vector<std::string> plans;
    bool allKinds = false;
    int periods = 3;
    std::uint64_t window = kReplayWindow;
    bool report = false;
    bool json = false;
    std::string csvPath;
    bool csv = false;
    HistorySource history;
};

// The exit status when the tool stops here; nothing when the options are usable.
std::optional<int> parseOptions(int argc, char** argv, Options& options)
{
    ToolOptions command(kProgram, kUsageHead, {
        valueOption("--plan", "NAME",
            "a plan name (default 冠军单双), such as 冠军大小, 5号单双,\n"
            "冠亚和值单双, 冠军3胆, 3号车位置, 前2名5*5注, 前5独胆;\n"
            "may be given more than once",
            [&](const std::string& value) {
                options.plans.push_back(value);
                return std::string();
            }),
        flagOption("--all-kinds", options.allKinds, "the nine example plans above, 冠军单双 included"),
        numberOption("--periods", "N", "periods of each prediction window, 1 to 10 (default 3)", 1, 10,
            "a whole number from 1 to 10", [&](std::uint64_t periods) { options.periods = static_cast<int>(periods); }),
        numberOption("--window", "N", "replay the N newest draws (default 50); 0 replays all", 0,
            std::numeric_limits<std::uint64_t>::max(), "a whole number of draws (0 replays all)",
            [&](std::uint64_t window) { options.window = window; }),
        flagOption("--report", options.report, "add each plan's record against chance after its text"),
        flagOption("--json", options.json,
            "print one JSON document per plan instead (an array of\n"
            "them for several plans)"),
        valueOption("--csv", "FILE", "also write every plan line to FILE as CSV", [&](const std::string& value) {
            if (value.empty()) {
                return std::string("--csv needs a file name");
            }
            options.csvPath = value;
            options.csv = true;
            return std::string();
        }),
    });
    if (const auto status = command.parse(argc, argv)) {
        return status;
    }
    options.history = command.history();
    if (options.report && options.json) {
        return usageError(kProgram, "--report and --json do not go together: the JSON document holds the figures");
    }
    return std::nullopt;
}

// The plans to follow, each once, in the order given.
std::vector<std::string> planNames(const Options& options)
{
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    };
    if (options.allKinds) {
        for (const char* name : kAllKinds) {
            add(name);
        }
    }
    for (const std::string& name : options.plans) {
        add(name);
    }
    if (names.empty()) {
        add("冠军单双");
    }
    return names;
}

// One draw of the history as the replay needs it.
struct HistoryRow {
    std::int64_t period = 0;  // the value of the period text
    std::int32_t seedBase = 0;
    std::int32_t line = 0;
    NumbersText numbers;
};

struct Note {
    int line = 0;
    std::string text;
};

struct History {
    std::vector<HistoryRow> rows;  // file order until sorted
    std::vector<Note> notes;       // draws the board passes over, by line
};

// Draws whose numbers do not split into ten entries, or whose seed base is 0,
// are passed over by the board; they are noted, and still count in the window.
bool needsNote(const HistoryRow& row)
{
    if (row.seedBase == 0) {
        return true;
    }
    if (row.numbers.isUsualForm()) {
        return false;
    }
    DrawNumbers numbers;
    return !splitDrawNumbers(row.numbers.text(), numbers);
}

// False, after saying why on standard error, when the history is unusable.
bool readDraws(const HistorySource& source, History& history)
{
    // A row takes at least 40 bytes of the file (75 as the sample tool writes
    // them): room for them all once the first row shows the file is a
    // history, so that a long one is not copied as the list grows. Room never
    // touched costs no memory; the cap keeps a huge file that holds few rows
    // from taking address space it will not use.
    constexpr std::uintmax_t kMostRowsReserved = std::uintmax_t(1) << 21;
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(source.path, code);
    return readHistory(source, [&](const DrawCsvRowView& view) {
        if (history.rows.empty() && !code) {
            history.rows.reserve(static_cast<std::size_t>(std::min(size / 40, kMostRowsReserved)));
        }
        HistoryRow row;
        row.period = view.periodValue;
        row.seedBase = view.seedBase;
        row.line = view.line;
        row.numbers = NumbersText(view.numbers);
        if (needsNote(row)) {
            const SkippedDraw why = row.seedBase == 0 ? SkippedDraw::zeroSeedBase : SkippedDraw::unsplitNumbers;
            history.notes.push_back({row.line, skippedDrawNote(view.period, view.numbers, why)});
        }
        history.rows.push_back(std::move(row));
    });
}

// One plan after the replay, with its figures when the output needs them.
struct PlanResult {
    const Plan* plan = nullptr;
    ChanceFigures figures;
};

// Percentages as the plan box writes its rate: 87.5%, 55.56%.
std::string percent(double fraction)
{
    return percentText(fraction * 100.0) + "%";
}

std::string signedPercent(double fraction)
{
    const std::string text = percent(fraction);
    return fraction > 0.0 && text != "0%" ? "+" + text : text;
}

// Columns of the table line up in a terminal: Chinese characters take two
// columns there.
std::size_t displayWidth(std::string_view text)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            code = lead & 0x07u;
            length = 4;
        } else if (lead >= 0xE0) {
            code = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xC0) {
            code = lead & 0x1Fu;
            length = 2;
        }
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF)
            || (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF)
            || (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60)
            || (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x20000;
        width += wide ? 2 : 1;
        i += length;
    }
    return width;
}

std::string tableText(const std::vector<PlanResult>& results)
{
    using Row = std::vector<std::string>;
    std::vector<Row> rows;
    rows.push_back({"计划", "期数", "已结束", "中", "挂", "实际中奖率", "95%区间", "随机中奖率", "差值", "对照结论",
        "最长连挂", "随机中位数", "当前连挂"});
    for (const PlanResult& result : results) {
        const ChanceFigures& f = result.figures;
        rows.push_back({result.plan->name, std::to_string(f.periods), std::to_string(f.closed), std::to_string(f.hits),
            std::to_string(f.misses), percent(f.hitRate), percent(f.wilsonLow) + "～" + percent(f.wilsonHigh),
            percent(f.chanceRate), signedPercent(f.hitRate - f.chanceRate), chanceVerdictText(f.verdict),
            std::to_string(f.longestMissRun), std::to_string(f.chanceMedianLongestMissRun),
            std::to_string(f.currentMissRun)});
    }
    const std::size_t columns = rows.front().size();
    std::vector<std::size_t> widths(columns, 0);
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < columns; ++c) {
            widths[c] = std::max(widths[c], displayWidth(row[c]));
        }
    }
    // Names and verdicts read from the left, figures from the right.
    auto leftAligned = [](std::size_t column) { return column == 0 || column == 9; };
    std::string text;
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string fill(widths[c] - displayWidth(row[c]), ' ');
            if (c > 0) {
                line += "  ";
            }
            line += leftAligned(c) ? row[c] + fill : fill + row[c];
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\r\n";
    }
    return text;
}

// Output gathered in one buffer and handed on a megabyte at a time.
class BufferedOut {
public:
    explicit BufferedOut(std::ostream& out)
        : m_out(out)
    {
        m_text.reserve(kChunk + 4096);
    }
    ~BufferedOut() { flush(); }

    BufferedOut& operator<<(std::string_view text)
    {
        m_text += text;
        if (m_text.size() >= kChunk) {
            flush();
        }
        return *this;
    }
    BufferedOut& operator<<(char c) { return *this << std::string_view(&c, 1); }
    BufferedOut& operator<<(std::int64_t value)
    {
        char digits[24];
        return *this << std::string_view(digits, static_cast<std::size_t>(
                                                     std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
    }

    void flush()
    {
        m_out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        m_text.clear();
    }

private:
    static constexpr std::size_t kChunk = std::size_t(1) << 20;
    std::ostream& m_out;
    std::string m_text;
};

// JsonCpp's text of single values. Documents of a million lines are written a
// value at a time, never held as a tree; values that repeat from line to line
// (predictions, states, chances) are formatted once.
class JsonTexts {
public:
    JsonTexts()
    {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        m_writer.reset(builder.newStreamWriter());
    }

    std::string text(const Json::Value& value)
    {
        m_stream.str(std::string());
        m_writer->write(value, &m_stream);
        return m_stream.str();
    }

    const std::string& remembered(const std::string& value)
    {
        auto known = m_strings.find(value);
        if (known == m_strings.end()) {
            known = m_strings.emplace(value, text(value)).first;
        }
        return known->second;
    }

    const std::string& remembered(double value)
    {
        auto known = m_numbers.find(value);
        if (known == m_numbers.end()) {
            known = m_numbers.emplace(value, text(value)).first;
        }
        return known->second;
    }

    // `"name":value`, after a comma unless it is the first member.
    std::string member(const char* name, const Json::Value& value, bool first = false)
    {
        return (first ? "" : ",") + text(name) + ':' + text(value);
    }

private:
    std::unique_ptr<Json::StreamWriter> m_writer;
    std::ostringstream m_stream;
    std::unordered_map<std::string, std::string> m_strings;
    std::unordered_map<double, std::string> m_numbers;
};

void writeJsonDocument(BufferedOut& out, JsonTexts& json, const PlanResult& result, std::size_t window)
{
    const ChanceFigures& f = result.figures;
    out << '{' << json.member("plan", result.plan->name, true) << json.member("periods", f.periods)
        << json.member("window", static_cast<Json::UInt64>(window)) << json.member("closed", f.closed)
        << json.member("hits", f.hits) << json.member("misses", f.misses) << json.member("hit_rate", f.hitRate)
        << json.member("wilson_low", f.wilsonLow) << json.member("wilson_high", f.wilsonHigh)
        << json.member("chance_rate", f.chanceRate) << json.member("longest_miss_run", f.longestMissRun)
        << json.member("current_miss_run", f.currentMissRun)
        << json.member("chance_median_longest_miss_run", f.chanceMedianLongestMissRun) << ',' << json.text("lines")
        << ":[";
    // Period texts are digits, which JsonCpp writes as they are, in quotes.
    const std::string start = '{' + json.text("start") + ":\"";
    const std::string end = "\"," + json.text("end") + ":\"";
    const std::string prediction = "\"," + json.text("prediction") + ':';
    const std::string state = ',' + json.text("state") + ':';
    const std::string checked = ',' + json.text("checked") + ":\"";
    const std::string chance = "\"," + json.text("chance") + ':';
    const std::string states[] = {json.text(lineStateName(LineState::waiting)),
        json.text(lineStateName(LineState::missed)), json.text(lineStateName(LineState::hit))};
    std::size_t index = 0;
    for (const PlanLine& line : result.plan->lines) {
        out << (index == 0 ? "\n" : ",\n") << start << line.startPeriod << end << line.endPeriod << prediction
            << json.remembered(line.prediction) << state << states[static_cast<int>(line.state)] << checked;
        if (line.checkedPeriod) {
            out << *line.checkedPeriod;
        }
        out << chance << json.remembered(f.lineChances[index]) << '}';
        ++index;
    }
    out << (index == 0 ? "]}" : "\n]}");
}

bool writeCsv(const std::string& path, const std::vector<PlanResult>& results, std::string& reason)
{
    bool writeFailed = false;
    const bool written = replaceFileContents(
        path,
        [&](std::ostream& file) {
            {
                BufferedOut out(file);
                out << planRecordsHeader(",chance");
                // Chances repeat with their predictions: each is written once,
                // in the shortest form that reads back as the same double.
                std::unordered_map<double, std::string> chances;
                std::string row;
                for (const PlanResult& result : results) {
                    const PlanRecordRows rows(*result.plan);
                    std::size_t index = 0;
                    for (const PlanLine& line : result.plan->lines) {
                        row.clear();
                        rows.appendCells(row, line);
                        const double chance = result.figures.lineChances[index++];
                        auto known = chances.find(chance);
                        if (known == chances.end()) {
                            char digits[32];
                            const auto last = std::to_chars(digits, digits + sizeof digits, chance).ptr;
                            known = chances.emplace(chance, std::string(digits, last)).first;
                        }
                        out << row << ',' << known->second << kPlanRecordsLineEnd;
                    }
                }
            }
            file.flush();
            writeFailed = !file;
        },
        reason, ".part");
    if (!written && writeFailed) {
        reason = "write error";
    }
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    Options options;
    if (const auto status = parseOptions(argc, argv, options)) {
        return *status;
    }

    ErrorSink sink;
    PlanCatalogue catalogue(sink);
    PlanBoard board(catalogue);
    const std::vector<std::string> names = planNames(options);
    for (const std::string& name : names) {
        if (!board.addPlanByName(name, name, options.periods)) {
            return usageError(kProgram, "unknown plan name \"" + name + "\"");
        }
    }

    const std::string& path = options.history.path;
    if (options.csv) {
        std::error_code code;
        if (std::filesystem::equivalent(options.csvPath, path, code)) {
            return usageError(kProgram, "--csv " + options.csvPath + " would overwrite the history file");
        }
    }
    History history;
    if (!readDraws(options.history, history)) {
        return kToolExitError;
    }

    std::vector<HistoryRow>& rows = history.rows;
    orderByPeriod(rows, [](const HistoryRow& row) { return row.period; });
    const std::size_t window = options.window == 0 || options.window > rows.size()
        ? rows.size()
        : static_cast<std::size_t>(options.window);
    const std::size_t first = rows.size() - window;

    // The board passes over these draws; say so, but they still count in the window.
    for (std::size_t i = first; i < rows.size(); ++i) {
        if (!needsNote(rows[i])) {
            continue;
        }
        const auto note = std::lower_bound(history.notes.begin(), history.notes.end(), rows[i].line,
            [](const Note& n, int line) { return n.line < line; });
        reportHistoryLine(path, rows[i].line, note->text);
    }

    // What the plan manager's rebuild does, over these draws.
    rebuildPlans(board, options.periods, std::span(rows).subspan(first));
    history = History();

    const bool several = board.planCount() > 1;
    const bool figuresNeeded = options.report || options.json || options.csv || several;
    std::vector<PlanResult> results;
    for (int index = 1; index <= board.planCount(); ++index) {
        PlanResult result;
        result.plan = &board.plan(index);
        if (figuresNeeded) {
            result.figures = chanceFigures(*result.plan);
        }
        results.push_back(std::move(result));
    }
    // The plan that did best against chance first; ties keep the order given.
    std::stable_sort(results.begin(), results.end(), [](const PlanResult& a, const PlanResult& b) {
        return a.figures.hitRate - a.figures.chanceRate > b.figures.hitRate - b.figures.chanceRate;
    });

    std::string reason;
    if (options.csv && !writeCsv(options.csvPath, results, reason)) {
        std::cerr << options.csvPath << ": cannot write the CSV file: " << reason << '\n';
        return kToolExitError;
    }

    std::ostream& out = std::cout;
    if (options.json) {
        BufferedOut buffered(out);
        JsonTexts json;
        if (several) {
            buffered << '[';
        }
        for (std::size_t i = 0; i < results.size(); ++i) {
            buffered << (i == 0 ? "" : ",\n");
            writeJsonDocument(buffered, json, results[i], window);
        }
        buffered << (several ? "]\n" : "\n");
    } else if (!several) {
        writePlanDisplayText(*results.front().plan, [&](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
        if (options.report) {
            out << "\r\n\r\n" << chanceFiguresText(results.front().figures) << "\r\n";
        }
    } else {
        if (options.report) {
            for (const PlanResult& result : results) {
                out << "【" << result.plan->name << "】\r\n"
                    << planDisplayText(*result.plan) << "\r\n\r\n"
                    << chanceFiguresText(result.figures) << "\r\n\r\n";
            }
        }
        out << tableText(results);
    }
    out.flush();
    return out ? 0 : kToolExitError;
}
