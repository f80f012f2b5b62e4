#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kavo
{

// Pixel words on 64-byte boundaries, so that row copies and vector loops run aligned, from
// platform::AllocateBlock: a block of a megabyte and more is given back to the system when
// freed.
struct AlignedWordsDeleter
{
    size_t bytes = 0; // the size the block was asked for
    void operator()(uint32_t* words) const;
};
using AlignedWords = std::unique_ptr<uint32_t[], AlignedWordsDeleter>;
// count words (contents unspecified); throws std::bad_alloc when they cannot be had.
AlignedWords AllocateAlignedWords(size_t count);

} // namespace Kavo
