#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shell/native_platform.h"
#include "support/temp_dir.h"

namespace velmora::testing {
namespace {

#ifndef _WIN32
TEST(NativeProcessLauncher, PassesEachArgumentAsItIsWithoutAShell)
{
    TempDir folder;
    const auto source = folder.path() / "source";
    writeFileBytes(source, "payload");
    // A shell would split this name, expand the variable and run the command.
    const std::string target = (folder.path() / "a b; touch $HOME-x `id` & 'q'").string();

    NativeProcessLauncher launcher;
    ASSERT_TRUE(launcher.startDetached("/bin/cp", {source.string(), target}));

    // The copy runs in a process of its own, which tells nothing when it is
    // done: its whole output is the sign.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readFileBytes(target) != "payload" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(readFileBytes(target), "payload");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(NativeProcessLauncher, MissingProgramIsAFailure)
{
    NativeProcessLauncher launcher;
    EXPECT_FALSE(launcher.startDetached("/nonexistent/updater", {}));
}
#endif

}  // namespace
}  // namespace velmora::testing
