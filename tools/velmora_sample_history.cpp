// velmora-sample-history: writes a made-up draw history as CSV, for trying the
// backtest and for tests. The same options always give the same file, on any
// platform: the Mersenne Twister's output is fixed by the standard, and the
// shuffle below uses it directly.

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/draw_csv.h"
#include "engine/draw_numbers.h"
#include "engine/draw_record.h"
#include "tools/tool_options.h"

namespace {

using namespace velmora;

constexpr const char* kProgram = "velmora-sample-history";

const char* const kUsage =
    "usage: velmora-sample-history [--count N] [--first-period P] [--start \"YYYY-MM-DD HH:MM:SS\"]\n"
    "                              [--seed S] [--output FILE]\n"
    "\n"
    "Writes N consecutive draws (default 300) from period P (default 1130001),\n"
    "five minutes apart from the start time (default 2026-12-01 09:00:00): each\n"
    "a random order of the ten cars with a non-zero seed base. S (default\n"
    "20261211) seeds the generator. Without --output the CSV goes to standard\n"
    "output.\n";

struct Options {
    std::uint64_t count = 300;
    std::uint64_t firstPeriod = 1130001;
    std::string start = "2026-12-01 09:00:00";
    std::uint64_t seed = 20261211;
    std::string output;
};

// Accepts only plain ASCII digits, one to eighteen of them, so std::stoull can neither throw nor
// overflow: eighteen nines stay below 2^64. A sign, a blank or a nineteenth digit is refused
// rather than cut; "007" gives 7.
bool parseWhole(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoull(text);
    return true;
}

// sscanf must fill exactly the six numbers. Any character after the seconds, even a blank, is
// taken by the %c and makes the count seven, so a trailing "Z" is refused. year_month_day::ok
// rejects an impossible day such as the 31st of a 30-day month, and a 60th second is refused too.
bool parseTime(const std::string& text, std::chrono::sys_seconds& time)
{
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%u-%u %u:%u:%u%c", &year, &month, &day, &hour, &minute, &second, &tail) != 6) {
        return false;
    }
    const std::chrono::year_month_day date {std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    time = std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute)
        + std::chrono::seconds(second);
    return true;
}

// The inverse of parseTime: flooring to whole days splits the time into a calendar date and a time
// of day. A draw past midnight moves to the next date, and the start text round-trips unchanged.
std::string timeText(std::chrono::sys_seconds time)
{
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(days);
    const std::chrono::hh_mm_ss clock(time - days);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d", int(date.year()), unsigned(date.month()),
        unsigned(date.day()), int(clock.hours().count()), int(clock.minutes().count()),
        int(clock.seconds().count()));
    return buffer;
}

// Options and values come in pairs, so a word that is no option has the next
// word for its value.
CommandLineRules pairedRules()
{
    CommandLineRules rules;
    rules.equalsForm = false;
    // Handles a word no option matches. Before the last word it is an unknown option. As the last
    // word, an option spelled with "--" lacked its value, so a trailing "--seed" gives "--seed
    // needs a value"; anything else is a stray argument.
    rules.unknown = [](const std::string& argument, bool last) {
        if (!last) {
            return "unknown option \"" + argument + "\"";
        }
        if (argument.starts_with("--")) {
            return argument + " needs a value";
        }
        return "unexpected argument \"" + argument + "\"";
    };
    return rules;
}

OptionRow wholeOption(std::string name, std::uint64_t& into, std::uint64_t most)
{
    // The parsed number goes straight into the Options field. Text parseWhole refuses, or a number
    // above most, becomes the error message naming the option.
    return valueOption(name, {}, {}, [name, &into, most](const std::string& value) {
        if (!parseWhole(value, into) || into > most) {
            return "bad value \"" + value + "\" for " + name;
        }
        return std::string();
    });
}

OptionRow textOption(std::string name, std::string& into)
{
    return valueOption(std::move(name), {}, {}, [&into](const std::string& value) {
        into = value;
        return std::string();
    });
}

// The exit status when the tool stops here; nothing when the options are usable.
std::optional<int> parseOptions(int argc, char** argv, Options& options)
{
    constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
    const Command command({
        wholeOption("--count", options.count, 1000000),
        wholeOption("--first-period", options.firstPeriod, kAny),
        textOption("--start", options.start),
        wholeOption("--seed", options.seed, kAny),
        textOption("--output", options.output),
        helpOption("--help,-h"),
    });
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Result<CommandLineReading> reading = readCommandLine(command, arguments, pairedRules());
    if (!reading) {
        return usageError(kProgram, reading.failure().message);
    }
    if (reading->help) {
        std::cout << kUsage;
        return 0;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto status = parseOptions(argc, argv, options)) {
        return *status;
    }
    std::chrono::sys_seconds time;
    if (!parseTime(options.start, time)) {
        return usageError(kProgram, "bad start time \"" + options.start + "\"");
    }

    std::ofstream file;
    if (!options.output.empty()) {
        // Binary mode keeps each line end a single newline byte on platforms that would translate
        // it.
        file.open(options.output, std::ios::binary);
        if (!file) {
            std::cerr << kProgram << ": " << options.output << ": cannot write\n";
            return kToolExitError;
        }
    }
    std::ostream& out = options.output.empty() ? std::cout : file;

    // mt19937 seeds from the value modulo 2^32, so only the seed's low 32 bits matter: S and S +
    // 2^32 write the same file.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(options.seed));
    out << kDrawCsvHeader << "\n";
    for (std::uint64_t i = 0; i < options.count; ++i) {
        // A fresh 1 to 10 for every draw, shuffled from the back: position k swaps with an index
        // drawn from 0..k by a plain modulo, e.g. k = 9 uses generator() % 10. Library
        // distributions are avoided because their output differs between implementations.
        int cars[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int k = 9; k > 0; --k) {
            std::swap(cars[k], cars[generator() % static_cast<unsigned>(k + 1)]);
        }
        DrawRecord draw;
        draw.tag = "PK10";
        draw.period = std::to_string(options.firstPeriod + i);
        // Draw i comes 5 * i minutes after the start, so i = 12 lands exactly one hour later.
        draw.drawTime = timeText(time + std::chrono::minutes(5 * i));
        draw.numbers = drawNumbersText(cars);
        // Drawn after the shuffle's nine outputs, so each row uses ten generator outputs in a
        // fixed order. The modulo and +1 give 1 to 2147483647, which fits int32_t and is never
        // zero.
        draw.seedBase = static_cast<std::int32_t>(generator() % 2147483647u) + 1;
        out << drawCsvRecord(draw) << "\n";
    }
    // Flushing before checking the stream makes a write failure that shows up only at the flush,
    // such as a full disk, end in an error status.
    out.flush();
    if (!out) {
        std::cerr << kProgram << ": writing failed\n";
        return kToolExitError;
    }
    return 0;
}
