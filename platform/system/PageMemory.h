#pragma once

#include <cstddef>

// Large blocks taken from the system whole pages at a time and given back to it when freed. The
// heap keeps what it frees for later allocations, so that blocks of megabytes freed between
// smaller ones stay resident; these never do.
namespace platform
{

// At least bytes of zeroed memory, aligned to a page; null when the system refuses.
void* AllocatePages(std::size_t bytes);
// Gives back a block of AllocatePages with the size it was asked for.
void FreePages(void* block, std::size_t bytes);

} // namespace platform
