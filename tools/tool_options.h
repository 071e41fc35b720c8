#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.h"

namespace velmora {

// Exit status of a tool after a usage or input error.
inline constexpr int kToolExitError = 2;

// Writes "PROGRAM: MESSAGE (see --help)" as one line on standard error and
// returns kToolExitError.
int usageError(std::string_view program, std::string_view message);

// A whole number in decimal digits alone (no sign, no blanks) that fits in 64
// bits.
bool parseWholeNumber(std::string_view text, std::uint64_t& value);

// A whole-number option from least to most; any other value is refused with
// "NAME must be MUSTBE, not "VALUE"".
OptionRow numberOption(std::string name, std::string valueName, std::string help, std::uint64_t least,
    std::uint64_t most, std::string mustBe, std::function<void(std::uint64_t)> take);

// Where a tool's draws come from: a history file, or the draw archive.
struct HistorySource {
    std::string path;
    bool archive = false;
};

// The command line of a tool that reads one history file, or the archive
// named by --archive FILE in its place: options before or after the file,
// values as `--name VALUE` or `--name=VALUE`, `--` ending the options,
// `--help` or `-h` printing the usage text: `usageHead`, the listed options,
// then a note on the history file.
class ToolOptions {
public:
    ToolOptions(std::string program, std::string usageHead, std::vector<OptionRow> options);
    ToolOptions(const ToolOptions&) = delete;
    ToolOptions& operator=(const ToolOptions&) = delete;

    std::string usage() const;

    // The exit status when the tool stops here: 0 after the usage text for
    // --help, kToolExitError after one line on standard error. Nothing when
    // the command line is usable.
    std::optional<int> parse(int argc, char** argv);

    const HistorySource& history() const { return m_history; }

private:
    std::string m_program;
    std::string m_usageHead;
    Command m_command;
    HistorySource m_history;
    std::string m_archivePath;
};

}  // namespace velmora
