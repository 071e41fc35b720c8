#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/version_number.h"

namespace velmora {

struct AppEnvironment;
struct AppIdentity;
class ProcessLauncher;
class SplashController;
class UserDialogs;

// What the update hand-off works with.
struct UpdateHandoff {
    const AppIdentity& identity;
    const AppEnvironment& environment;
    // Where the carried updater is written.
    std::filesystem::path updaterPath;
    UserDialogs& dialogs;
    ProcessLauncher& launcher;
    SplashController& splash;
};

// ".exe" on Windows, empty elsewhere.
std::string executableSuffix();
// "更新器" with the executable suffix.
std::string updaterFileName();

// Asks the user to update when the server's version is newer. True to go on
// with the start-up; false to end the program (update refused, or the
// updater has been started). An installation that cannot replace itself is
// told to update through the package manager and goes on.
bool checkForUpdate(const UpdateHandoff& handoff, const std::string& newestVersion, const std::string& updateAddress);

// Writes the carried updater to the hand-off's updater path (when no file is
// there yet), makes it executable and starts it detached with the five
// arguments, followed by the program's own arguments so that the updater
// starts the new version the way this one was started. The caller then ends
// the program.
void launchUpdater(const UpdateHandoff& handoff, const std::string& softwareName, const std::string& currentVersion,
                   const std::string& newestVersion, const std::string& updateAddress,
                   const std::string& programFileName, const std::vector<std::string>& programArguments = {});

// Deletes an updater left over from an earlier update; failures are ignored.
void removeStaleUpdater(const std::filesystem::path& updaterPath);

}  // namespace velmora
