/*
 * Allocates arrays of 32-bit words through platform::AllocateBlock and frees them through
 * platform::FreeBlock, the deleter carrying the byte size that the allocation asked for.
 */
#include "graphics/AlignedWords.h"

#include "platform/system/PageMemory.h"

#include <new>

namespace Kavo
{

void AlignedWordsDeleter::operator()(uint32_t* words) const
{
    platform::FreeBlock(words, bytes);
}

AlignedWords AllocateAlignedWords(size_t count)
{
    if (count > SIZE_MAX / sizeof(uint32_t)) throw std::bad_array_new_length();
    const size_t bytes = count * sizeof(uint32_t);
    void* block = platform::AllocateBlock(bytes);
    if (!block) throw std::bad_alloc();
    return AlignedWords(static_cast<uint32_t*>(block), AlignedWordsDeleter{bytes});
}

} // namespace Kavo
