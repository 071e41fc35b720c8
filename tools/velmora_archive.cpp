// velmora-archive: the archive of every draw Velmora has seen, for scripts:
// its summary, its draws as a history file, and draws added from one.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <json/json.h>

#include "archive/draw_archive.h"
#include "base/command_line.h"
#include "base/file_replace.h"
#include "base/text_value.h"
#include "base/user_folder.h"
#include "base/utf8.h"
#include "engine/draw_csv.h"
#include "tools/history_file.h"
#include "tools/tool_options.h"

namespace {

using namespace velmora;

constexpr const char* kProgram = "velmora-archive";
constexpr std::size_t kHelpColumn = 20;

const char* const kUsageHead =
    "usage: velmora-archive [--archive FILE] COMMAND\n"
    "\n"
    "Reads and adds to the archive of every draw Velmora has seen: the file\n"
    "$XDG_DATA_HOME/velmora/archive.sqlite (else\n"
    "~/.local/share/velmora/archive.sqlite) unless --archive names another.\n"
    "\n"
    "Commands:\n"
    "  info [--json]     the file, the first and the last period, the number of\n"
    "                    draws and the gaps (the periods on either side of each\n"
    "                    hole); with --json as one JSON document\n"
    "  export [--from P] [--to P] [FILE]\n"
    "                    the draws in period order (only those from --from on\n"
    "                    and up to --to, when given) as the history file\n"
    "                    velmora-backtest reads, into FILE or to standard output\n"
    "  import FILE       adds the draws of a history file: all of them, or none\n"
    "                    when a row is malformed or disagrees with the archive\n"
    "                    (the same period with other numbers or seed base);\n"
    "                    draws already there are skipped\n"
    "\n"
    "Options:\n";

const char* const kUsageTail =
    "\n"
    "Errors print one line on standard error and end with status 2.\n";

enum class Action { info, exportDraws, importDraws };

struct Options {
    // The default follows XDG_DATA_HOME, else .local/share in the home folder, as the usage text
    // says.
    std::filesystem::path archive = userFolder("XDG_DATA_HOME", ".local/share") / kArchiveFileName;
    Action action = Action::info;
    bool json = false;
    PeriodRange range;
    std::string file;
};

// One line on standard error; the tools' exit status for errors.
int fail(const std::string& message)
{
    std::cerr << kProgram << ": " << message << '\n';
    return kToolExitError;
}

// As the other tools say it: "PATH: cannot read the history file: REASON".
int cannotRead(const std::string& path, const std::string& reason)
{
    std::cerr << path << ": cannot read the history file: " << reason << '\n';
    return kToolExitError;
}

// Joins message and cause as "MESSAGE: CAUSE".
int fail(const Failure& failure)
{
    return fail(failure.message + ": " + failure.cause);
}

OptionRow periodOption(std::string name, std::int32_t& into)
{
    // into is held by reference, so the Options it points into must outlive the returned row.
    return valueOption(name, "P", {}, [name, &into](const std::string& value) {
        const std::optional<std::int32_t> period = periodValue(value);
        if (!period) {
            return name + " must be a period from 1 to 2147483647, not \"" + value + "\"";
        }
        into = *period;
        return std::string();
    });
}

// Every option writes straight into options through references, so this Command must be read while
// options is alive.
Command commandLine(Options& options)
{
    Command command({
        valueOption("--archive", "FILE", "the archive to use (default: the program's)",
            [&](const std::string& value) {
                if (value.empty()) {
                    return std::string("--archive needs a file name");
                }
                options.archive = utf8Path(value);
                return std::string();
            }),
        helpOption("--help,-h", "print this text"),
    });
    const auto takeFile = [&](const std::string& value) {
        options.file = value;
        // The name is stored even when empty; the returned text then refuses it.
        return value.empty() ? std::string("the file name is empty") : std::string();
    };
    command.subcommand("info", {flagOption("--json", options.json)});
    // Export's FILE may be left out, and an empty options.file then means standard output.
    command.subcommand("export", {periodOption("--from", options.range.first), periodOption("--to", options.range.last)})
        .positional("FILE", takeFile);
    // Import's FILE is required, with this as the message when it is absent.
    command.subcommand("import").positional("FILE", takeFile, "import needs the history file to read");
    return command;
}

std::string usage()
{
    Options unused;
    // A throwaway Options, needed only because commandLine binds fields; its values are never
    // read.
    return kUsageHead + commandLine(unused).optionHelp(kHelpColumn) + kUsageTail;
}

// The exit status when the program stops here; nothing when the command line
// is usable.
std::optional<int> parseOptions(int argc, char** argv, Options& options)
{
    CommandLineRules rules;
    rules.dashDashEndsOptions = true;
    rules.flagGivenValue = [](const std::string& name) { return name + " takes no value"; };
    rules.unknown = [](const std::string& argument, bool) {
        return "unknown option or command \"" + argument.substr(0, argument.find('=')) + "\"";
    };
    const Command command = commandLine(options);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Result<CommandLineReading> reading = readCommandLine(command, arguments, rules);
    if (!reading) {
        return usageError(kProgram, reading.failure().message);
    }
    if (reading->help) {
        std::cout << usage();
        return 0;
    }
    if (reading->subcommands.empty()) {
        return usageError(kProgram, "no command given (info, export or import)");
    }
    const std::string& chosen = reading->subcommands.front();
    // Anything but info or export becomes import; commandLine registers only these three
    // subcommands.
    options.action = chosen == "info" ? Action::info : chosen == "export" ? Action::exportDraws : Action::importDraws;
    // Compared after parsing because --from and --to may come in either order: "--from 10 --to 5"
    // is refused.
    if (options.range.first > options.range.last) {
        return usageError(kProgram, "--from " + std::to_string(options.range.first) + " comes after --to "
                + std::to_string(options.range.last));
    }
    return std::nullopt;
}

std::string infoText(const std::string& file, const ArchiveInfo& info)
{
    // Absent periods print "none" here; the JSON form uses an empty string instead.
    const auto period = [](const std::optional<std::int32_t>& p) { return p ? std::to_string(*p) : "none"; };
    std::string text = "archive  " + file + "\n" + "first    " + period(info.first) + "\n" + "last     "
        + period(info.last) + "\n" + "draws    " + std::to_string(info.draws) + "\n" + "gaps     ";
    if (info.gaps.empty()) {
        return text + "none\n";
    }
    text += std::to_string(info.gaps.size()) + " (the periods on either side of each hole)\n";
    for (const ArchiveGap& gap : info.gaps) {
        text += "         " + std::to_string(gap.after) + " " + std::to_string(gap.before) + "\n";
    }
    return text;
}

std::string infoJson(const std::string& file, const ArchiveInfo& info)
{
    const auto period = [](const std::optional<std::int32_t>& p) { return p ? std::to_string(*p) : std::string(); };
    Json::Value document(Json::objectValue);
    document["archive"] = file;
    document["first"] = period(info.first);
    document["last"] = period(info.last);
    // Periods and gaps are strings in the JSON, while the draw count is a 64-bit number.
    document["draws"] = Json::Int64(info.draws);
    Json::Value& gaps = document["gaps"] = Json::Value(Json::arrayValue);
    for (const ArchiveGap& gap : info.gaps) {
        Json::Value pair(Json::arrayValue);
        pair.append(std::to_string(gap.after));
        pair.append(std::to_string(gap.before));
        gaps.append(std::move(pair));
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, document) + "\n";
}

int showInfo(DrawArchive& archive, bool json)
{
    const Result<ArchiveInfo> info = archive.info();
    if (!info) {
        return fail(info.failure());
    }
    const std::string file = pathText(archive.file());
    std::cout << (json ? infoJson(file, *info) : infoText(file, *info)) << std::flush;
    // A write failure, such as a closed pipe, turns into status 2.
    return std::cout ? 0 : kToolExitError;
}

// The draws of the range as a history file, as velmora-sample-history
// writes one: the header, then a line per draw ending in "\n".
Status writeHistory(DrawArchive& archive, PeriodRange range, std::ostream& out)
{
    std::string text = std::string(kDrawCsvHeader) + "\n";
    const Status read = archive.forEachDraw(range, [&](const ArchivedDraw& draw) {
        text += drawCsvRecord(draw.draw);
        text += '\n';
        // Buffered: text is flushed once it reaches 1 << 20 = 1,048,576 bytes, and returning the
        // stream state stops the walk after a failed write.
        if (text.size() >= (std::size_t(1) << 20)) {
            out.write(text.data(), std::streamsize(text.size()));
            text.clear();
        }
        return bool(out);
    });
    // The remainder under 1 MiB goes out here; write errors show in the stream, not in the
    // returned Status.
    out.write(text.data(), std::streamsize(text.size()));
    return read;
}

int exportDraws(DrawArchive& archive, const Options& options)
{
    if (options.file.empty()) {
        const Status written = writeHistory(archive, options.range, std::cout);
        std::cout.flush();
        if (!written) {
            return fail(written.failure());
        }
        return std::cout ? 0 : fail("cannot write to standard output");
    }
    const std::filesystem::path file = utf8Path(options.file);
    std::error_code code;
    // If the file does not exist yet, equivalent fails with code set and returns false, so a new
    // file passes.
    if (std::filesystem::equivalent(file, archive.file(), code)) {
        return usageError(kProgram, options.file + " is the archive itself");
    }
    std::optional<Failure> readFailure;
    std::string whyNot;
    const bool replaced = replaceFileContents(
        file,
        [&](std::ostream& out) {
            if (const Status written = writeHistory(archive, options.range, out); !written) {
                readFailure = written.failure();
                // Marks the stream as failed so replaceFileContents treats a failed archive read
                // like a failed write.
                out.setstate(std::ios::failbit);
            }
        },
        whyNot, ".part");
    // An archive failure is reported ahead of the write error it causes.
    if (readFailure) {
        return fail(*readFailure);
    }
    if (!replaced) {
        std::cerr << options.file << ": cannot write the history file: " << whyNot << '\n';
        return kToolExitError;
    }
    return 0;
}

// Every row of the file in one batch: a malformed or disagreeing row ends the
// reading, and the batch goes without being committed.
int importDraws(const Options& options)
{
    const std::string& path = options.file;
    std::unique_ptr<DrawArchive> archive;
    std::unique_ptr<ArchiveBatch> batch;
    std::optional<std::string> refusal;
    std::optional<Failure> failure;
    int added = 0;
    int alreadyThere = 0;
    DrawCsvReader reader(
        [&](const DrawCsvRowView& row) {
            // The archive is opened at the first good row, so that a file that
            // is no history leaves it as it was.
            if (!batch) {
                auto opened = DrawArchive::open(options.archive, ArchiveAccess::write);
                if (!opened) {
                    failure = opened.failure();
                    reader.stop();
                    return;
                }
                archive = std::move(*opened);
                auto begun = archive->begin();
                if (!begun) {
                    failure = begun.failure();
                    reader.stop();
                    return;
                }
                batch = std::move(*begun);
            }
            const DrawRecord draw{std::string(row.tag), std::string(row.period), std::string(row.drawTime),
                std::string(row.numbers), row.seedBase};
            DrawRecord stored;
            // stored receives the archived record, which the conflict message quotes.
            const Result<ArchiveBatch::Outcome> outcome = batch->add(draw, &stored);
            if (!outcome) {
                failure = outcome.failure();
                reader.stop();
                return;
            }
            if (*outcome == ArchiveBatch::Outcome::conflict) {
                refusal = std::to_string(row.line) + ": period " + std::string(row.period)
                    + " disagrees with the archive (numbers \"" + stored.numbers + "\", seed base "
                    + std::to_string(stored.seedBase) + " there)";
                reader.stop();
                return;
            }
            // Counts into added or alreadyThere, whichever the outcome names.
            ++(*outcome == ArchiveBatch::Outcome::added ? added : alreadyThere);
        },
        [&](const DrawCsvProblem& problem) {
            // Unlike readHistoryFile, the first problem ends the import, since any bad row refuses
            // all.
            refusal = std::to_string(problem.line) + ": " + problem.message;
            reader.stop();
        });

    std::error_code code;
    // Checked only now, so the lambdas above are ready before the file opens; a header-only file
    // never opens the archive.
    if (std::filesystem::is_directory(utf8Path(path), code)) {
        return cannotRead(path, "it is a directory");
    }
    std::ifstream in(utf8Path(path), std::ios::binary);
    if (!in) {
        return cannotRead(path, std::strerror(errno));
    }
    if (!readDrawCsv(in, reader)) {
        return cannotRead(path, "read error");
    }
    // Both failure and refusal leave the batch uncommitted, so the archive keeps none of the rows
    // read.
    if (failure) {
        return fail(*failure);
    }
    if (refusal) {
        std::cerr << path << ':' << *refusal << "; nothing was imported\n";
        return kToolExitError;
    }
    // batch stays null when no good row came, so nothing opens and both counts print 0.
    if (batch) {
        if (const Status committed = batch->commit(); !committed) {
            return fail(committed.failure());
        }
    }
    std::cout << path << ": " << added << " draws added, " << alreadyThere << " already in the archive\n"
              << std::flush;
    return std::cout ? 0 : kToolExitError;
}

}  // namespace

int main(int argc, char** argv)
{
    // Unsyncing iostreams from C stdio speeds up large exports; the program writes only through
    // iostreams.
    std::ios::sync_with_stdio(false);
    Options options;
    if (const auto status = parseOptions(argc, argv, options)) {
        return *status;
    }
    // Import opens the archive for writing itself, and only at its first good row; the other
    // commands open it read-only here.
    if (options.action == Action::importDraws) {
        return importDraws(options);
    }
    auto archive = DrawArchive::open(options.archive, ArchiveAccess::read);
    if (!archive) {
        return fail(archive.failure());
    }
    return options.action == Action::info ? showInfo(**archive, options.json) : exportDraws(**archive, options);
}
