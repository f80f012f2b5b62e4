#include "platform/system/PageMemory.h"
#include "platform/system/PageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Whether any mapping of this process holds a byte of [block, block + bytes).
bool AnyOfItMapped(const void* block, std::size_t bytes)
{
    const auto from = reinterpret_cast<std::uintptr_t>(block), to = from + bytes;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        unsigned long long start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx", &start, &end) == 2 && start < to && end > from)
            return true;
    }
    return false;
}

// Blocks are aligned for vector loops and writable to their last byte; a large one starts on a
// huge page. Freed, a large block is the system's again, every page it took (the sanitizer builds
// take every block from the heap, where their checks see it).
TEST(PageMemory, BlocksAreAlignedAndLargeOnesAreGivenBackWhole)
{
    const std::size_t huge = platform::kHugePage;
    for (std::size_t bytes :
         {std::size_t(1), std::size_t(4096), platform::kOwnPagesFrom - 1, platform::kOwnPagesFrom,
          std::size_t(800 * 600 * 4 + 4), huge, huge + 1, std::size_t(5 << 20) + 1})
    {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<std::uint8_t*>(platform::AllocateBlock(bytes));
        ASSERT_NE(block, nullptr);
        const bool own = !platform::kEveryBlockFromTheHeap && bytes >= platform::kOwnPagesFrom;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (own ? huge : 64), 0u);
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        platform::FreeBlock(block, bytes);
        if (own)
        {
            EXPECT_FALSE(AnyOfItMapped(block, (bytes + huge - 1) / huge * huge));
        }
    }
}

TEST(PageMemory, ImpossibleSizesAreRefused)
{
    for (std::size_t bytes : {SIZE_MAX, SIZE_MAX - 4096, SIZE_MAX / 2 + 1})
        EXPECT_EQ(platform::AllocateBlock(bytes), nullptr) << bytes;
    platform::FreeBlock(nullptr, 100); // nothing to give back
}

// A container of pixels takes its blocks there and gives the large ones back whole; a count
// beyond the address space is refused.
TEST(PageMemory, PixelContainersGiveTheirLargeBlocksBack)
{
    std::vector<std::uint8_t, platform::PageAllocator<std::uint8_t>> big(800 * 600 * 4, 1), small(64, 2);
    EXPECT_EQ(big.back(), 1);
    const std::uint8_t* was = big.data();
    const std::size_t bytes = big.size();
    big.assign(small.begin(), small.end());
    big.shrink_to_fit();
    EXPECT_EQ(big, small);
    if (!platform::kEveryBlockFromTheHeap)
    {
        EXPECT_FALSE(AnyOfItMapped(was, bytes));
    }
    platform::PageAllocator<std::uint64_t> words;
    EXPECT_THROW((void)words.allocate(SIZE_MAX / 4), std::bad_array_new_length);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees a write one word past a picture's worth of pixels or past the draw
// surface's rows, as past any block of the heap.
TEST(PageMemoryDeathTest, AWritePastALargeBlockIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (std::size_t bytes : {std::size_t(800 * 600 * 4 + 4), std::size_t(800 * 4 * 600)})
    {
        auto* block = static_cast<volatile std::uint32_t*>(platform::AllocateBlock(bytes));
        EXPECT_DEATH(block[bytes / 4] = 7, "heap-buffer-overflow") << bytes;
        platform::FreeBlock(const_cast<std::uint32_t*>(block), bytes);
    }
}
#endif

} // namespace
