#include "shell/program_options.h"

#include <algorithm>
#include <iterator>

#include "planchoice/plan_choice.h"

namespace velmora {

namespace {

struct Flag {
    const char* name;
    bool ProgramOptions::*field;
    const char* help;
};

const Flag kFlags[] = {
    {"--console", &ProgramOptions::console, "run on the terminal instead of the windows"},
    {"--yes", &ProgramOptions::assumeYes, "answer the update prompt with OK (console)"},
    {"--verbose", &ProgramOptions::verbose, "show the window toolkit's and web engine's diagnostics"},
    {"--help", &ProgramOptions::help, "print this help"},
    {"-h", &ProgramOptions::help, nullptr},
};

constexpr std::string_view kPlanOption = "--plan";

}  // namespace

ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments)
{
    ProgramOptions options;
    for (auto next = arguments.begin(); next != arguments.end(); ++next) {
        const std::string& argument = *next;
        if (argument == kPlanOption || argument.starts_with("--plan=")) {
            std::string name;
            if (argument != kPlanOption) {
                name = argument.substr(kPlanOption.size() + 1);
            } else if (next + 1 != arguments.end()) {
                name = *++next;
            } else {
                return {std::nullopt, "--plan needs a plan name\n" + planNameFormsText()};
            }
            if (!isPlanName(name)) {
                return {std::nullopt, "unknown plan name: " + name + "\n" + planNameFormsText()};
            }
            if (std::find(options.plans.begin(), options.plans.end(), name) == options.plans.end()) {
                options.plans.push_back(name);
            }
            continue;
        }
        const auto flag = std::find_if(std::begin(kFlags), std::end(kFlags),
                                       [&argument](const Flag& f) { return argument == f.name; });
        if (flag == std::end(kFlags)) {
            return {std::nullopt, "unknown option: " + argument};
        }
        options.*(flag->field) = true;
    }
    return {options, {}};
}

std::string programUsage()
{
    std::string text = "usage: velmora [--console [--yes]] [--plan NAME]... [--verbose]\n";
    for (const Flag& flag : kFlags) {
        if (flag.help != nullptr) {
            std::string name = flag.name;
            name.resize(std::max<std::size_t>(name.size(), 11), ' ');
            text += "  " + name + flag.help + "\n";
        }
    }
    text += "  --plan NAME\n"
            "             follow this plan in this run instead of the stored ones (repeatable),\n"
            "             e.g. 冠军单双, 冠亚和值大小, 前2名5*5注\n";
    text += "Without a display the program runs on the terminal.\n"
            "Environment: VELMORA_SERVER_URL replaces the address of the application server\n"
            "(the loopback server http://127.0.0.1:19200/ is tried after it).\n";
    return text;
}

}  // namespace velmora
