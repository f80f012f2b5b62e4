#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kavo
{

// Pixel words on 64-byte boundaries, so that row copies and vector loops run aligned. Blocks of
// kPageWordsBytes and more are whole pages of their own, given back to the system when freed.
struct AlignedWordsDeleter
{
    static constexpr size_t kPageWordsBytes = size_t(1) << 20;
    size_t pageBytes = 0; // the size of a block of pages; 0 for one from the heap
    void operator()(uint32_t* words) const;
};
using AlignedWords = std::unique_ptr<uint32_t[], AlignedWordsDeleter>;
AlignedWords AllocateAlignedWords(size_t count);

} // namespace Kavo
