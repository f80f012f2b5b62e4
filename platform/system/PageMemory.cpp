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

} // namespace

void* AllocateBlock(std::size_t bytes)
{
    // No block is larger than half the address space (nor could it be addressed by differences).
    if (bytes > std::size_t(PTRDIFF_MAX)) return nullptr;
    if (!OwnPages(bytes)) return ::operator new(bytes, kAlignment, std::nothrow);
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void FreeBlock(void* block, std::size_t bytes)
{
    if (!block) return;
    if (OwnPages(bytes))
        ::munmap(block, bytes);
    else
        ::operator delete(block, kAlignment);
}

} // namespace platform
