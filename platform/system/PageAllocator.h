#pragma once

#include "platform/system/PageMemory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace platform
{

// An allocator for containers of pixels: blocks of kHugeFrom bytes and more come from
// AllocatePages (huge pages where the system offers them), smaller ones from the heap.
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
        if (n * sizeof(T) < kHugeFrom) return std::allocator<T>().allocate(n);
        void* block = AllocatePages(n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kHugeFrom)
            std::allocator<T>().deallocate(block, n);
        else
            FreePages(block, n * sizeof(T));
    }

    template <class U>
    bool operator==(const PageAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace platform
