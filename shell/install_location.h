#pragma once

#include <filesystem>

namespace velmora {

// Whether the program may replace its own file: the user can write to it and
// to its folder, and it is not in the tree the system's package manager
// looks after.
bool canReplaceProgram(const std::filesystem::path& programFile);

// The tree the package manager looks after: /usr, except /usr/local (the
// path with its links followed, as far as it exists).
bool inPackageManagedTree(const std::filesystem::path& programFile);

}  // namespace velmora
