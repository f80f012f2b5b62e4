#include "GatedAllocator.h"

#include <cstddef>
#include <cstdlib>
#include <mutex>

// The allocator underneath: a sanitizer runtime's when one is linked in, else the C library's.
extern "C" void* __interceptor_malloc(size_t size) __attribute__((weak));
extern "C" void* __interceptor_calloc(size_t count, size_t size) __attribute__((weak));
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);

// The allocator is called before a sanitizer runtime has set itself up: these functions are
// left out of its checks.
#define KAVO_UNCHECKED __attribute__((no_sanitize("address", "thread", "null")))

namespace
{

// Read with the compiler's own atomics: the library's would be calls a runtime checks.
bool gClosed = false;
std::mutex gGate;
thread_local bool tFaultHere = false;

// Once the gate is closed every caller waits for it, and the thread that closed it faults.
KAVO_UNCHECKED void PassTheGate()
{
    if (!__atomic_load_n(&gClosed, __ATOMIC_ACQUIRE)) return;
    if (tFaultHere)
    {
        gGate.lock();
        volatile int* volatile nowhere = nullptr;
        *nowhere = 4;
    }
    std::lock_guard<std::mutex> wait(gGate);
}

} // namespace

extern "C" KAVO_UNCHECKED void* malloc(size_t size) noexcept
{
    PassTheGate();
    return __interceptor_malloc ? __interceptor_malloc(size) : __libc_malloc(size);
}

extern "C" KAVO_UNCHECKED void* calloc(size_t count, size_t size) noexcept
{
    PassTheGate();
    return __interceptor_calloc ? __interceptor_calloc(count, size) : __libc_calloc(count, size);
}

namespace crashtest
{

void FaultInsideAnAllocation()
{
    tFaultHere = true;
    __atomic_store_n(&gClosed, true, __ATOMIC_RELEASE);
    void* (*volatile allocate)(size_t) = malloc;
    allocate(64);
    std::abort();
}

} // namespace crashtest
