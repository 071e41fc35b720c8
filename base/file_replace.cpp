/*
 * Replaces a file by writing a sibling temporary file through a writer callback and renaming it
 * over the target; the byte-string overload wraps its bytes in such a callback. writeFile reports
 * an open failure with the errno text and a failed write with a fixed message. A target that
 * exists but is neither a regular file nor a folder is written directly, since a rename would
 * replace the special file itself.
 */
#include "base/file_replace.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <system_error>

namespace velmora {
namespace {

enum class Written { whole, notOpened, notWhole };

// Opens, writes and closes the file, saying why when it could not.
Written writeFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write,
                  std::string& whyNot)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        // errno from the failed open gives the reason, such as a missing folder or no permission.
        whyNot = std::strerror(errno);
        return Written::notOpened;
    }
    write(file);
    // Closing flushes the buffer, so a write that fails only on flushing shows up in the check
    // after close.
    file.close();
    if (!file) {
        whyNot = "写入时出错";
        return Written::notWhole;
    }
    return Written::whole;
}

bool namesSomethingElse(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A missing path or a failed status query counts as no special file, so the write goes through
    // the temporary.
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)
        && !std::filesystem::is_directory(status);
}

}  // namespace

bool replaceFileContents(const std::filesystem::path& path, const std::string& bytes, std::string& whyNot,
                         const char* temporarySuffix)
{
    return replaceFileContents(
        path, [&bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); },
        whyNot, temporarySuffix);
}

bool replaceFileContents(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write,
                         std::string& whyNot, const char* temporarySuffix)
{
    if (namesSomethingElse(path)) {
        return writeFile(path, write, whyNot) == Written::whole;
    }
    std::filesystem::path temporary = path;
    temporary += temporarySuffix;
    switch (writeFile(temporary, write, whyNot)) {
    case Written::whole:
        break;
    case Written::notOpened:
        // A file never opened needs no removal.
        return false;
    case Written::notWhole: {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    }
    std::error_code error;
    // The rename replaces an existing target; on failure the temporary is removed so nothing is
    // left beside the target.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        whyNot = error.message();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

}  // namespace velmora
