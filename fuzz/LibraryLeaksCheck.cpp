// fuzz_library_leaks <Ogg stream>: the sanitizer build's fuzz programs leave aside what the Ogg
// Vorbis decoder loses on its own while it opens a stream (LibraryLeaks.cpp), and nothing more.
// The stream is one on which the decoder loses memory in its link search. Opened through the
// program's decoder with stdio callbacks, it must leave no leak; opened again with a read callback
// that loses a block on every read of the link search (the reads after a seek to the end), the
// leak checker must find those blocks. Exits 0 when both hold.
#include "platform/sound/VorbisDecoder.h"

#include <sanitizer/lsan_interface.h>

#include <cstdio>
#include <cstdlib>

// The program checks for leaks itself.
extern "C" const char* __asan_default_options()
{
    return "leak_check_at_exit=0";
}

namespace
{

bool gLosing = false;    // the read callback loses blocks
bool gSearching = false; // the decoder has sought to the end: it searches the links
int gLost = 0;           // blocks lost
void* volatile gBlock = nullptr;

void Open(const char* path, bool losing)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
    {
        std::fprintf(stderr, "cannot open %s\n", path);
        std::exit(2);
    }
    gLosing = losing;
    gSearching = false;
    platform::VorbisCallbacks callbacks;
    callbacks.read = [](void* buffer, size_t size, size_t count, void* source)
    {
        if (gLosing && gSearching)
        {
            gBlock = std::malloc(77);
            gBlock = nullptr;
            ++gLost;
        }
        return std::fread(buffer, size, count, static_cast<std::FILE*>(source));
    };
    callbacks.seek = [](void* source, int64_t offset, int origin)
    {
        gSearching = gSearching || origin == SEEK_END;
        return fseeko(static_cast<std::FILE*>(source), off_t(offset), origin);
    };
    callbacks.close = [](void* source) { return std::fclose(static_cast<std::FILE*>(source)); };
    callbacks.tell = [](void* source) { return std::ftell(static_cast<std::FILE*>(source)); };
    platform::VorbisDecoder decoder;
    if (decoder.Open(file, callbacks) != 0) std::fclose(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: fuzz_library_leaks <Ogg stream>\n");
        return 2;
    }
    Open(argv[1], false);
    if (__lsan_do_recoverable_leak_check() != 0)
    {
        std::fprintf(stderr, "FAILED: opening the stream leaks\n");
        return 1;
    }
    std::fprintf(stderr, "a leak of the read callback's blocks is to be reported now:\n");
    Open(argv[1], true);
    if (gLost == 0)
    {
        std::fprintf(stderr, "FAILED: the decoder read nothing after seeking to the end\n");
        return 1;
    }
    if (__lsan_do_recoverable_leak_check() == 0)
    {
        std::fprintf(stderr, "FAILED: %d blocks lost by the read callback went unreported\n", gLost);
        return 1;
    }
    std::printf("the decoder's own loss is left aside, the read callback's is found\n");
    return 0;
}
