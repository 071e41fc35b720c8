/*
 * Gives every history-reading tool the same command line. The constructor adds --archive and
 * --help to the caller's options, takes a single HISTORY.csv positional and refuses a second one.
 * parse then runs readCommandLine and settles the HistorySource. numberOption builds range-checked
 * numeric options on top of parseWholeNumber.
 */
#include "tools/tool_options.h"

#include <charconv>
#include <iostream>
#include <system_error>
#include <utility>

namespace velmora {

namespace {

// Column where the help text of each option begins in usage().
constexpr std::size_t kHelpColumn = 17;
constexpr const char* kHistoryNote =
    "\n"
    "HISTORY.csv: UTF-8 CSV with the header tag,period,draw_time,numbers,seed_base.\n"
    "--archive FILE: the draws Velmora keeps (velmora-archive), in place of a history file.\n";

CommandLineRules toolRules()
{
    CommandLineRules rules;
    rules.dashDashEndsOptions = true;
    rules.flagGivenValue = [](const std::string& name) { return name + " takes no value"; };
    rules.unknown = [](const std::string& argument, bool) {
        // Only the part before "=" is quoted: "--speed=5" becomes unknown option "--speed".
        return "unknown option \"" + argument.substr(0, argument.find('=')) + "\"";
    };
    return rules;
}

}  // namespace

int usageError(std::string_view program, std::string_view message)
{
    std::cerr << program << ": " << message << " (see --help)\n";
    return kToolExitError;
}

bool parseWholeNumber(std::string_view text, std::uint64_t& value)
{
    // Checking for digits only first refuses "+5", " 5" and "-1" outright. from_chars then fails
    // on overflow, for example "18446744073709551616", one past the 64-bit maximum.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

OptionRow numberOption(std::string name, std::string valueName, std::string help, std::uint64_t least,
    std::uint64_t most, std::string mustBe, std::function<void(std::uint64_t)> take)
{
    // The lambda copies name before name is moved into valueOption below; reversing that order
    // would leave an empty name in the error text.
    TakeValue read = [name, least, most, mustBe = std::move(mustBe), take = std::move(take)](
                         const std::string& value) -> std::string {
        std::uint64_t number = 0;
        // Both ends are inclusive: with least 1 and most 10, "1" and "10" pass but "0" and "11"
        // are refused.
        if (!parseWholeNumber(value, number) || number < least || number > most) {
            return name + " must be " + mustBe + ", not \"" + value + "\"";
        }
        take(number);
        return {};
    };
    return valueOption(std::move(name), std::move(valueName), std::move(help), std::move(read));
}

ToolOptions::ToolOptions(std::string program, std::string usageHead, std::vector<OptionRow> options)
    : m_program(std::move(program))
    , m_usageHead(std::move(usageHead))
{
    // These callbacks are bound to this object, which is why ToolOptions cannot be copied.
    options.push_back(valueOption("--archive", "FILE", "read the draws of this draw archive in place of a history file",
        [this](const std::string& path) {
            if (path.empty()) {
                return std::string("--archive needs a file name");
            }
            m_archivePath = path;
            return std::string();
        }));
    options.push_back(helpOption("--help,-h"));
    m_command = Command(std::move(options));
    m_command.positional("HISTORY.csv", [this](const std::string& path) {
        m_history.path = path;
        return std::string();
    });
    m_command.rest([this](const std::string& path) {
        // With "a.csv b.csv" the message names both, since m_history.path holds the first by then.
        return "only one history file may be given, found \"" + m_history.path + "\" and \"" + path + "\"";
    });
}

std::string ToolOptions::usage() const
{
    return m_usageHead + m_command.optionHelp(kHelpColumn) + kHistoryNote;
}

std::optional<int> ToolOptions::parse(int argc, char** argv)
{
    // argv[0], the program name, is skipped; with argc 0 the list is empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Result<CommandLineReading> reading = readCommandLine(m_command, arguments, toolRules());
    if (!reading) {
        return usageError(m_program, reading.failure().message);
    }
    if (reading->help) {
        std::cout << usage();
        return 0;
    }
    // Checked after the whole line is read, since --archive and the file may come in either order.
    if (!m_archivePath.empty() && !m_history.path.empty()) {
        return usageError(m_program, "give a history file or --archive FILE, not both");
    }
    if (!m_archivePath.empty()) {
        // The archive path becomes the source, with archive set to true.
        m_history = {m_archivePath, true};
    } else if (m_history.path.empty()) {
        return usageError(m_program, "no history file given (HISTORY.csv or --archive FILE)");
    }
    return std::nullopt;
}

}  // namespace velmora
