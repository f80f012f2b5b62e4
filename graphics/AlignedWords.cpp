#include "graphics/AlignedWords.h"

#include "platform/system/PageMemory.h"

#include <new>

namespace Kavo
{

void AlignedWordsDeleter::operator()(uint32_t* words) const
{
    if (pageBytes)
        platform::FreePages(words, pageBytes);
    else
        ::operator delete[](words, std::align_val_t(64));
}

AlignedWords AllocateAlignedWords(size_t count)
{
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes >= AlignedWordsDeleter::kPageWordsBytes)
    {
        void* pages = platform::AllocatePages(bytes);
        if (!pages) throw std::bad_alloc();
        return AlignedWords(static_cast<uint32_t*>(pages), AlignedWordsDeleter{bytes});
    }
    return AlignedWords(static_cast<uint32_t*>(::operator new[](bytes, std::align_val_t(64))));
}

} // namespace Kavo
