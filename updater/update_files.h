#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace velmora {

// The longest program file name the updater takes, in bytes (NAME_MAX).
inline constexpr std::size_t kMaxFileNameBytes = 255;

// True when a program file name names a file directly in the updater's own
// directory: not empty, not "." or "..", at most kMaxFileNameBytes bytes, and
// without a path separator (either slash, on every platform) or a NUL byte.
bool isPlainFileName(std::string_view name);

// The program file beside the updater.
std::string programPath(const std::string& directory, const std::string& programFileName);

// The download's temporary file in a directory: the MD5 digest of the
// program file name's bytes as 32 hexadecimal digits, without an extension.
std::string tempPath(const std::string& directory, const std::string& programFileName);

// Removes a leftover temporary file. True when nothing is left at the path;
// false when something stays there (a directory counts as undeletable: the
// updater never removes anything it did not write).
bool removeStaleTemp(const std::string& path);

// Length of a file in bytes, or -1 when it cannot be read.
std::int64_t fileLength(const std::string& path);

// Why a file operation failed, as far as the user can act on it.
enum class FileProblem {
    None,
    NotWritable,   // no permission, or a read-only file system
    DiskFull,      // no space (or quota) left
    NameUnusable,  // the name is too long or otherwise refused
    Busy,          // in use; trying again later may work
    NotAFile,      // a directory or another non-file is in the way
    Other,
};

FileProblem fileProblemOf(int error);

// The file an update replaces: the program path itself, or the file a
// symbolic link there leads to (through any chain of links), with what the
// new file must keep of it.
struct ProgramTarget {
    std::string path;     // the real file
    std::string directory;
    bool exists = false;  // false: a new file is made with mode 0755
    mode_t mode = 0755;   // permission bits, set-id bits included
    uid_t owner = 0;
    gid_t group = 0;
};

FileProblem resolveProgram(const std::string& programPath, ProgramTarget& target, std::string& error);

// Creates an empty file for the download that nobody else holds: fails when
// anything is at the path already, and follows no link.
FileProblem createTempFile(const std::string& path, std::string& error);

// The length and the SHA-256 digest (32 bytes) of a file.
bool hashFile(const std::string& path, std::int64_t& length, std::string& digest, std::string& error);

// Puts a finished download in place of the program: gives it the old file's
// owner (where this process may) and mode, writes it to disk and renames it
// over the target in one step, so that the program is never missing or half
// written. On failure the program is left as it was.
FileProblem installProgram(const std::string& downloadPath, const ProgramTarget& target, std::string& error);

}  // namespace velmora
