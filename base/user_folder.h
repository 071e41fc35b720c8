#pragma once

#include <filesystem>

namespace velmora {

// A user's folder of the desktop's base-directory convention: the variable
// (XDG_CONFIG_HOME, XDG_DATA_HOME) when it holds an absolute path, else
// fallback under the home folder (".config", ".local/share"); "velmora" in it.
std::filesystem::path userFolder(const char* variable, const char* fallback);

}  // namespace velmora
