#include <gtest/gtest.h>

#include "shell/program_options.h"

namespace velmora::testing {
namespace {

TEST(ProgramOptions, ReadsTheKnownOptionsAndRefusesAnyOther)
{
    struct Case {
        std::vector<std::string> arguments;
        bool understood;
        bool console;
        bool assumeYes;
        bool verbose;
        bool help;
    };
    const Case cases[] = {
        {{}, true, false, false, false, false},
        {{"--console"}, true, true, false, false, false},
        {{"--console", "--yes"}, true, true, true, false, false},
        {{"--verbose"}, true, false, false, true, false},
        {{"-h"}, true, false, false, false, true},
        {{"--help", "--console"}, true, true, false, false, true},
        {{"--bogus"}, false, false, false, false, false},
        {{"--console", "extra"}, false, false, false, false, false},
        {{"--console=1"}, false, false, false, false, false},
        {{""}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parseProgramOptions(c.arguments);
        const std::string line = c.arguments.empty() ? "(none)" : c.arguments.front();
        ASSERT_EQ(parsed.options.has_value(), c.understood) << line;
        if (!c.understood) {
            EXPECT_FALSE(parsed.error.empty()) << line;
            continue;
        }
        EXPECT_EQ(parsed.options->console, c.console) << line;
        EXPECT_EQ(parsed.options->assumeYes, c.assumeYes) << line;
        EXPECT_EQ(parsed.options->verbose, c.verbose) << line;
        EXPECT_EQ(parsed.options->help, c.help) << line;
    }
    EXPECT_EQ(parseProgramOptions({"--bogus"}).error, "unknown option: --bogus");
}

}  // namespace
}  // namespace velmora::testing
