#include "platform/system/PageMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25 // Linux 6.1 on; older headers lack the name
#endif

namespace platform
{

namespace
{

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// What a block of bytes maps: whole huge pages from kHugeFrom on.
std::size_t Mapped(std::size_t bytes)
{
    return bytes >= kHugeFrom ? (bytes + kHugePage - 1) & ~(kHugePage - 1) : bytes;
}

void* Map(std::size_t bytes)
{
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

} // namespace

void* AllocatePages(std::size_t bytes)
{
    if (bytes < kHugeFrom) return Map(bytes);
    const std::size_t mapped = Mapped(bytes);
    if (mapped < bytes || mapped > SIZE_MAX - kHugePage) return nullptr;
    // A huge page more than the block, its ends cut off so that the block starts on one: after a
    // sleep, when the processor's address caches are cold, a frame's rows then cost one lookup
    // per two megabytes instead of one per four kilobytes.
    void* raw = Map(mapped + kHugePage);
    if (!raw) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (first + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = start + mapped, rawEnd = first + mapped + kHugePage;
    if (start > first) ::munmap(raw, start - first);
    if (rawEnd > end) ::munmap(reinterpret_cast<void*>(end), rawEnd - end);
    ::madvise(reinterpret_cast<void*>(start), mapped, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void FreePages(void* block, std::size_t bytes)
{
    if (block) ::munmap(block, Mapped(bytes));
}

std::size_t GatherHeapIntoHugePages()
{
    // The heap's mappings first (it may be several: a stretch asked for huge pages is a mapping
    // of its own), then the requests: they change the list being read.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> heap;
    if (std::FILE* maps = std::fopen("/proc/self/maps", "re"))
    {
        char line[512];
        while (std::fgets(line, sizeof line, maps))
        {
            unsigned long long from = 0, to = 0;
            char name[16] = {};
            if (std::sscanf(line, "%llx-%llx %*s %*s %*s %*s %15s", &from, &to, name) == 3 &&
                std::string_view(name) == "[heap]" && to > from)
                heap.emplace_back(std::uintptr_t(from), std::uintptr_t(to));
        }
        std::fclose(maps);
    }
    std::size_t gathered = 0;
    for (const auto& [from, to] : heap)
    {
        const std::uintptr_t start = (from + kHugePage - 1) & ~(kHugePage - 1), end = to & ~(kHugePage - 1);
        if (end <= start) continue;
        // Kept so afterwards (the system's collector may join what grows back), and made so now,
        // a stretch at a time: one that cannot be had does not hide the others.
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        for (std::uintptr_t at = start; at < end; at += kHugePage)
            if (::madvise(reinterpret_cast<void*>(at), kHugePage, MADV_COLLAPSE) == 0) gathered += kHugePage;
    }
    return gathered;
}

} // namespace platform
