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

// The heap's mappings and how much of them huge pages hold, from /proc/self/smaps.
struct HeapMaps
{
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
    std::size_t hugeBytes = 0;

    static HeapMaps Read()
    {
        HeapMaps heap;
        std::ifstream smaps("/proc/self/smaps");
        std::string line;
        bool inHeap = false;
        while (std::getline(smaps, line))
        {
            unsigned long long from = 0, to = 0;
            if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2)
            {
                inHeap = line.size() >= 6 && line.compare(line.size() - 6, 6, "[heap]") == 0;
                if (inHeap) heap.ranges.emplace_back(std::uintptr_t(from), std::uintptr_t(to));
                continue;
            }
            unsigned long long kb = 0;
            if (inHeap && std::sscanf(line.c_str(), "AnonHugePages: %llu kB", &kb) == 1)
                heap.hugeBytes += std::size_t(kb) * 1024;
        }
        return heap;
    }
    bool Holds(const void* p) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        for (const auto& [from, to] : ranges)
            if (at >= from && at < to) return true;
        return false;
    }
};

// Eight megabytes of small blocks in the heap are gathered into huge pages, at least the whole
// 2 MB stretches they fill, as the system then reports; the blocks keep their bytes, and a
// second gathering finds the same stretches held so.
TEST(PageMemory, TheHeapIsGatheredIntoHugePagesKeepingItsBytes)
{
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks;
    constexpr std::size_t kWords = 100;
    for (std::uint32_t i = 0; i < 20000; ++i)
    {
        blocks.emplace_back(new std::uint32_t[kWords]);
        for (std::size_t w = 0; w < kWords; ++w)
            blocks.back()[w] = i * 131u + std::uint32_t(w);
    }
    const std::size_t gathered = platform::GatherHeapIntoHugePages();
    const HeapMaps heap = HeapMaps::Read();
    EXPECT_EQ(gathered % kHuge, 0u);
    EXPECT_GE(heap.hugeBytes, gathered);
    std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(modeFile, mode);
    // Where the blocks come from the heap (not a sanitizer's allocator) and the system has huge
    // pages, the stretches they fill are among those gathered.
    if (heap.Holds(blocks.front().get()) && mode.find("[never]") == std::string::npos)
    {
        EXPECT_GE(gathered, 3 * kHuge);
    }
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(heap.Holds(blocks[blocks.size() / 2].get()));
#endif
    for (std::uint32_t i = 0; i < blocks.size(); ++i)
        for (std::size_t w = 0; w < kWords; ++w)
            ASSERT_EQ(blocks[i][w], i * 131u + std::uint32_t(w)) << i;
    EXPECT_GE(platform::GatherHeapIntoHugePages(), gathered);
}

} // namespace
