/*
 * Parses the options, then either prints usage, signs a release file and exits, or runs the draw
 * server until a signal stops it. It exits with 0 for help or a clean stop, 2 for bad options, 1
 * when the server cannot start, and otherwise with the signing result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "drawserver/draw_server.h"
#include "drawserver/log_sink.h"
#include "drawserver/release/release_signing.h"

using namespace velmora::drawserver;

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseServerOptions(args);
    if (parsed.help) {
        std::cout << serverUsage();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "velmora-server: " << parsed.error << "\n\n" << serverUsage();
        return 2;
    }

    // A file to sign selects the signing mode, and the server is never started.
    if (!parsed.options.signFile.empty()) {
        std::string report;
        std::string error;
        const int code = signReleaseFile(parsed.options, report, error);
        std::cout << report;
        if (code != 0) {
            std::cerr << "velmora-server: " << error << "\n";
        }
        return code;
    }

    StderrLog log;
    DrawServer server(parsed.options, velmora::systemClock(), log);
    // The signal handling is set up before start, so a signal during startup also reaches wait.
    server.stopOnSignals();
    std::string error;
    if (!server.start(error)) {
        log.write(error);
        return 1;
    }
    server.wait();
    log.write("stopped");
    return 0;
}
