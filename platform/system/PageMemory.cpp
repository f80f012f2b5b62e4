#include "platform/system/PageMemory.h"

#include <sys/mman.h>

#include <cstdint>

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

} // namespace platform
