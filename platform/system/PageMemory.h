#pragma once

#include <cstddef>

// Blocks of pixels. Those of kOwnPagesFrom bytes and more are pages of their own, taken from the
// system and given back to it whole when freed: the heap keeps what it frees for later
// allocations, so that pictures of megabytes freed between smaller blocks would stay resident.
// Smaller blocks come from the heap. In the sanitizer builds every block comes from the ordinary
// allocator, so that a read or write past the end of a picture or of the draw surface is
// reported there as past any other block.
namespace platform
{

constexpr std::size_t kOwnPagesFrom = std::size_t(1) << 20;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kEveryBlockFromTheHeap = true;
#elif defined(__has_feature)
inline constexpr bool kEveryBlockFromTheHeap =
    __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer);
#else
inline constexpr bool kEveryBlockFromTheHeap = false;
#endif

// At least bytes of memory (contents unspecified), aligned to 64 bytes; null when the system
// refuses.
void* AllocateBlock(std::size_t bytes);
// Gives back a block of AllocateBlock with the size it was asked for; nothing for null.
void FreeBlock(void* block, std::size_t bytes);

} // namespace platform
