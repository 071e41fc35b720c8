/*
 * Parses the command line and starts a front-end. The window front-end is used when built with
 * windows, the console was not asked for and a display is usable; otherwise the console front-end
 * runs.
 */
#include <iostream>
#include <string>
#include <vector>

#include "shell/app_environment.h"
#include "shell/console/console_frontend.h"
#include "shell/program_options.h"

#ifdef VELMORA_WITH_WINDOWS
#include "shell/window_entry.h"
#endif

int main(int argc, char** argv)
{
    // argv[0], the program name, is skipped when present; with argc 0 the range is empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const velmora::ParsedOptions parsed = velmora::parseProgramOptions(arguments);
    if (!parsed.options) {
        std::cerr << "velmora: " << parsed.error << "\n" << velmora::programUsage();
        // Bad options exit with code 2, after the error and the usage text on stderr.
        return 2;
    }
    const velmora::ProgramOptions& options = *parsed.options;
    if (options.help) {
        std::cout << velmora::programUsage();
        return 0;
    }
    velmora::AppEnvironment environment = velmora::AppEnvironment::forThisProcess();
    // The plans chosen on the command line travel in the environment, where the plan choice reads
    // them first.
    environment.programArguments = arguments;
    environment.chosenPlans = options.plans;
#ifdef VELMORA_WITH_WINDOWS
    if (!options.console) {
        std::string whyNot;
        if (velmora::windowsCanStart(whyNot)) {
            return velmora::runWindowFrontend(argc, argv, options.verbose, std::move(environment));
        }
        // When the windows cannot start, the reason is printed and the run falls through to the
        // console front-end.
        std::cerr << "velmora: 未找到可用的显示（" << whyNot << "），改用终端界面运行（--console）\n";
    }
#endif
    velmora::ConsoleOptions console;
    console.assumeYes = options.assumeYes;
    return velmora::runConsoleFrontend(console, std::move(environment));
}
