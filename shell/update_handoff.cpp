/*
 * Decides at start-up whether a newer version should replace this one and hands over to a separate
 * updater program. checkForUpdate compares versions, closes the splash and chooses one outcome:
 * carry on, show a message, or ask the user and launch. launchUpdater writes the updater carried
 * in the environment to disk if no file is there yet, then starts it detached. The boolean
 * returned by checkForUpdate tells the caller whether to continue starting or to end the program.
 */
#include "shell/update_handoff.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "base/utf8.h"
#include "shell/app_environment.h"
#include "shell/app_identity.h"
#include "shell/platform.h"
#include "shell/splash_controller.h"

namespace velmora {

namespace {

// Truncates and writes the file, then checks the stream only after close, so a failed write or a
// failed final flush both count as failure. On success it sets mode 0755 (owner rwx, group and
// others r-x). If the stream failed, the partial file is deleted.
bool writeUpdater(const std::filesystem::path& path, std::span<const unsigned char> bytes)
{
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (file) {
            std::error_code error;
            std::filesystem::permissions(path,
                                         std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                                             | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
                                             | std::filesystem::perms::others_exec,
                                         error);
            // False when the permissions could not be set.
            return !error;
        }
    }
    // A cut-off program must not be started by a later attempt.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
}

}  // namespace

std::string executableSuffix()
{
#ifdef _WIN32
    return ".exe";
#else
    return "";
#endif
}

std::string updaterFileName()
{
    return "更新器" + executableSuffix();
}

bool checkForUpdate(const UpdateHandoff& handoff, const std::string& newestVersion, const std::string& updateAddress)
{
    const AppIdentity& identity = handoff.identity;
    // Not newer, or equal: nothing to do, and start-up continues.
    if (!isNewerVersion(newestVersion, identity.programVersion)) {
        return true;
    }
    // The splash is closed before any dialog below appears.
    handoff.splash.close();

    if (!handoff.environment.updatesItself) {
        // An installation that cannot update itself only gets a notice and keeps running with the
        // current version.
        handoff.dialogs.showMessage(identity.softwareName + "已经更新至" + newestVersion
                                             + "\r\n此安装不能自行更新，请通过系统的软件包管理器（如 apt）更新。");
        return true;
    }
    std::error_code error;
    // An updater is available if the environment carries its bytes or a file already sits at the
    // updater path; the error code keeps exists from throwing.
    const bool haveUpdater = !handoff.environment.updaterBytes.empty()
        || std::filesystem::exists(handoff.updaterPath, error);
    if (!haveUpdater) {
        handoff.dialogs.showMessage(identity.softwareName + "已经更新至" + newestVersion
                                             + "\r\n此版本没有附带更新器，无法自动更新，请手动下载新版本：\r\n"
                                             + updateAddress);
        // Ends the program after pointing the user to the manual download address.
        return false;
    }
    if (!handoff.dialogs.confirm(identity.softwareName + "已经更新至" + newestVersion
                                          + "\r\n点击确定立即更新")) {
        return false;
    }
    // The program file name is the base name plus ".exe" on Windows, or just the base name
    // elsewhere.
    launchUpdater(handoff, identity.softwareName, identity.programVersion, newestVersion, updateAddress,
                  identity.exeBaseName + executableSuffix(), handoff.environment.programArguments);
    // Ends the program whether or not the launch succeeded; launchUpdater reports any failure
    // itself.
    return false;
}

void launchUpdater(const UpdateHandoff& handoff, const std::string& softwareName, const std::string& currentVersion,
                   const std::string& newestVersion, const std::string& updateAddress,
                   const std::string& programFileName, const std::vector<std::string>& programArguments)
{
    const std::filesystem::path& path = handoff.updaterPath;
    std::error_code error;
    // An existing file at the path is reused without being rewritten; the carried bytes are
    // written only when nothing is there.
    if (!std::filesystem::exists(path, error)
        && !writeUpdater(path, handoff.environment.updaterBytes)) {
        handoff.dialogs.showMessage("更新器无法写出：" + pathText(path));
        return;
    }
    // Fixed order: software name, current version, newest version, update address, program file
    // name, then the program's own arguments.
    std::vector<std::string> arguments{softwareName, currentVersion, newestVersion, updateAddress,
                                       programFileName};
    arguments.insert(arguments.end(), programArguments.begin(), programArguments.end());
    // A launch failure is only reported; the updater file stays on disk.
    if (!handoff.launcher.startDetached(pathText(path), arguments)) {
        handoff.dialogs.showMessage("更新器无法启动：" + pathText(path));
    }
}

void removeStaleUpdater(const std::filesystem::path& updaterPath)
{
    std::error_code ignored;
    // A missing file or a failed delete is ignored.
    std::filesystem::remove(updaterPath, ignored);
}

}  // namespace velmora
