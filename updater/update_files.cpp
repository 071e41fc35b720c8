/*
 * Carries out the file steps of one update on POSIX: building paths from UTF-8 text, clearing a
 * leftover temporary file, resolving the program through its links to the real file, creating the
 * download file exclusively, hashing it, and renaming it over the program. Text travels as UTF-8
 * strings and becomes std::filesystem paths through u8string conversions. A failing step writes a
 * readable message into the caller's error string and returns a FileProblem made from errno.
 * resolveProgram must run before installProgram, because the ProgramTarget it fills supplies the
 * real path, directory, mode, owner and group that the installation keeps.
 */
#include "updater/update_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/md5.h"
#include "base/sha256.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// Goes through std::u8string so the bytes are read as UTF-8 rather than in the locale's narrow
// encoding.
fs::path pathFromUtf8(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

// The inverse of pathFromUtf8: the path's UTF-8 form is copied byte for byte into a std::string.
std::string utf8FromPath(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Owns one POSIX descriptor and closes it when the scope ends, so every early return below
// releases the file. Copying is deleted so that no second owner closes the same descriptor. A
// negative value from a failed open is held but never closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Puts the call's description and the system message into text and maps the errno value. Example:
// EACCES with "cannot create /p/x" gives "cannot create /p/x: " followed by the C library's
// wording, and returns NotWritable.
FileProblem failure(int error, const std::string& what, std::string& text)
{
    text = what + ": " + std::strerror(error);
    return fileProblemOf(error);
}

}  // namespace

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxFileNameBytes) {
        return false;
    }
    // The view is built with an explicit length of 3 so the NUL byte is part of the searched set.
    // A plain literal would end at the NUL, and only the two slashes would be searched.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// The join adds a single component only for a plain name. An absolute name would replace the
// directory, which is why prepare() runs isPlainFileName first.
std::string programPath(const std::string& directory, const std::string& programFileName)
{
    return utf8FromPath(pathFromUtf8(directory) / pathFromUtf8(programFileName));
}

std::string tempPath(const std::string& directory, const std::string& programFileName)
{
    // The MD5 hex digest is a fixed 32-character name with no separator, whatever the program name
    // holds. The same program name always gives the same temporary path, so a leftover from an
    // earlier run is found again.
    return utf8FromPath(pathFromUtf8(directory) / pathFromUtf8(md5Hex(programFileName)));
}

bool removeStaleTemp(const std::string& path)
{
    std::error_code error;
    const fs::path target = pathFromUtf8(path);
    // symlink_status looks at a link itself rather than at its target, so a link left at the path
    // is judged and removed as a link.
    const fs::file_status status = fs::symlink_status(target, error);
    // An error other than "not found" leaves the state of the path unknown, so nothing is deleted.
    if (error && status.type() != fs::file_type::not_found) {
        return false;
    }
    if (status.type() == fs::file_type::not_found) {
        return true;
    }
    // fs::remove would delete an empty directory; refusing here keeps the removal to files and
    // links.
    if (status.type() == fs::file_type::directory) {
        return false;
    }
    // remove does not follow links, so a link at the temporary path is deleted without touching
    // what it points to.
    fs::remove(target, error);
    return !error;
}

std::int64_t fileLength(const std::string& path)
{
    std::error_code error;
    // file_size also reports an error for a directory or another non-regular file, which gives -1
    // here as well.
    const auto length = fs::file_size(pathFromUtf8(path), error);
    return error ? -1 : static_cast<std::int64_t>(length);
}

FileProblem fileProblemOf(int error)
{
    // Groups errno values by what the user can do about them. 0 gives None, and any value not
    // listed falls to Other. For example, EEXIST from createTempFile becomes NotAFile, which
    // prepare() reports as a stale temporary file.
    switch (error) {
    case 0:
        return FileProblem::None;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileProblem::NotWritable;
    case ENOSPC:
    case EDQUOT:
        return FileProblem::DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return FileProblem::NameUnusable;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return FileProblem::Busy;
    case EISDIR:
    case ENOTDIR:
    case ENOTEMPTY:
    case EEXIST:
        return FileProblem::NotAFile;
    default:
        return FileProblem::Other;
    }
}

