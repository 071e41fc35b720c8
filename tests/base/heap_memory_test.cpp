#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/heap_memory.h"

namespace velmora {
namespace {

#if defined(__GLIBC__) && defined(__linux__)
long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}
#endif

// Freed blocks below one still in use stay resident until they are handed
// back.
TEST(HeapMemory, FreedBlocksBelowALiveOneGoBackToTheSystem)
{
#if defined(__GLIBC__) && defined(__linux__)
    constexpr std::size_t kBlock = 32 * 1024;
    constexpr int kBlocks = 2048;  // 64 MB
    // Each freed block sits between two live ones, so none of them can be
    // merged into the heap's free end.
    std::vector<void*> blocks;
    std::vector<void*> live;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::malloc(kBlock));
        std::memset(blocks.back(), 1, kBlock);
        live.push_back(std::malloc(64));
    }
    for (void* block : blocks)
        std::free(block);
    const long before = residentKilobytes();
    returnFreeHeapMemory();
    const long after = residentKilobytes();
    for (void* block : live)
        std::free(block);
    EXPECT_GT(before - after, 48 * 1024) << before << " kB before, " << after << " kB after";
#else
    GTEST_SKIP() << "only the GNU C library's allocator hands free pages back on request";
#endif
}

}  // namespace
}  // namespace velmora
