#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace velmora {

// Takes a value from the command line: "" when it is usable, otherwise the
// message for the user.
using TakeValue = std::function<std::string(const std::string& value)>;

// One row of a program's option table.
struct OptionRow {
    enum class Kind {
        flag,   // no value; `take` is called with ""
        value,  // one value, `--name VALUE` (or `--name=VALUE` where the program accepts it)
        help,   // reading stops here and the program prints its help
    };
    Kind kind = Kind::flag;
    std::string names;      // "--plan", "-h,--help": long names, or a dash and one letter for a flag
    std::string valueName;  // the value in the help text, "NAME" in "--plan NAME"
    std::string help;       // lines without their final '\n'; empty: the row is not listed
    TakeValue take;
    std::string noValue;    // when no value follows; empty: "NAME needs a value"
};

OptionRow flagOption(std::string names, bool& set, std::string help = {});
OptionRow valueOption(std::string names, std::string valueName, std::string help, TakeValue take);
OptionRow helpOption(std::string names, std::string help = {});

// How a program writes its command line where programs differ.
struct CommandLineRules {
    // `--name=VALUE` as well as `--name VALUE`; an empty VALUE is a value.
    bool equalsForm = true;
    // `--` ends the options: every later argument is a value.
    bool dashDashEndsOptions = false;
    // A flag written `--flag=VALUE`: the message for the flag's name. Without
    // it the whole argument is an unknown option.
    std::function<std::string(const std::string& name)> flagGivenValue;
    // An argument that is no option of the table and has no place among the
    // values; `last` when nothing follows it.
    std::function<std::string(const std::string& argument, bool last)> unknown =
        [](const std::string& argument, bool) { return "unknown option " + argument; };
};

namespace detail {
class CommandLineReader;
}

// The options and values of a program, or of one of its subcommands. Words
// that are not options fill the positional values in order, then go to
// `rest`; where the program has no options at all, every word is a value.
class Command {
public:
    explicit Command(std::vector<OptionRow> options = {});
    Command(Command&&) noexcept;
    Command& operator=(Command&&) noexcept;
    ~Command();

    // A value by its place; `missing` is the message when it is not given
    // (empty: it may be left out).
    Command& positional(std::string name, TakeValue take, std::string missing = {});
    // Every word after the positional values.
    Command& rest(TakeValue take);
    // A subcommand named by a word, with options of its own. The options of
    // this command still count after it.
    Command& subcommand(std::string name, std::vector<OptionRow> options = {});

    // The listed rows, one "  NAMES VALUE" each with the help from `column`
    // on, further help lines indented to it; a name too long for the column
    // stands on a line of its own.
    std::string optionHelp(std::size_t column) const;

private:
    friend class detail::CommandLineReader;

    struct Positional {
        std::string name;
        TakeValue take;
        std::string missing;
    };
    struct Subcommand {
        std::string name;
        std::unique_ptr<Command> command;
    };

    std::vector<OptionRow> m_options;
    std::vector<Positional> m_positionals;
    TakeValue m_rest;
    std::vector<Subcommand> m_subcommands;
};

struct CommandLineReading {
    bool help = false;                     // a help row was reached
    std::vector<std::string> subcommands;  // the subcommands named, outermost first
};

// Reads the arguments after the program name, in their order: the first
// problem ends the reading and is the failure's message.
Result<CommandLineReading> readCommandLine(
    const Command& command, const std::vector<std::string>& arguments, const CommandLineRules& rules = {});

}  // namespace velmora
