#include "platform/system/PageMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace platform
{

namespace
{

constexpr std::align_val_t kAlignment{64};

bool OwnPages(std::size_t bytes)
{
    return !kEveryBlockFromTheHeap && bytes >= kOwnPagesFrom;
}

// The whole huge pages a block of its own takes.
std::size_t Mapped(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// Whole huge pages, the first on a huge page's boundary: a huge page more is mapped and its ends
// cut off.
void* MapHugePages(std::size_t bytes)
{
    const std::size_t mapped = Mapped(bytes);
    void* raw =
        ::mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (first + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = start + mapped, rawEnd = first + mapped + kHugePage;
    if (start > first) ::munmap(raw, start - first);
    if (rawEnd > end) ::munmap(reinterpret_cast<void*>(end), rawEnd - end);
    ::madvise(reinterpret_cast<void*>(start), mapped, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

} // namespace

void* AllocateBlock(std::size_t bytes)
{
    // No block is larger than half the address space (nor could it be addressed by differences).
    if (bytes > std::size_t(PTRDIFF_MAX) - kHugePage) return nullptr;
    return OwnPages(bytes) ? MapHugePages(bytes) : ::operator new(bytes, kAlignment, std::nothrow);
}

void FreeBlock(void* block, std::size_t bytes)
{
    if (!block) return;
    if (OwnPages(bytes))
        ::munmap(block, Mapped(bytes));
    else
        ::operator delete(block, kAlignment);
}

} // namespace platform
