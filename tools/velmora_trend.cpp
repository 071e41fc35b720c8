// velmora-trend: appearances and misses (遗漏) of every car and outcome over a
// draw history file.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_value.h"
#include "engine/draw_csv.h"
#include "engine/draw_numbers.h"
#include "engine/draw_outcome.h"
#include "engine/trend/draw_statistics.h"
#include "engine/trend/miss_table.h"
#include "engine/trend/trend_draw.h"

namespace {

using namespace velmora;

constexpr const char* kProgram = "velmora-trend";
constexpr int kExitError = 2;

const char* const kUsage =
    "usage: velmora-trend [--position N] [--last N] [--json] HISTORY.csv\n"
    "\n"
    "Counts, over a draw history, how often each car finished in each position,\n"
    "how many draws it has been away (current miss, 当前遗漏) and its longest\n"
    "absence (最大遗漏); the same for the outcomes 单 双 大 小 of each position\n"
    "and of the sum of the first two positions.\n"
    "\n"
    "  --position N   the position the table shows, 1 (冠军) to 10 (default 1)\n"
    "  --last N       count only the N newest usable draws (N >= 1; default all)\n"
    "  --json         print every position and the sum of the first two as one\n"
    "                 JSON document instead of the table\n"
    "\n"
    "HISTORY.csv: UTF-8 CSV with the header tag,period,draw_time,numbers,seed_base.\n";

struct Options {
    int position = 1;
    std::uint64_t last = 0;  // 0: every usable draw
    bool json = false;
    std::string historyPath;
    bool help = false;
};

int usageError(const std::string& message)
{
    std::cerr << kProgram << ": " << message << " (see --help)\n";
    return kExitError;
}

bool parseWhole(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// 0 when the options are usable, otherwise the exit status after the message.
int parseOptions(int argc, char** argv, Options& options)
{
    bool seenHistory = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (seenHistory) {
                return usageError("only one history file may be given, found \"" + options.historyPath + "\" and \""
                    + arg + "\"");
            }
            options.historyPath = arg;
            seenHistory = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return 0;
        }
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (name == "--json") {
            return usageError("--json takes no value");
        }
        if (name != "--position" && name != "--last") {
            return usageError("unknown option \"" + name + "\"");
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                return usageError(name + " needs a value");
            }
            value = argv[++i];
        }
        std::uint64_t number = 0;
        if (name == "--position") {
            if (!parseWhole(value, number) || number < 1 || number > kPositionCount) {
                return usageError("--position must be a whole number from 1 to 10, not \"" + value + "\"");
            }
            options.position = static_cast<int>(number);
        } else {
            if (!parseWhole(value, number) || number < 1) {
                return usageError("--last must be a whole number of draws, 1 or more, not \"" + value + "\"");
            }
            options.last = number;
        }
    }
    if (!seenHistory) {
        return usageError("no history file given");
    }
    return 0;
}

bool readWholeFile(const std::string& path, std::string& content, std::string& reason)
{
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        reason = "it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        reason = "read error";
        return false;
    }
    content = buffer.str();
    return true;
}

// A JSON string; period and outcome texts stay readable UTF-8.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char* const kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string figuresJson(const MissFigures& figures)
{
    return "\"appearances\": " + std::to_string(figures.appearances) + ", \"current_miss\": "
        + std::to_string(figures.currentMiss) + ", \"longest_miss\": " + std::to_string(figures.longestMiss);
}

template <typename FiguresOf>
std::string outcomesJson(const std::string& indent, FiguresOf figuresOf)
{
    std::string text = "[\n";
    for (std::size_t i = 0; i < kDrawOutcomes.size(); ++i) {
        const DrawOutcome outcome = kDrawOutcomes[i];
        text += indent + "  {\"outcome\": " + quoted(drawOutcomeText(outcome)) + ", " + figuresJson(figuresOf(outcome))
            + (i + 1 < kDrawOutcomes.size() ? "},\n" : "}\n");
    }
    return text + indent + "]";
}

// One document; members in a fixed order, one car or outcome per line.
std::string jsonText(const DrawStatistics& statistics)
{
    const bool any = statistics.draws() > 0;
    std::string text = "{\n";
    text += "  \"draws\": " + std::to_string(statistics.draws()) + ",\n";
    text += "  \"first_period\": " + (any ? quoted(statistics.firstPeriod()) : "null") + ",\n";
    text += "  \"last_period\": " + (any ? quoted(statistics.lastPeriod()) : "null") + ",\n";
    text += "  \"positions\": [\n";
    for (int position = 1; position <= kPositionCount; ++position) {
        text += "    {\n      \"position\": " + std::to_string(position) + ",\n      \"cars\": [\n";
        for (int car = 1; car <= kCarCount; ++car) {
            text += "        {\"car\": " + std::to_string(car) + ", " + figuresJson(statistics.car(position, car))
                + (car < kCarCount ? "},\n" : "}\n");
        }
        text += "      ],\n      \"outcomes\": "
            + outcomesJson("      ", [&](DrawOutcome o) { return statistics.outcome(position, o); }) + "\n";
        text += position < kPositionCount ? "    },\n" : "    }\n";
    }
    text += "  ],\n";
    text += "  \"sum12\": {\n    \"outcomes\": "
        + outcomesJson("    ", [&](DrawOutcome o) { return statistics.sumOutcome(o); }) + "\n  }\n";
    return text + "}\n";
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int status = parseOptions(argc, argv, options)) {
        return status;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }

    const std::string& path = options.historyPath;
    std::string content;
    std::string reason;
    if (!readWholeFile(path, content, reason)) {
        std::cerr << path << ": cannot read the history file: " << reason << '\n';
        return kExitError;
    }
    std::istringstream in(content);
    const DrawCsvContent csv = readDrawCsv(in);
    for (const DrawCsvProblem& problem : csv.problems) {
        std::cerr << path << ':' << problem.line << ": " << problem.message << '\n';
    }
    if (!csv.problems.empty()) {
        return kExitError;
    }

    // Ordered by period value, then read newest first as the program keeps
    // its history. Rows of one period keep their file order.
    std::vector<DrawCsvRow> rows = csv.rows;
    std::stable_sort(rows.begin(), rows.end(), [](const DrawCsvRow& a, const DrawCsvRow& b) {
        return integerValue(a.draw.period) < integerValue(b.draw.period);
    });
    std::vector<DrawRecord> history;
    std::uint64_t usable = 0;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (options.last != 0 && usable == options.last) {
            break;
        }
        DrawNumbers numbers;
        if (splitDrawNumbers(it->draw.numbers, numbers)) {
            ++usable;
        } else {
            std::cerr << path << ':' << it->line << ": note: period " << it->draw.period << ": numbers \""
                      << it->draw.numbers << "\" do not split into ten entries; the draw is skipped\n";
        }
        history.push_back(it->draw);
    }

    DrawStatistics statistics;
    statistics.addHistory(history);
    std::cout << (options.json ? jsonText(statistics) : missTableText(statistics, options.position)) << std::flush;
    return std::cout ? 0 : kExitError;
}
