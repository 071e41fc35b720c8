/*
 * Reads a command line against a tree of option rows, positional slots, rest takers and
 * subcommands, using CLI11 to find options and subcommands while CommandLineReader replays what it
 * meets in argument order. A program builds the tree with the chained positional, rest and
 * subcommand calls, then readCommandLine creates one reader that declares the whole tree to a
 * CLI::App and parses. Each option callback and subcommand start first settles the words CLI11 set
 * aside before it, so takers run in line order and the first refusal, thrown as Decided, ends the
 * reading. The reader holds references to the command, arguments and rules for the duration of the
 * call.
 */
#include "base/command_line.h"

#include <CLI/CLI.hpp>

#include <map>
#include <utility>

namespace velmora {

namespace {

OptionRow makeRow(OptionRow::Kind kind, std::string names, std::string help, TakeValue take)
{
    OptionRow row;
    row.kind = kind;
    row.names = std::move(names);
    row.help = std::move(help);
    row.take = std::move(take);
    return row;
}

}  // namespace

OptionRow flagOption(std::string names, bool& set, std::string help)
{
    // The lambda keeps a reference to `set`, so the bool must outlive the reading; the flag only
    // ever sets it to true.
    return makeRow(OptionRow::Kind::flag, std::move(names), std::move(help), [&set](const std::string&) {
        set = true;
        return std::string();
    });
}

OptionRow valueOption(std::string names, std::string valueName, std::string help, TakeValue take)
{
    OptionRow row = makeRow(OptionRow::Kind::value, std::move(names), std::move(help), std::move(take));
    row.valueName = std::move(valueName);
    return row;
}

OptionRow helpOption(std::string names, std::string help)
{
    // No taker: the reader ends the reading at a help row before it would call one.
    return makeRow(OptionRow::Kind::help, std::move(names), std::move(help), {});
}

Command::Command(std::vector<OptionRow> options)
    : m_options(std::move(options))
{
}

Command::Command(Command&&) noexcept = default;
Command& Command::operator=(Command&&) noexcept = default;
Command::~Command() = default;

Command& Command::positional(std::string name, TakeValue take, std::string missing)
{
    m_positionals.push_back({std::move(name), std::move(take), std::move(missing)});
    return *this;
}

Command& Command::rest(TakeValue take)
{
    m_rest = std::move(take);
    return *this;
}

// Returns the child, so further chained calls configure the subcommand; the unique_ptr keeps the
// child's address fixed when m_subcommands grows, and the reader uses that address as a map key.
Command& Command::subcommand(std::string name, std::vector<OptionRow> options)
{
    m_subcommands.push_back({std::move(name), std::make_unique<Command>(std::move(options))});
    return *m_subcommands.back().command;
}

namespace {

// Splits on commas without trimming: "-h,--help" gives "-h" and "--help", while "-h, --help" would
// give " --help".
std::vector<std::string> namesOf(const OptionRow& row)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t comma; (comma = row.names.find(',', start)) != std::string::npos; start = comma + 1) {
        names.push_back(row.names.substr(start, comma - start));
    }
    names.push_back(row.names.substr(start));
    return names;
}

bool isNameOf(const OptionRow& row, const std::string& argument)
{
    for (const std::string& name : namesOf(row)) {
        if (name == argument) {
            return true;
        }
    }
    return false;
}

// Thrown from inside CLI11's parsing: the reading ends at the argument that
// decided its outcome.
struct Decided {
    Result<CommandLineReading> result;
};

}  // namespace

namespace detail {

// One reading of one command line. CLI11 finds the options, their values and
// the subcommands; every option runs its row as CLI11 meets it, after the
// words CLI11 set aside before it, so that the first problem on the line is
// the one reported. The arguments CLI11 has yet to read tell where it is.
class CommandLineReader {
public:
    // m_pending holds the arguments reversed because CLI11 consumes its vector from the back; its
    // size tells how far CLI11 has got.
    CommandLineReader(const Command& command, const std::vector<std::string>& arguments, const CommandLineRules& rules)
        : m_rules(rules)
        , m_arguments(arguments)
        , m_pending(arguments.rbegin(), arguments.rend())
        , m_root(command)
        , m_active(&command)
        , m_wordsAreValues(!declaresOptions(command))
    {
        // Drops CLI11's own help flag so help names reach the table's rows; allow_extras makes
        // unmatched words collect in remaining() instead of failing the parse.
        m_app.set_help_flag();
        m_app.allow_extras();
        declare(m_app, command);
    }

