/*
 * Drives parseProgramOptions with argument lists and checks the ParsedOptions it returns. When the
 * arguments are understood, options holds the flags and the chosen plans; otherwise options is
 * empty and error holds text for the user. The plan cases also check that every refusal lists the
 * accepted plan names.
 */
#include <gtest/gtest.h>

#include <optional>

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
    // Flags combine in any order, and -h counts as help; a stray word, a value glued on with =, or
    // an empty argument is refused.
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
        // Understood exactly when options is set; every refusal must also carry a non-empty error.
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

TEST(ProgramOptions, PlansAreChosenByNameAndUnknownNamesNamedWithTheAcceptedForms)
{
    using Names = std::vector<std::string>;
    // Plans may be given as a separate word or after =, keep their first order, and a repeated
    // name is kept once; a missing, empty or unknown name is refused, and so is an option where a
    // name should be.
    const struct {
        std::vector<std::string> arguments;
        std::optional<Names> plans;  // none: refused
    } cases[] = {
        {{"--console"}, Names{}},
        {{"--console", "--plan", "冠亚和值大小"}, Names{"冠亚和值大小"}},
        {{"--plan", "前2名5*5注", "--console", "--plan=前5独胆"}, Names{"前2名5*5注", "前5独胆"}},
        {{"--plan", "冠军单双", "--plan", "冠军单双"}, Names{"冠军单双"}},
        {{"--plan", "冠军五胆"}, std::nullopt},
        {{"--plan", ""}, std::nullopt},
        {{"--plan="}, std::nullopt},
        {{"--console", "--plan"}, std::nullopt},
        {{"--plan", "--console"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const ParsedOptions parsed = parseProgramOptions(c.arguments);
        const std::string line = c.arguments.back();
        ASSERT_EQ(parsed.options.has_value(), c.plans.has_value()) << line;
        if (c.plans) {
            EXPECT_EQ(parsed.options->plans, *c.plans) << line;
        } else {
            // Each refusal lists the accepted names, starting with 冠军单双.
            EXPECT_NE(parsed.error.find("可用的计划名称：\n冠军单双"), std::string::npos) << parsed.error;
        }
    }
    // rfind from position 0 only matches at the start, so this checks the first line of the error.
    EXPECT_EQ(parseProgramOptions({"--plan", "冠军五胆"}).error.rfind("unknown plan name: 冠军五胆\n", 0), 0u);
    EXPECT_EQ(parseProgramOptions({"--plan"}).error.rfind("--plan needs a plan name\n", 0), 0u);
}

}  // namespace
}  // namespace velmora::testing
