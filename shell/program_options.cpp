#include "shell/program_options.h"

#include <algorithm>
#include <iterator>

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

}  // namespace

ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments)
{
    ProgramOptions options;
    for (const std::string& argument : arguments) {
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
    std::string text = "usage: velmora [--console [--yes]] [--verbose]\n";
    for (const Flag& flag : kFlags) {
        if (flag.help != nullptr) {
            std::string name = flag.name;
            name.resize(std::max<std::size_t>(name.size(), 11), ' ');
            text += "  " + name + flag.help + "\n";
        }
    }
    text += "Without a display the program runs on the terminal.\n"
            "Environment: VELMORA_SERVER_URL replaces the address of the application server\n"
            "(the loopback server http://127.0.0.1:19200/ is tried after it).\n";
    return text;
}

}  // namespace velmora
