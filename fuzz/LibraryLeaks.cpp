// What the integer Ogg Vorbis decoder (libvorbisidec) loses on its own is not a leak of the fuzzed
// readers. Opening a chained stream whose next link breaks off inside its headers, the decoder's
// link search (_bisect_forward_serialno) returns without freeing the serial number list that its
// header reader (_fetch_headers, through _add_serialno) made for that link: 4 bytes a stream.
//
// A leak suppression cannot single that out: the library is stripped, so those frames have no
// names, and a pattern naming the library matches every allocation with one of its frames on the
// stack, also what the program's own read callbacks allocate when the library calls them. So in
// the sanitizer builds of the fuzz programs this file defines ov_open_callbacks, which the
// program's decoder calls instead of the library's. It opens as the library's does, in its two
// steps ov_test_callbacks and ov_test_open; the leak checker leaves aside what the library
// allocates in the second step (where it searches the links), but checks what the callbacks
// allocate meanwhile, and everything else. fuzz_library_leaks checks both.
#if defined(__SANITIZE_ADDRESS__)
#define KAVO_FUZZ_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVO_FUZZ_LEAK_CHECKED 1
#endif
#endif

#ifdef KAVO_FUZZ_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#include <tremor/ivorbisfile.h>

namespace
{

// The caller's callbacks while the library searches the links on this thread.
thread_local const ov_callbacks* tCallbacks = nullptr;

// Leak-checked again for the time of a callback.
struct Checked
{
    Checked() { __lsan_enable(); }
    ~Checked() { __lsan_disable(); }
    Checked(const Checked&) = delete;
    Checked& operator=(const Checked&) = delete;
};

size_t Read(void* buffer, size_t size, size_t count, void* source)
{
    Checked checked;
    return tCallbacks->read_func(buffer, size, count, source);
}

int Seek(void* source, ogg_int64_t offset, int origin)
{
    Checked checked;
    return tCallbacks->seek_func(source, offset, origin);
}

int Close(void* source)
{
    Checked checked;
    return tCallbacks->close_func(source);
}

long Tell(void* source)
{
    Checked checked;
    return tCallbacks->tell_func(source);
}

} // namespace

extern "C" int ov_open_callbacks(void* source, OggVorbis_File* vf, const char* initial, long bytes,
                                 ov_callbacks callbacks)
{
    if (int result = ov_test_callbacks(source, vf, initial, bytes, callbacks)) return result;
    vf->callbacks.read_func = callbacks.read_func ? Read : nullptr;
    vf->callbacks.seek_func = callbacks.seek_func ? Seek : nullptr;
    vf->callbacks.close_func = callbacks.close_func ? Close : nullptr;
    vf->callbacks.tell_func = callbacks.tell_func ? Tell : nullptr;
    tCallbacks = &callbacks;
    __lsan_disable();
    const int result = ov_test_open(vf);
    __lsan_enable();
    tCallbacks = nullptr;
    if (result == 0) vf->callbacks = callbacks; // a failed open has cleared vf
    return result;
}
#endif
