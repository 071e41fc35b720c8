/*
 * Checks that startProgram runs a script directly, with each argument passed through unchanged as
 * a StartWitness FIFO reports it back, and that it returns false for a missing file or one without
 * execute permission.
 */
#include "updater/start_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "start_witness.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(StartProgram, StartsAScriptWithItsArgumentsWithoutAShell)
{
    testing::TempDir dir(testing::scriptFolderParent());
    testing::StartWitness witness(dir.path());
    // Blanks and a quote in the path would break a shell command line.
    const fs::path program = dir.path() / "new 'version";
    testing::writeFileBytes(program, witness.program());
    fs::permissions(program, fs::perms::owner_all);

    // "$HOME" must stay literal and the empty last argument must still arrive as its own empty
    // line; a command line built for a shell would keep neither.
    ASSERT_TRUE(startProgram(program.string(), {"--console", "a b", "$HOME", ""}));
    EXPECT_EQ(witness.waitForStart(), "--console\na b\n$HOME\n\n");
}

TEST(StartProgram, ReportsAProgramThatCannotStart)
{
    testing::TempDir dir(testing::scriptFolderParent());
    EXPECT_FALSE(startProgram((dir.path() / "missing").string()));
    const fs::path notExecutable = dir.path() / "plain";
    testing::writeFileBytes(notExecutable, "data");
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(startProgram(notExecutable.string()));
}

}  // namespace
}  // namespace velmora
