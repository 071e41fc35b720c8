/*
 * Checks how install paths are classed: by these cases, inPackageManagedTree holds for paths under
 * /usr but not under /usr/local, once .. steps and links are taken into account. canReplaceProgram
 * holds for a program file in a test folder and fails for one inside that tree, whether named
 * directly or reached through a link.
 */
#include <gtest/gtest.h>

#include "shell/install_location.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

TEST(InstallLocation, TheSystemsPackageTreeIsUsrWithoutUsrLocal)
{
    const struct {
        const char* path;
        bool managed;
    } cases[] = {
        {"/usr/bin/velmora", true},        {"/usr/lib/velmora/velmora", true}, {"/usr/local/bin/velmora", false},
        {"/opt/velmora/velmora", false},   {"/home/user/velmora", false},      {"/usr/../home/user/velmora", false},
        {"/usrlocal/velmora", false},      {"/usr/local/../bin/velmora", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inPackageManagedTree(c.path), c.managed) << c.path;
    }
}

TEST(InstallLocation, AProgramInAFolderOfTheUsersCanReplaceItself)
{
    TempDir folder;
    const auto program = folder.path() / "velmora";
    writeFileBytes(program, "program");
    EXPECT_TRUE(canReplaceProgram(program));
    EXPECT_FALSE(canReplaceProgram("/usr/bin/velmora"));
}

TEST(InstallLocation, ALinkIntoThePackageTreeIsFollowed)
{
    TempDir folder;
    const auto link = folder.path() / "velmora";
    // /usr/bin/env is used as an existing target inside /usr, so the link resolves into the tree.
    std::filesystem::create_symlink("/usr/bin/env", link);
    EXPECT_TRUE(inPackageManagedTree(link));
    EXPECT_FALSE(canReplaceProgram(link));
}

}  // namespace
}  // namespace velmora::testing
