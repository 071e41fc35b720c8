#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "drawserver/draws/draw_store.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace velmora::drawserver {
namespace {

// velmora-server --import of files no reader may hold or wait on, under an
// address-space limit a reader that held them would run into: each ends the
// server at once with one line naming the file, and stores nothing.
TEST(ServerImportProcessTest, HostileFilesEndTheServerInBoundedMemory)
{
    if (velmora::testing::sanitizedBuild()) {
        GTEST_SKIP() << "a sanitized server cannot run under an address-space limit";
    }
    velmora::testing::TempDir dir;
    const auto sparse = [&](const std::string& name, const std::string& head) {
        const std::string path = dir.file(name);
        velmora::testing::writeFileBytes(path, head);
        std::filesystem::resize_file(path, std::uintmax_t(2) << 30);
        return path;
    };
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {sparse("zeros.csv", ""), "wrong header"},
        {"/dev/zero", "wrong header"},
        {sparse("long-line.csv",
             "tag,period,draw_time,numbers,seed_base\nPK10,1,2026-12-01 09:00:00,\"01,02,03,04,05,06,07,08,09,10\",5\n"
             "PK10,2,"),
            "line 3: record longer than 4 MiB"},
    };
    for (const Case& c : cases) {
        const std::string db = dir.file("draws.sqlite");
        std::filesystem::remove(db);
        const auto result = velmora::testing::runProcess(VELMORA_SERVER_BINARY,
            {"--db", db, "--listen", "127.0.0.1:0", "--import", c.path}, std::uint64_t(256) << 20);
        EXPECT_EQ(result.exitCode, 1) << c.path << ": " << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("cannot import " + c.path + ": " + c.error), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;

        std::string error;
        const auto store = DrawStore::open(db, error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->count(), 0) << c.path;
    }
}

}  // namespace
}  // namespace velmora::drawserver
