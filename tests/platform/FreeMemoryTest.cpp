#include "platform/system/FreeMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The sanitizer builds replace the C library's allocator with ones that keep freed blocks in
// quarantine: what is measured here exists only in the plain build.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

// The process's resident memory in kilobytes, from /proc/self/status.
long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A heap broken up as loading leaves it: many blocks below the size the allocator maps on their
// own, nine of every ten freed, the tenth kept between them.
TEST(FreeMemory, FreedBlocksBetweenLiveOnesLeaveTheResidentMemory)
{
    constexpr size_t kBlock = 48 * 1024, kBlocks = 1000;
    std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
    for (auto& block : blocks)
    {
        block.reset(new char[kBlock]);
        std::memset(block.get(), 1, kBlock); // resident
    }
    for (size_t i = 0; i < kBlocks; ++i)
        if (i % 10 != 0) blocks[i].reset();
    const long before = ResidentKb();
    platform::ReturnFreeMemory();
    const long after = ResidentKb();
    const long freedKb = long(kBlock * kBlocks * 9 / 10 / 1024);
    EXPECT_LT(after, before - freedKb / 2) << before << " kB before, " << after << " kB after";
    for (size_t i = 0; i < kBlocks; i += 10)
        EXPECT_EQ(blocks[i][kBlock - 1], 1); // the live ones keep their bytes
}
#endif

} // namespace