    Result<CommandLineReading> read()
    {
        try {
            try {
                m_app.parse(m_pending);
            } catch (const CLI::ArgumentMismatch&) {
                // CLI11 throws this when the line ends on an option still waiting for its value.
                valueMissingAtEnd();
            }
            // Handles the words left after the last option, marking the final one as last.
            settle(true);
            // A required slot not reached in any entered command fails with its own message, the
            // first such slot in order being reported.
            for (const Command* command : m_entered) {
                const auto& slots = command->m_positionals;
                for (std::size_t i = m_filled[command]; i < slots.size(); ++i) {
                    if (!slots[i].missing.empty()) {
                        return Failure{slots[i].missing, {}};
                    }
                }
            }
            return m_reading;
        } catch (const Decided& decided) {
            return decided.result;
        } catch (const CLI::Error& error) {
            return Failure{error.what(), {}};
        }
    }

private:
    void declare(CLI::App& app, const Command& command)
    {
        for (const OptionRow& row : command.m_options) {
            // Returning true tells CLI11 the value was accepted; the taker's verdict travels by
            // throwing Decided instead.
            CLI::Option* option = app.add_option(row.names, [this, &row](const CLI::results_t& results) {
                onOption(row, results);
                return true;
            });
            // trigger_on_parse runs the callback the moment CLI11 meets the option rather than
            // after parsing, which keeps the order; TakeLast lets an option repeat without a CLI11
            // error.
            option->trigger_on_parse()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
            if (row.kind != OptionRow::Kind::value) {
                // Flags and help rows take no value, so CLI11 must not consume the next argument
                // for them.
                option->expected(0);
            }
        }
        for (const Command::Subcommand& sub : command.m_subcommands) {
            CLI::App* child = app.add_subcommand(sub.name);
            // fallthrough lets options of enclosing commands still match after the subcommand's
            // name.
            child->allow_extras()->fallthrough();
            // Fires when CLI11 reaches the subcommand's name, before any of its arguments.
            child->preparse_callback([this, &sub](std::size_t) { onSubcommand(sub); });
            declare(*child, *sub.command);
        }
        if (!command.m_subcommands.empty()) {
            // At most one subcommand at each level, none required.
            app.require_subcommand(0, 1);
        }
    }

    static bool declaresOptions(const Command& command)
    {
        if (!command.m_options.empty()) {
            return true;
        }
        for (const Command::Subcommand& sub : command.m_subcommands) {
            if (declaresOptions(*sub.command)) {
                return true;
            }
        }
        return false;
    }

    // With 5 arguments and 2 still pending, 3 have been read and the current one is index 2.
    std::size_t readSoFar() const { return m_arguments.size() - m_pending.size(); }

    // The throw unwinds through CLI11's parse to the catch in read().
    [[noreturn]] void refuse(std::string message) { throw Decided{Failure{std::move(message), {}}}; }

    void take(const TakeValue& taker, const std::string& value)
    {
        // A row or slot without a taker accepts any value.
        if (taker) {
            if (std::string problem = taker(value); !problem.empty()) {
                refuse(std::move(problem));
            }
        }
    }

    void onOption(const OptionRow& row, const CLI::results_t& results)
    {
        // Words set aside before this option are handled first, so their problems are reported
        // before the option's.
        settle(false);
        const std::size_t end = readSoFar();
        const std::string& argument = m_arguments[end - 1];
        const bool last = end == m_arguments.size();
        if (row.kind != OptionRow::Kind::value) {
            // CLI11 also reads "--flag=VALUE" and "-hx" (-h, then -x) as the flag.
            if (!isNameOf(row, argument)) {
                const std::string name = argument.substr(0, argument.find('='));
                if (row.kind == OptionRow::Kind::flag && m_rules.flagGivenValue && isNameOf(row, name)) {
                    refuse(m_rules.flagGivenValue(name));
                }
                refuse(m_rules.unknown(argument, last));
            }
            if (row.kind == OptionRow::Kind::help) {
                m_reading.help = true;
                // Help stops the reading at once, keeping the subcommands named so far; later
                // arguments are never checked.
                throw Decided{m_reading};
            }
            take(row.take, {});
            return;
        }
        std::string value = results.empty() ? std::string() : results.front();
        // A value equal to the argument just consumed came either as "--name VALUE" or as
        // "--name=" followed by a separate argument.
        if (argument == value) {
            // The value came as the next argument; after "--name=" CLI11 takes
            // the next argument for the empty value, which is given back.
            const std::string& named = m_arguments[end - 2];
            // For "--plan=" "x" the argument before x is "--plan=", not a name, so x is pushed
            // back onto m_pending for CLI11 to read again and the value becomes empty.
            if (!isNameOf(row, named)) {
                if (!m_rules.equalsForm) {
                    refuse(m_rules.unknown(named, false));
                }
                m_pending.push_back(value);
                value.clear();
            }
        } else if (!m_rules.equalsForm) {
            refuse(m_rules.unknown(argument, last));
        }
        take(row.take, value);
    }

