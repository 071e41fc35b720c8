#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// What the program's command line asks for.
struct ProgramOptions {
    bool console = false;    // the terminal front-end, even with a display
    bool assumeYes = false;  // answer the update prompt with OK (console)
    bool verbose = false;    // let the toolkit's diagnostics through
    bool help = false;
    // --plan NAME, repeatable: the plans of this run, in order, each once.
    std::vector<std::string> plans;
};

struct ParsedOptions {
    std::optional<ProgramOptions> options;  // none when the line is not understood
    std::string error;                      // then: what was wrong, for the user
};

// Reads the arguments after the program name.
ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments);

// The usage text, lines ending in "\n".
std::string programUsage();

}  // namespace velmora
