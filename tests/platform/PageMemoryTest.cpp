#include "platform/system/PageMemory.h"
#include "platform/system/PageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;

// The end of the mapping of this process that holds address, 0 when none does.
std::uintptr_t MappedUpTo(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        unsigned long long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx", &from, &to) == 2 && at >= from && at < to)
            return std::uintptr_t(to);
    }
    return 0;
}

// Blocks from a megabyte on start on a huge page and end on one, zeroed and writable; smaller
// ones are plain pages; freed, the whole block leaves the address space.
TEST(PageMemory, LargeBlocksTakeWholeHugePagesAndGiveThemAllBack)
{
    struct Case
    {
        std::size_t bytes;
        std::uintptr_t mapped; // 0: a plain block
    };
    for (const Case c :
         {Case{4096, 0}, Case{(std::size_t(1) << 20) - 4096, 0}, Case{std::size_t(1) << 20, kHuge},
          Case{800 * 600 * 4 + 4, kHuge}, Case{kHuge, kHuge}, Case{kHuge + 1, 2 * kHuge}})
    {
        SCOPED_TRACE(c.bytes);
        auto* block = static_cast<std::uint8_t*>(platform::AllocatePages(c.bytes));
        ASSERT_NE(block, nullptr);
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        EXPECT_EQ(start % 4096, 0u);
        if (c.mapped != 0)
        {
            EXPECT_EQ(start % kHuge, 0u);
            // The mapping ends with the block's last huge page (a neighbour may follow it).
            EXPECT_GE(MappedUpTo(block + c.mapped - 1), start + c.mapped);
        }
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[c.bytes - 1], 0);
        block[c.bytes - 1] = 7;
        platform::FreePages(block, c.bytes);
        EXPECT_EQ(MappedUpTo(block), 0u);
        EXPECT_EQ(MappedUpTo(block + (c.mapped ? c.mapped : c.bytes) - 1), 0u);
    }
}

TEST(PageMemory, ImpossibleSizesAreRefused)
{
    for (std::size_t bytes : {SIZE_MAX, SIZE_MAX - 4096, SIZE_MAX / 2 + 1})
        EXPECT_EQ(platform::AllocatePages(bytes), nullptr) << bytes;
    platform::FreePages(nullptr, 100); // nothing to give back
}

// A container of pixels takes its large blocks from those pages and its small ones from the
// heap, and gives each back the way it came; a count beyond the address space is refused.
TEST(PageMemory, PixelContainersTakeLargeBlocksFromPages)
{
    std::vector<std::uint8_t, platform::PageAllocator<std::uint8_t>> big(800 * 600 * 4, 1), small(64, 2);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.data()) % kHuge, 0u);
    EXPECT_EQ(big.back(), 1);
    const std::uint8_t* was = big.data();
    big.assign(small.begin(), small.end());
    big.shrink_to_fit();
    EXPECT_EQ(big, small);
    EXPECT_EQ(MappedUpTo(was), 0u);
    platform::PageAllocator<std::uint64_t> words;
    EXPECT_THROW((void)words.allocate(SIZE_MAX / 4), std::bad_array_new_length);
}

} // namespace
