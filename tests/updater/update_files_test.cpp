/*
 * Tests the file helpers the updater uses to place and install a new program. They cover the
 * program and temporary paths in the updater's folder, accepting only plain file names, clearing a
 * stale temporary file, and mapping errno values to problem kinds. They also cover creating the
 * temporary file exclusively, hashing a file, and resolving and replacing the installed program.
 * InstallTest gives each install test a fresh folder and a resolve() helper; the target it returns
 * is passed on to installProgram.
 */
#include "updater/update_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "base/md5.h"
#include "base/sha256.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::readFileBytes;
using testing::TempDir;
using testing::writeFileBytes;

TEST(UpdateFiles, PathsSitBesideTheUpdater)
{
    EXPECT_EQ(programPath("/opt/velmora", "velmora"), "/opt/velmora/velmora");
    // The five bytes of "A.exe".
    EXPECT_EQ(tempPath("/opt/velmora", "A.exe"), "/opt/velmora/" + md5Hex("A.exe"));
    // The temporary name is the 32-digit hex MD5 of the program name, so different names give
    // different temporary files, as the "a" and "b" check below shows.
    EXPECT_EQ(md5Hex("A.exe").size(), 32u);
    // A Chinese name hashes its UTF-8 bytes.
    EXPECT_EQ(tempPath("/opt/新目录", "计划.exe"), "/opt/新目录/" + md5Hex("计划.exe"));
    EXPECT_NE(tempPath("/d", "a"), tempPath("/d", "b"));
}

TEST(UpdateFiles, OnlyPlainFileNamesAreAccepted)
{
    // Accepted names include leading dots, blanks, only dots beyond "." and "..", and names of up
    // to 255 bytes.
    for (const std::string& name : std::vector<std::string>{"velmora", "Velmora.exe", "计划工具.exe", "a b", ".hidden",
                                                            "...", std::string(255, 'n')}) {
        EXPECT_TRUE(isPlainFileName(name)) << name;
    }
    // Refused names are empty, "." or "..", contain a slash or backslash, or exceed 255 bytes. The
    // last name is 100 + 6 + 150 = 256 bytes, because each of the two Chinese characters takes
    // three UTF-8 bytes, so the limit counts bytes, not characters.
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "../velmora", "/usr/bin/velmora", "bin/velmora", "..\\velmora.exe",
                                  "C:\\velmora.exe", "velmora/", std::string(256, 'n'),
                                  std::string(100, 'x') + "计划" + std::string(150, 'y')}) {
        EXPECT_FALSE(isPlainFileName(name)) << name;
    }
    // The three-byte string_view keeps the embedded NUL, so the NUL actually reaches the check and
    // must be refused.
    EXPECT_FALSE(isPlainFileName(std::string_view("a\0b", 3)));
}

TEST(UpdateFiles, StaleTempFileIsRemovedButADirectoryIsNot)
{
    TempDir dir;
    const auto temp = (dir.path() / "temp").string();
    // A temporary file that does not exist counts as removed.
    EXPECT_TRUE(removeStaleTemp(temp));
    writeFileBytes(temp, "old");
    EXPECT_TRUE(removeStaleTemp(temp));
    EXPECT_FALSE(fs::exists(temp));

    fs::create_directory(temp);
    // A directory at the temporary path is left in place and reported as a failure.
    EXPECT_FALSE(removeStaleTemp(temp));
    EXPECT_TRUE(fs::is_directory(temp));
}

TEST(UpdateFiles, ErrorsNameWhatTheUserCanDo)
{
    // Each errno value maps to one problem kind; 0 means no problem, and an error not listed here,
    // such as EIO, falls to Other.
    const struct {
        int error;
        FileProblem problem;
    } cases[] = {
        {0, FileProblem::None},          {EACCES, FileProblem::NotWritable},   {EROFS, FileProblem::NotWritable},
        {ENOSPC, FileProblem::DiskFull}, {EDQUOT, FileProblem::DiskFull},      {ENAMETOOLONG, FileProblem::NameUnusable},
        {ETXTBSY, FileProblem::Busy},    {EBUSY, FileProblem::Busy},           {EISDIR, FileProblem::NotAFile},
        {EEXIST, FileProblem::NotAFile}, {EIO, FileProblem::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileProblemOf(c.error), c.problem) << c.error;
    }
}

