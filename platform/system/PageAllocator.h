#pragma once

#include "platform/system/PageMemory.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace platform
{

// An allocator for containers of pixels: its blocks are AllocateBlock's (the large ones pages
// of their own, given back to the system when freed).
template <class T>
struct PageAllocator
{
    using value_type = T;

    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        void* block = AllocateBlock(n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t n) noexcept { FreeBlock(block, n * sizeof(T)); }

    template <class U>
    bool operator==(const PageAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace platform
