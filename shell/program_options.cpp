/*
 * Turns the arguments after the program name into ProgramOptions with the shared command-line
 * reader. The same option table also produces the help text. The option handlers write into the
 * ProgramOptions they were built with, which they hold by reference, so that object must outlive
 * the reading.
 */
#include "shell/program_options.h"

#include <algorithm>

#include "base/command_line.h"
#include "planchoice/plan_choice.h"

namespace velmora {

namespace {

constexpr const char* kSynopsis = "usage: velmora [--console [--yes]] [--plan NAME]... [--verbose]\n";
constexpr const char* kNotes =
    "Without a display the program runs on the terminal.\n"
    "Environment: VELMORA_SERVER_URL replaces the address of the application server\n"
    "(the loopback server http://127.0.0.1:19200/ is tried after it).\n";
constexpr std::size_t kHelpColumn = 13;

CommandLineRules programRules()
{
    CommandLineRules rules;
    // Every argument the table does not know fails the whole reading with this text.
    rules.unknown = [](const std::string& argument, bool) { return "unknown option: " + argument; };
    return rules;
}

Command programCommand(ProgramOptions& options)
{
    OptionRow plan = valueOption("--plan", "NAME",
        "follow this plan in this run instead of the stored ones (repeatable),\n"
        "e.g. 冠军单双, 冠亚和值大小, 前2名5*5注",
        [&options](const std::string& name) {
            // The failure text also lists the accepted plan-name forms, so the user sees what to
            // type.
            if (!isPlanName(name)) {
                return "unknown plan name: " + name + "\n" + planNameFormsText();
            }
            // A repeated name is dropped: "--plan A --plan B --plan A" gives the plans A, B.
            if (std::find(options.plans.begin(), options.plans.end(), name) == options.plans.end()) {
                options.plans.push_back(name);
            }
            // An empty string means the value was accepted.
            return std::string();
        });
    // This is the text used when --plan is the last argument with no name after it.
    plan.noValue = "--plan needs a plan name\n" + planNameFormsText();
    return Command({
        flagOption("--console", options.console, "run on the terminal instead of the windows"),
        flagOption("--yes", options.assumeYes, "answer the update prompt with OK (console)"),
        flagOption("--verbose", options.verbose, "show the window toolkit's and web engine's diagnostics"),
        flagOption("--help", options.help, "print this help"),
        flagOption("-h", options.help),
        std::move(plan),
    });
}

}  // namespace

ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments)
{
    ProgramOptions options;
    const Result<CommandLineReading> reading = readCommandLine(programCommand(options), arguments, programRules());
    // On failure no options are returned at all, only the reader's message; flags already set
    // during the reading are discarded.
    if (!reading) {
        return {std::nullopt, reading.failure().message};
    }
    return {options, {}};
}

std::string programUsage()
{
    // The option table needs a target to bind to even when only its help text is wanted.
    ProgramOptions unused;
    // The option descriptions are aligned at column 13, between the synopsis and the environment
    // notes.
    return kSynopsis + programCommand(unused).optionHelp(kHelpColumn) + kNotes;
}

}  // namespace velmora
