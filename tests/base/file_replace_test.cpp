/*
 * Checks replaceFileContents by what the target and its folder hold afterwards. A complete write
 * replaces the file. A stream that fails, or a target that is a folder, leaves the old contents
 * and no temporary file behind and fills in a reason. A named pipe is written into directly
 * instead of being replaced.
 */
#include "base/file_replace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing::readFileBytes;
using testing::TempDir;
using testing::writeFileBytes;

std::size_t entriesIn(const std::filesystem::path& folder)
{
    // Counts every entry in the folder, so a temporary file left behind would raise the count.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(FileReplace, StreamedContentsReplaceTheFileWholeOrNotAtAll)
{
    TempDir folder;
    const auto path = folder.path() / "lines.csv";
    writeFileBytes(path, "old");
    std::string why;

    EXPECT_TRUE(replaceFileContents(
        path, [](std::ostream& out) { out << "first," << "second\r\n"; }, why, ".part"));
    EXPECT_EQ(readFileBytes(path), "first,second\r\n");

    // A stream that failed half way leaves the file as it was.
    EXPECT_FALSE(replaceFileContents(
        path,
        [](std::ostream& out) {
            out << "half";
            out.setstate(std::ios::badbit);
        },
        why, ".part"));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(readFileBytes(path), "first,second\r\n");
    // One entry, lines.csv: the partly written temporary file is gone.
    EXPECT_EQ(entriesIn(folder.path()), 1u);

    // A folder cannot be replaced by a file; the temporary file goes again.
    why.clear();
    std::filesystem::create_directory(folder.path() / "folder");
    EXPECT_FALSE(replaceFileContents(folder.path() / "folder", std::string("x"), why, ".part"));
    EXPECT_FALSE(why.empty());
    // Two entries, lines.csv and the folder itself.
    EXPECT_EQ(entriesIn(folder.path()), 2u);
}

TEST(FileReplace, APipeIsWrittenNotReplaced)
{
    TempDir folder;
    const auto path = folder.path() / "pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opened for reading first, without waiting, so that the write finds a reader.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    std::string why;
    EXPECT_TRUE(replaceFileContents(path, std::string("through the pipe"), why)) << why;
    char bytes[64] = {};
    // The text is shorter than the 64-byte buffer, so one read takes all of it; a failed read
    // returning -1 is treated as no bytes.
    const ssize_t got = read(reader, bytes, sizeof bytes);
    close(reader);
    EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0), "through the pipe");
    // Still a pipe, not a regular file put in its place, and no temporary file beside it.
    EXPECT_TRUE(std::filesystem::is_fifo(path));
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

}  // namespace
}  // namespace velmora