FileProblem resolveProgram(const std::string& programPath, ProgramTarget& target, std::string& error)
{
    const fs::path path = pathFromUtf8(programPath);
    std::error_code ec;
    // weakly_canonical makes the path absolute and follows every link in its existing part, so
    // target.path names the real file. The part of the path that does not exist is kept as
    // written, so a missing program still yields a path.
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) {
        return failure(ec.value(), "cannot follow " + programPath, error);
    }
    target.path = utf8FromPath(real);
    target.directory = utf8FromPath(real.parent_path());
    struct stat info {};
    if (::stat(target.path.c_str(), &info) != 0) {
        const int code = errno;
        // ENOENT is no failure: there is no program yet, and the new file is installed with the
        // default mode.
        if (code != ENOENT) {
            return failure(code, "cannot read " + target.path, error);
        }
        target.exists = false;
        return FileProblem::None;
    }
    // Only a regular file is replaced; a directory or device at the resolved path stops the
    // update.
    if (!S_ISREG(info.st_mode)) {
        error = target.path + " is not a regular file";
        return FileProblem::NotAFile;
    }
    target.exists = true;
    // Keeps the permission, set-id and sticky bits but drops the file type, ready for fchmod.
    target.mode = info.st_mode & 07777;
    target.owner = info.st_uid;
    target.group = info.st_gid;
    return FileProblem::None;
}

FileProblem createTempFile(const std::string& path, std::string& error)
{
    // O_CREAT with O_EXCL fails with EEXIST when anything is already at the path, and O_NOFOLLOW
    // refuses a link there. Mode 0600 keeps the file private until installProgram sets the final
    // mode. The descriptor closes at once, because only the empty file is needed.
    const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        return failure(errno, "cannot create " + path, error);
    }
    return FileProblem::None;
}

bool hashFile(const std::string& path, std::int64_t& length, std::string& digest, std::string& error)
{
    // O_NOFOLLOW keeps the read on the download itself, even if a link has been put at the path.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    Sha256 hash;
    length = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // EINTR means a signal arrived before any data; reading again continues from the same
        // position.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        hash.update(std::string_view(buffer, static_cast<std::size_t>(got)));
        length += got;
    }
    digest = hash.finish();
    // Succeeds only when finish() returns 32 bytes, the SHA-256 size. length counts every byte
    // read.
    return digest.size() == 32;
}

FileProblem installProgram(const std::string& downloadPath, const ProgramTarget& target, std::string& error)
{
    {
        // Opened for writing without O_TRUNC, only to get a descriptor for fchown, fchmod and
        // fsync on the download itself.
        const FileDescriptor file(::open(downloadPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        if (file.get() < 0) {
            return failure(errno, "cannot open " + downloadPath, error);
        }
        // A program that did not exist before becomes 0755.
        mode_t mode = target.exists ? target.mode : 0755;
        if (target.exists) {
            // Root may hand the file to the old owner; anyone may try the
            // old group. A file that cannot keep its owner loses its set-id
            // bits rather than carry them for someone else.
            if (::fchown(file.get(), target.owner, target.group) != 0) {
                (void)::fchown(file.get(), static_cast<uid_t>(-1), target.group);
                struct stat now {};
                if (::fstat(file.get(), &now) != 0 || now.st_uid != target.owner || now.st_gid != target.group) {
                    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
                }
            }
        }
        // The mode is set after the owner, since an ownership change may clear set-id bits.
        // Setting the mode last applies exactly the bits the check above allowed.
        if (::fchmod(file.get(), mode) != 0) {
            return failure(errno, "cannot set the mode of " + downloadPath, error);
        }
        // The data and mode reach the disk before the rename, so a crash right after the rename
        // cannot leave the program name on an unwritten file.
        if (::fsync(file.get()) != 0) {
            return failure(errno, "cannot write " + downloadPath, error);
        }
    }
    // rename replaces the target in one step within one file system. prepare() places the
    // temporary file in target.directory, so both names share that file system.
    if (::rename(downloadPath.c_str(), target.path.c_str()) != 0) {
        return failure(errno, "cannot rename " + downloadPath + " to " + target.path, error);
    }
    // The rename itself on disk; a failure here no longer loses anything.
    const FileDescriptor directory(::open(target.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A directory that cannot be opened is skipped: the replacement has already happened, and
    // success is still reported.
    if (directory.get() >= 0) {
        (void)::fsync(directory.get());
    }
    // On success the caller sees an empty error string.
    error.clear();
    return FileProblem::None;
}

}  // namespace velmora