TEST(UpdateFiles, TheTempFileIsNewAndFollowsNoLink)
{
    TempDir dir;
    const auto temp = (dir.path() / "temp").string();
    std::string error;
    EXPECT_EQ(createTempFile(temp, error), FileProblem::None) << error;
    EXPECT_EQ(fs::file_size(temp), 0u);
    // The new file starts empty and can be read and written only by its owner.
    EXPECT_EQ(fs::status(temp).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Anything already there, a link planted to another file included, is refused.
    EXPECT_EQ(createTempFile(temp, error), FileProblem::NotAFile);
    fs::remove(temp);
    writeFileBytes(dir.path() / "victim", "keep");
    fs::create_symlink(dir.path() / "victim", temp);
    // Through a planted link, creation fails in some way, and the linked file keeps its content.
    EXPECT_NE(createTempFile(temp, error), FileProblem::None);
    EXPECT_EQ(readFileBytes(dir.path() / "victim"), "keep");

    // A 300-byte name component is too long for the file system; a missing parent folder falls to
    // Other.
    EXPECT_EQ(createTempFile((dir.path() / std::string(300, 'n')).string(), error), FileProblem::NameUnusable);
    EXPECT_EQ(createTempFile((dir.path() / "missing" / "temp").string(), error), FileProblem::Other);
}

TEST(UpdateFiles, HashFileGivesLengthAndDigest)
{
    TempDir dir;
    const std::string content(200'000, 'q');
    writeFileBytes(dir.path() / "f", content);
    std::int64_t length = 0;
    std::string digest;
    std::string error;
    ASSERT_TRUE(hashFile((dir.path() / "f").string(), length, digest, error)) << error;
    EXPECT_EQ(length, 200'000);
    // Both the length and the digest must match the whole 200 000 bytes. A missing file below
    // makes hashFile return false.
    EXPECT_EQ(digest, sha256(content));
    EXPECT_FALSE(hashFile((dir.path() / "missing").string(), length, digest, error));
}

class InstallTest : public ::testing::Test {
protected:
    fs::path download() const { return m_dir.path() / "download"; }

    // Fails the test without stopping it when resolveProgram reports any problem, and returns the
    // target either way.
    ProgramTarget resolve(const fs::path& program)
    {
        ProgramTarget target;
        std::string error;
        EXPECT_EQ(resolveProgram(program.string(), target, error), FileProblem::None) << error;
        return target;
    }

    TempDir m_dir;
};

TEST_F(InstallTest, TheNewFileTakesTheOldModeAndOwner)
{
    const fs::path program = m_dir.path() / "velmora";
    writeFileBytes(program, "old program");
    ::chmod(program.c_str(), 0710);
    // Only root can change ownership, so the owner is set and checked only then; otherwise just
    // the mode is compared.
    const bool root = ::geteuid() == 0;
    if (root) {
        // Another user's program, as an installation by root may have it.
        ASSERT_EQ(::chown(program.c_str(), 65534, 65534), 0);
    }
    const ProgramTarget target = resolve(program);
    writeFileBytes(download(), "new program");

    std::string error;
    ASSERT_EQ(installProgram(download().string(), target, error), FileProblem::None) << error;
    EXPECT_EQ(readFileBytes(program), "new program");
    // The download is moved into place rather than left beside the program.
    EXPECT_FALSE(fs::exists(download()));
    struct stat info {};
    ASSERT_EQ(::stat(program.c_str(), &info), 0);
    // The mask keeps the setuid, setgid and sticky bits along with the permissions, so the whole
    // mode must carry over.
    EXPECT_EQ(info.st_mode & 07777, 0710u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
}

TEST_F(InstallTest, ASymlinkedProgramIsReplacedAtItsTarget)
{
    fs::create_directory(m_dir.path() / "versions");
    const fs::path real = m_dir.path() / "versions" / "velmora-1.15";
    writeFileBytes(real, "old program");
    ::chmod(real.c_str(), 0755);
    const fs::path link = m_dir.path() / "velmora";
    fs::create_symlink("versions/velmora-1.15", link);

    const ProgramTarget target = resolve(link);
    // Resolution follows the relative link to the canonical real file and its folder.
    EXPECT_EQ(target.path, fs::canonical(real).string());
    EXPECT_EQ(target.directory, fs::canonical(real.parent_path()).string());
    // The download goes beside the real file, so that the rename stays in its folder.
    const fs::path beside = real.parent_path() / "download";
    writeFileBytes(beside, "new program");
    std::string error;
    ASSERT_EQ(installProgram(beside.string(), target, error), FileProblem::None) << error;
    // The link itself stays and still names the same relative target; only the file it points to
    // gets new content.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "versions/velmora-1.15");
    EXPECT_EQ(readFileBytes(real), "new program");
}

TEST_F(InstallTest, SomethingElseThanAFileIsNotReplaced)
{
    const fs::path program = m_dir.path() / "velmora";
    fs::create_directories(program / "inside");
    ProgramTarget target;
    std::string error;
    // A directory at the program path is refused as NotAFile, and its contents remain.
    EXPECT_EQ(resolveProgram(program.string(), target, error), FileProblem::NotAFile);
    EXPECT_TRUE(fs::is_directory(program / "inside"));
}

TEST_F(InstallTest, AMissingProgramIsMadeExecutable)
{
    const fs::path program = m_dir.path() / "velmora";
    const ProgramTarget target = resolve(program);
    // A missing program resolves without error but with exists false; installing then creates it
    // with mode 0755.
    EXPECT_FALSE(target.exists);
    writeFileBytes(download(), "new program");
    std::string error;
    ASSERT_EQ(installProgram(download().string(), target, error), FileProblem::None) << error;
    EXPECT_EQ(fs::status(program).permissions(), static_cast<fs::perms>(0755));
}

}  // namespace
}  // namespace velmora
