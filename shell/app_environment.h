#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/user_folder.h"

namespace velmora {

class JobRunner;
class RecordSource;
class ServerAccess;

// Where the program runs and what it talks to. forThisProcess() gives the
// real ones; tests give a temporary folder and fakes.
struct AppEnvironment {
    // The running program file; the updater is written beside it.
    std::filesystem::path programFile;
    // False where the program cannot replace its own file (a system package,
    // a folder the user cannot write to): updates then come from the package
    // manager.
    bool updatesItself = true;
    // The current working directory at start: a settings file already there
    // is the one used (a portable install).
    std::filesystem::path workingDirectory;
    // The user's folders for this program: its settings
    // ($XDG_CONFIG_HOME/velmora) and its data ($XDG_DATA_HOME/velmora), where
    // the draw archive is kept (none without a data folder).
    std::filesystem::path configDirectory;
    std::filesystem::path dataDirectory;
    // The arguments the program was started with (without the program name).
    std::vector<std::string> programArguments;
    // The plans chosen on the command line for this run; empty: the stored
    // list of plans.
    std::vector<std::string> chosenPlans;
    // Tried first, then the fallback.
    std::string primaryServerUrl;
    std::string fallbackServerUrl;
    // The updater program carried by this build; empty when it carries none.
    std::span<const unsigned char> updaterBytes;

    std::function<std::unique_ptr<ServerAccess>()> makeServerAccess;
    // Where the server exchanges run; a worker thread unless set.
    std::function<std::unique_ptr<JobRunner>()> makeJobRunner;
    // Where the long-term record reads the kept draws (called on its
    // worker); the archive in the data folder unless set.
    std::function<std::unique_ptr<RecordSource>()> makeRecordSource;

    // The running process: its program file, working directory and the
    // user's folders, the server address of this build (VELMORA_SERVER_URL
    // replaces it), the embedded updater and the HTTP server client.
    static AppEnvironment forThisProcess();
};

// The primary server address this build was made with.
std::string builtInServerUrl();
// The loopback server address, where velmora-server listens by default.
std::string loopbackServerUrl();

}  // namespace velmora
