#pragma once

#include <cstddef>

// Large blocks taken from the system whole pages at a time and given back to it when freed. The
// heap keeps what it frees for later allocations, so that blocks of megabytes freed between
// smaller ones stay resident; these never do.
namespace platform
{

// Blocks of this size and more start on a huge page (2 MB) and take whole ones, huge pages where
// the system offers them (madvise): a picture of 800 x 600 takes 2 MB instead of 1.9.
constexpr std::size_t kHugeFrom = std::size_t(1) << 20;

// At least bytes of zeroed memory, aligned to a page; null when the system refuses.
void* AllocatePages(std::size_t bytes);
// Gives back a block of AllocatePages with the size it was asked for.
void FreePages(void* block, std::size_t bytes);

} // namespace platform
