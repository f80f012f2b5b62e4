#pragma once

#include "platform/system/PageMemory.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kavo
{

// Pixel words on 64-byte boundaries, so that row copies and vector loops run aligned. Blocks of
// kPageWordsBytes and more are pages of their own (huge ones where the system offers them),
// given back to the system when freed.
struct AlignedWordsDeleter
{
    static constexpr size_t kPageWordsBytes = platform::kHugeFrom;
    size_t pageBytes = 0; // the size of a block of pages; 0 for one from the heap
    void operator()(uint32_t* words) const;
};
using AlignedWords = std::unique_ptr<uint32_t[], AlignedWordsDeleter>;
AlignedWords AllocateAlignedWords(size_t count);

} // namespace Kavo
