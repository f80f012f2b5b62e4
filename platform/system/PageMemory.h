#pragma once

#include <cstddef>

// Blocks of pixels. Those of kOwnPagesFrom bytes and more are pages of their own, taken from the
// system and given back to it whole when freed: the heap keeps what it frees for later
// allocations, so that pictures of megabytes freed between smaller blocks would stay resident.
// They start on a huge page (kHugePage) and take whole ones, asked for as huge pages where the
// system offers them: a frame's rows of a picture, drawn after the program has rested and the
// processor's address caches have gone cold, then cost one address lookup per 2 MB rather than
// one per 4 KB (interleaved pairs of the game in use, a frame after a rest, found them faster in
// 41 of 60 pairs). Smaller blocks come from the heap. In the sanitizer builds every block comes
// from the ordinary allocator, so that a read or write past the end of a picture or of the draw
// surface is reported there as past any other block.
namespace platform
{

constexpr std::size_t kOwnPagesFrom = std::size_t(1) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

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
