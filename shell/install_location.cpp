/*
 * Decides whether the running program file may be replaced in place. It never may under the
 * package-managed /usr tree (anything outside /usr/local). On non-Windows systems it also needs
 * both the file and its folder to be writable.
 */
#include "shell/install_location.h"

#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace velmora {

namespace {

// Compares whole path components, so a path under /usrx does not count as starting with /usr.
bool startsWith(const std::filesystem::path& path, const std::filesystem::path& prefix)
{
    auto p = path.begin();
    for (const auto& part : prefix) {
        if (p == path.end() || *p != part) {
            return false;
        }
        ++p;
    }
    return true;
}

}  // namespace

bool inPackageManagedTree(const std::filesystem::path& programFile)
{
#ifdef _WIN32
    (void)programFile;
    return false;
#else
    std::error_code error;
    // weakly_canonical follows links as far as the path exists; on error the plain lexical normal
    // form is used.
    std::filesystem::path path = std::filesystem::weakly_canonical(programFile, error);
    if (error) {
        path = programFile.lexically_normal();
    }
    return startsWith(path, "/usr") && !startsWith(path, "/usr/local");
#endif
}

bool canReplaceProgram(const std::filesystem::path& programFile)
{
    if (inPackageManagedTree(programFile)) {
        return false;
    }
#ifdef _WIN32
    return true;
#else
    // A bare file name has no parent, so the current folder is checked instead.
    const std::filesystem::path folder = programFile.has_parent_path() ? programFile.parent_path() : ".";
    return ::access(folder.c_str(), W_OK) == 0 && ::access(programFile.c_str(), W_OK) == 0;
#endif
}

}  // namespace velmora
