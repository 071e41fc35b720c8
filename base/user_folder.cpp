#include "base/user_folder.h"

#include <cstdlib>

#include "base/utf8.h"

namespace velmora {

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
