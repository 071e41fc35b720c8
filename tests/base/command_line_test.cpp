/*
 * Drives readCommandLine through tables of argument lists, each paired with one string that sums
 * up the result: the failure message, or "done" or "help" followed by the log of every value the
 * options and positional values took. A Recorder hands out take functions that append to one log,
 * so a single expected string checks both which values were read and in what order. The cases
 * cover options with and without values, the equals form, positional values and the rest,
 * subcommands, rules a program can change, and the help listing.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Arguments = std::vector<std::string>;

// A command whose rows write what they take into a log, "name=value;" each,
// so that a case names both the values and their order.
struct Recorder {
    // Every take made by record appends here; the recorder must outlive the reading, since the
    // take functions keep a pointer to it.
    std::string log;
    bool quiet = false;

    // Returns a take that logs "name=value;" and gives back an empty string, which the reading
    // treats as acceptance; a non-empty string becomes the failure message, as the --count take
    // below shows.
    TakeValue record(const std::string& name)
    {
        return [this, name](const std::string& value) {
            log += name + "=" + value + ";";
            return std::string();
        };
    }

    // Replaces the take that flagOption set with a logging one; a flag is given an empty value, so
    // it logs as "--quiet=;".
    OptionRow flag(const std::string& names)
    {
        OptionRow row = flagOption(names, quiet);
        row.take = record(names);
        return row;
    }

    // "V" is the value's placeholder and {} the empty help text, so options made here never appear
    // in optionHelp.
    OptionRow value(const std::string& names) { return valueOption(names, "V", {}, record(names)); }
};

// "done" with the log, "help" with the log, or the failure's message.
std::string outcome(const Result<CommandLineReading>& reading, const Recorder& recorder)
{
    // A failed reading shows only its message, so a failing case does not check the log.
    if (!reading) {
        return reading.failure().message;
    }
    return (reading->help ? "help " : "done ") + recorder.log;
}

struct Case {
    Arguments arguments;
    std::string expected;
};

void expectEach(const std::function<std::string(const Arguments&)>& read, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Each argument is quoted in the failure output so that empty arguments and spaces can be
        // seen.
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += "'" + argument + "' ";
        }
        EXPECT_EQ(read(c.arguments), c.expected) << line;
    }
}

TEST(CommandLine, ReadsOptionsInTheirOrderAndReportsTheFirstProblem)
{
    // Each case builds a fresh recorder and command, so logs never carry over. The expected
    // results show that arguments are handled left to right and the first problem ends the
    // reading: "bad count 3" is reported before the later --bogus, and --bogus before the later
    // count. Only the first '=' splits the name from the value, and a flag written with '=' is
    // unknown under the default rules.
    expectEach(
        [](const Arguments& arguments) {
            Recorder recorder;
            Command command({recorder.flag("--quiet"), recorder.value("--name"),
                valueOption("--count", "N", {}, [&recorder](const std::string& value) {
                    // Accepts only 1 or 2; any other value fails with "bad count" and the value,
                    // showing that a take can reject what it is given.
                    return value == "1" || value == "2" ? recorder.record("--count")(value) : "bad count " + value;
                }),
                helpOption("-h,--help")});
            return outcome(readCommandLine(command, arguments), recorder);
        },
        {
            {{}, "done "},
            {{"--quiet", "--name", "a", "--count=2"}, "done --quiet=;--name=a;--count=2;"},
            {{"--name", "a", "--name=b"}, "done --name=a;--name=b;"},
            // A value is the next argument whatever it looks like.
            {{"--name", "--quiet", "--name", "-h"}, "done --name=--quiet;--name=-h;"},
            {{"--name=a=b"}, "done --name=a=b;"},
            // "--name=" is an empty value; the next argument keeps its own meaning.
            {{"--name=", "--quiet"}, "done --name=;--quiet=;"},
            {{"--name="}, "done --name=;"},
            {{"--name"}, "--name needs a value"},
            {{"--quiet", "--count", "3", "--bogus"}, "bad count 3"},
            {{"--bogus", "--count", "3"}, "unknown option --bogus"},
            {{"--quiet=1"}, "unknown option --quiet=1"},
            {{"-qx"}, "unknown option -qx"},
            {{"word"}, "unknown option word"},
            {{"--"}, "unknown option --"},
            // Help ends the reading where it stands.
            {{"--name", "a", "--help", "--bogus"}, "help --name=a;"},
            {{"--bogus", "-h"}, "unknown option --bogus"},
            {{"-hx"}, "unknown option -hx"},
            {{"--help=1"}, "unknown option --help=1"},
        });
}

TEST(CommandLine, ProgramsChooseHowTheirLinesAreWritten)
{
    // Turns off the equals form and replaces two messages. With the form off, "--name=a" is not
    // split but handed to the unknown callback, which is told whether it was the last argument. A
    // flag written with '=' still gets the flagGivenValue message, even when the value is empty.
    CommandLineRules rules;
    rules.equalsForm = false;
    rules.flagGivenValue = [](const std::string& name) { return name + " takes no value"; };
    rules.unknown = [](const std::string& argument, bool last) {
        return (last ? "last " : "unknown ") + argument;
    };
    expectEach(
        [&rules](const Arguments& arguments) {
            Recorder recorder;
            Command command({recorder.flag("--quiet"), recorder.value("--name")});
            return outcome(readCommandLine(command, arguments, rules), recorder);
        },
        {
            {{"--name", "a"}, "done --name=a;"},
            {{"--name=a"}, "last --name=a"},
            {{"--name=a", "b"}, "unknown --name=a"},
            {{"--name=", "b"}, "unknown --name="},
            {{"--name="}, "last --name="},
            {{"--quiet=yes"}, "--quiet takes no value"},
            {{"--quiet="}, "--quiet takes no value"},
            {{"--quiet", "x", "y"}, "unknown x"},
            {{"--quiet", "x"}, "last x"},
        });
}

TEST(CommandLine, WordsFillThePositionalValuesThenTheRest)
{
    CommandLineRules rules;
    // With this rule the first "--" ends the options: every later word is a positional value, a
    // second "--" too. Before it, options and words may mix, and a word starting with a dash such
    // as -5 is an unknown option, while a lone "-" is not reported.
    rules.dashDashEndsOptions = true;
    expectEach(
        [&rules](const Arguments& arguments) {
            Recorder recorder;
            Command command({recorder.flag("--quiet")});
            // FILE has a missing message and so must be given; OUT has none and may be left out. A
            // third word goes to rest, whose take here rejects it.
            command.positional("FILE", recorder.record("FILE"), "no file given")
                .positional("OUT", recorder.record("OUT"))
                .rest([](const std::string& word) { return "one too many: " + word; });
            return outcome(readCommandLine(command, arguments, rules), recorder);
        },
        {
            {{"a", "--quiet", "b"}, "done FILE=a;--quiet=;OUT=b;"},
            {{"--quiet", "a"}, "done --quiet=;FILE=a;"},
            {{"--quiet"}, "no file given"},
            {{"a", "b", "c", "--bogus"}, "one too many: c"},
            {{"a", "--bogus", "b", "c"}, "unknown option --bogus"},
            {{"-", "-5"}, "unknown option -5"},
            {{"--", "-5", "--quiet"}, "done FILE=-5;OUT=--quiet;"},
            {{"a", "--", "--"}, "done FILE=a;OUT=--;"},
        });

    // Without any option, every word is a value, "--" and "-x" too.
    expectEach(
        [](const Arguments& arguments) {
            Recorder recorder;
            Command command;
            // The same kind of command but with no options and without the dashDashEndsOptions
            // rule; "-h" is a value because no help option is declared.
            command.positional("A", recorder.record("A"), "A missing").rest(recorder.record("rest"));
            return outcome(readCommandLine(command, arguments), recorder);
        },
        {
            {{"a", "--", "-x", "--help", "--name=b"}, "done A=a;rest=--;rest=-x;rest=--help;rest=--name=b;"},
            {{"-h"}, "done A=-h;"},
            {{}, "A missing"},
        });
}

// The shape of an archive program: a global option and subcommands with
// options and values of their own.
TEST(CommandLine, SubcommandsHaveTheirOwnOptionsAndValues)
{
    // A top option may come before or after the subcommand name, while a subcommand's option is
    // unknown before its name or under another subcommand. Only one subcommand is chosen: a second
    // name is an unknown option, as is a word left over when no rest is declared. "--help" ends
    // the reading before "info", so no subcommand is listed.
    expectEach(
        [](const Arguments& arguments) {
            Recorder recorder;
            // --archive and the help option belong to the top command; each subcommand below
            // brings its own options and positional values.
            Command archive({recorder.value("--archive"), helpOption("-h,--help")});
            archive.subcommand("info", {recorder.flag("--json")});
            archive.subcommand("export", {recorder.value("--from"), recorder.value("--to")})
                .positional("FILE", recorder.record("FILE"));
            // import's FILE is required; export's FILE has no missing message and so may be left
            // out.
            archive.subcommand("import").positional("FILE", recorder.record("FILE"), "import needs a FILE");
            const Result<CommandLineReading> reading = readCommandLine(archive, arguments);
            std::string chosen;
            // Puts the chosen subcommand names, in brackets, ahead of the outcome; a failed
            // reading lists none.
            for (const std::string& name : reading ? reading->subcommands : Arguments{}) {
                chosen += "[" + name + "] ";
            }
            return chosen + outcome(reading, recorder);
        },
        {
            {{"--archive", "a.db", "info", "--json"}, "[info] done --archive=a.db;--json=;"},
            {{"info", "--json", "--archive=b.db"}, "[info] done --json=;--archive=b.db;"},
            {{"export", "--from", "1130001", "--to=1130300", "out.csv"},
                "[export] done --from=1130001;--to=1130300;FILE=out.csv;"},
            {{"export"}, "[export] done "},
            {{"import", "in.csv"}, "[import] done FILE=in.csv;"},
            {{"import"}, "import needs a FILE"},
            {{"import", "a", "b"}, "unknown option b"},
            {{"info", "--from", "1"}, "unknown option --from"},
            {{"--json", "info"}, "unknown option --json"},
            {{"info", "export"}, "unknown option export"},
            {{"bogus"}, "unknown option bogus"},
            {{}, "done "},
            {{"--help", "info"}, "help "},
        });
}

TEST(CommandLine, ListsTheOptionsThatHaveHelp)
{
    bool unused = false;
    // Only options with help text are listed: -q has none and is left out. Alternative names are
    // joined with ", ".
    const Command command({
        flagOption("--quiet", unused, "say nothing"),
        valueOption("--name", "NAME", "the name,\nsaid twice", {}),
        valueOption("--a-long-name", "VALUE", "on a line of its own", {}),
        flagOption("-q", unused),
        helpOption("-h,--help", "this text"),
    });
    // Help text starts at column 14. A name and placeholder too long to leave room, as
    // "--a-long-name VALUE", puts its help on the next line, and every line of a multi-line help
    // is indented to the same column.
    EXPECT_EQ(command.optionHelp(14),
        "  --quiet     say nothing\n"
        "  --name NAME the name,\n"
        "              said twice\n"
        "  --a-long-name VALUE\n"
        "              on a line of its own\n"
        "  -h, --help  this text\n");
}

}  // namespace
}  // namespace velmora
