/*
 * Gathers what the running process needs to start: the program file and whether it can replace
 * itself, the working, config and data folders, the primary and fallback server addresses, the
 * embedded updater bytes and a factory for server access. The factory builds a new curl-backed
 * server client on each call.
 */
#include <cstdlib>
#include <system_error>

#include "server/http_transport.h"
#include "server/server_client.h"
#include "shell/app_environment.h"
#include "shell/embedded_updater.h"
#include "shell/install_location.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora {

namespace {

std::filesystem::path runningProgramFile()
{
    std::error_code error;
#ifdef _WIN32
    // 32768 wide characters leaves room for long Windows paths; the resize keeps only the
    // characters GetModuleFileNameW reports as written.
    std::wstring buffer(32768, L'\0');
    const DWORD size = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    buffer.resize(size);
    return std::filesystem::path(buffer);
#else
    // /proc/self/exe is a link to the running executable; when it cannot be read, the program is
    // assumed to be named "velmora" in the current folder.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return path;
    }
    // If the current folder cannot be read either, current_path returns an empty path and the
    // result is the relative path "velmora".
    return std::filesystem::current_path(error) / "velmora";
#endif
}

}  // namespace

AppEnvironment AppEnvironment::forThisProcess()
{
    AppEnvironment environment;
    environment.programFile = runningProgramFile();
    environment.updatesItself = canReplaceProgram(environment.programFile);
    std::error_code error;
    environment.workingDirectory = std::filesystem::current_path(error);
    environment.configDirectory = userFolder("XDG_CONFIG_HOME", ".config");
    environment.dataDirectory = userFolder("XDG_DATA_HOME", ".local/share");
    const char* serverUrl = std::getenv("VELMORA_SERVER_URL");
    // The environment variable counts only when it is set and not empty; an empty
    // VELMORA_SERVER_URL falls back to the built-in address.
    environment.primaryServerUrl = serverUrl != nullptr && *serverUrl != '\0' ? serverUrl : builtInServerUrl();
    environment.fallbackServerUrl = loopbackServerUrl();
    environment.updaterBytes = embeddedUpdater();
    environment.makeServerAccess = []() -> std::unique_ptr<ServerAccess> {
        return std::make_unique<ServerClient>(makeCurlTransport());
    };
    return environment;
}

}  // namespace velmora
