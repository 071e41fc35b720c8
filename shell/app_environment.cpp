#include "shell/app_environment.h"

#include <cstdlib>

#include "shell/app_settings.h"

namespace velmora {

std::string builtInServerUrl()
{
    return VELMORA_PRIMARY_SERVER_URL;
}

std::string loopbackServerUrl()
{
    return "http://127.0.0.1:19200/";
}

std::filesystem::path userFolder(const char* variable, const char* fallback)
{
    // A relative value is to be ignored, as the convention says.
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0' && utf8Path(value).is_absolute()) {
        return utf8Path(value) / "velmora";
    }
    const char* home = std::getenv("HOME");
    return utf8Path(home != nullptr ? home : "") / fallback / "velmora";
}

}  // namespace velmora