    // CLI11 ran out of arguments for the option that ends the line.
    void valueMissingAtEnd()
    {
        settle(false);
        const std::string& argument = m_arguments.back();
        // The part before '=' is looked up, so "--plan=" still finds the --plan row.
        const OptionRow* row = findRow(argument.substr(0, argument.find('=')));
        if (row == nullptr) {
            refuse(m_rules.unknown(argument, true));
        }
        // A bare "--plan" ends the line: the row's noValue message, or "--plan needs a value".
        if (isNameOf(*row, argument)) {
            refuse(row->noValue.empty() ? argument + " needs a value" : row->noValue);
        }
        if (!m_rules.equalsForm) {
            refuse(m_rules.unknown(argument, true));
        }
        // A trailing "--plan=" under the equals form is an empty value, which the taker judges.
        take(row->take, {});
    }

    const OptionRow* findRow(const std::string& name) const
    {
        // Innermost command first, so a subcommand's row shadows a same-named row of its parents.
        for (auto command = m_entered.rbegin(); command != m_entered.rend(); ++command) {
            for (const OptionRow& row : (*command)->m_options) {
                if (isNameOf(row, name)) {
                    return &row;
                }
            }
        }
        return nullptr;
    }

    void onSubcommand(const Command::Subcommand& sub)
    {
        settle(false);
        // Later words belong to the subcommand; m_entered grows so findRow and the missing-slot
        // check in read() include it.
        m_active = sub.command.get();
        m_entered.push_back(m_active);
        m_reading.subcommands.push_back(sub.name);
    }

    // The words CLI11 set aside since the last call, in their order. With
    // subcommands falling through, they all land with the outermost command.
    void settle(bool atEnd)
    {
        // remaining() returns every word set aside so far; m_settled counts those already handled,
        // so each word is handled once.
        const std::vector<std::string> words = m_app.remaining();
        while (m_settled < words.size()) {
            const std::string& word = words[m_settled++];
            // Only the final word at the end of parsing counts as last.
            onWord(word, atEnd && m_settled == words.size());
        }
    }

    void onWord(const std::string& word, bool last)
    {
        // CLI11 reads every argument after the first "--" as a word.
        if (word == "--" && !m_dashDashSeen) {
            m_dashDashSeen = true;
            if (m_rules.dashDashEndsOptions) {
                m_optionsEnded = true;
                return;
            }
        }
        // The size test lets a lone "-" through as a word.
        if (!m_wordsAreValues && !m_optionsEnded && word.size() >= 2 && word[0] == '-') {
            refuse(m_rules.unknown(word, last));
        }
        // operator[] starts the count at zero the first time a command gets a word.
        std::size_t& filled = m_filled[m_active];
        // The active command's slots fill first, then its rest taker; anything beyond is refused.
        if (filled < m_active->m_positionals.size()) {
            take(m_active->m_positionals[filled++].take, word);
        } else if (m_active->m_rest) {
            take(m_active->m_rest, word);
        } else {
            refuse(m_rules.unknown(word, last));
        }
    }

    const CommandLineRules& m_rules;
    const std::vector<std::string>& m_arguments;
    std::vector<std::string> m_pending;  // what CLI11 has yet to read, the last argument first
    CLI::App m_app;
    const Command& m_root;
    const Command* m_active;  // the command the words belong to
    // The root is first; subcommands follow in the order entered.
    std::vector<const Command*> m_entered{&m_root};
    std::map<const Command*, std::size_t> m_filled;  // positional values taken, per command
    std::size_t m_settled = 0;                       // words of m_app.remaining() handled
    // Set when no command in the tree has options; words starting with '-' are then values too.
    bool m_wordsAreValues;
    bool m_dashDashSeen = false;
    bool m_optionsEnded = false;
    CommandLineReading m_reading;
};

}  // namespace detail

// With column 20, "-h,--help" gives "  -h, --help" (12 characters) padded to 20, then the help; a
// line of 20 or more characters stands alone and the help starts on a new line indented 20.
std::string Command::optionHelp(std::size_t column) const
{
    const std::string indent(column, ' ');
    std::string text;
    for (const OptionRow& row : m_options) {
        if (row.help.empty()) {
            continue;
        }
        std::string line = "  ";
        for (const std::string& name : namesOf(row)) {
            // A length above the two-space lead means a name is already there, so a separator
            // comes first.
            line += (line.size() > 2 ? ", " : "") + name;
        }
        if (!row.valueName.empty()) {
            line += " " + row.valueName;
        }
        if (line.size() + 1 > column) {
            text += line + "\n";
            line = indent;
        }
        // Pads to the column; the line is shorter than column here, so nothing is cut.
        line.resize(column, ' ');
        std::size_t start = 0;
        // Each '\n' in the help starts a new line indented to the column.
        for (std::size_t newline; (newline = row.help.find('\n', start)) != std::string::npos;
             start = newline + 1) {
            text += line + row.help.substr(start, newline - start) + "\n";
            line = indent;
        }
        text += line + row.help.substr(start) + "\n";
    }
    return text;
}

Result<CommandLineReading> readCommandLine(
    const Command& command, const std::vector<std::string>& arguments, const CommandLineRules& rules)
{
    return detail::CommandLineReader(command, arguments, rules).read();
}

}  // namespace velmora
