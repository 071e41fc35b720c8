#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Exit status of a tool after a usage or input error.
inline constexpr int kToolExitError = 2;

// Writes "PROGRAM: MESSAGE (see --help)" as one line on standard error and
// returns kToolExitError.
int usageError(std::string_view program, std::string_view message);

// A whole number in decimal digits alone (no sign, no blanks) that fits in 64
// bits.
bool parseWholeNumber(std::string_view text, std::uint64_t& value);

// The command line of a tool that reads one history file: options before or
// after the file, values as `--name VALUE` or `--name=VALUE`, `--` ending the
// options, `--help` or `-h` printing the usage text.
class ToolOptions {
public:
    // Takes an option's value: "" when it is usable, otherwise the message.
    using ValueHandler = std::function<std::string(const std::string& value)>;

    ToolOptions(std::string program, std::string usage);

    // An option without a value.
    void addFlag(std::string name, bool& set);
    // An option with a value.
    void addOption(std::string name, ValueHandler take);
    // A whole-number option from least to most; any other value is refused
    // with "NAME must be MUSTBE, not "VALUE"".
    void addNumber(std::string name, std::uint64_t least, std::uint64_t most, std::string mustBe,
        std::function<void(std::uint64_t)> take);

    // The exit status when the tool stops here: 0 after the usage text for
    // --help, kToolExitError after one line on standard error. Nothing when
    // the command line is usable.
    std::optional<int> parse(int argc, char** argv);

    const std::string& historyPath() const { return m_historyPath; }

private:
    struct Option {
        std::string name;
        bool* flag = nullptr;  // set for an option without a value
        ValueHandler take;
    };

    const Option* find(const std::string& name) const;

    std::string m_program;
    std::string m_usage;
    std::vector<Option> m_options;
    std::string m_historyPath;
};

}  // namespace velmora
