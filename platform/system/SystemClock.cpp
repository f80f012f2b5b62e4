/*
 * Serves the process-wide clock. Get answers the clock that Install put in place, or else the
 * single system clock, which reads CLOCK_MONOTONIC and, on x86, the time-stamp counter for cycles.
 */
#include "platform/system/SystemClock.h"

#include <chrono>
#include <thread>
#include <time.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform
{

namespace
{
Clock* gInstalled = nullptr;

uint64_t MonotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // For example, 3 s and 250 ns give 3000000250.
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}
} // namespace

Clock& Clock::Get()
{
    return gInstalled ? *gInstalled : SystemClock::Instance();
}

Clock* Clock::Install(Clock* clock)
{
    // With nothing installed, the system clock itself is handed back, so reinstalling the returned
    // pointer restores the same readings.
    Clock* previous = gInstalled ? gInstalled : &SystemClock::Instance();
    gInstalled = clock;
    return previous;
}

std::tm Clock::LocalTime(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

namespace
{
// Built before any code runs, so that reading the clock never passes a first-use guard.
constinit SystemClock gSystemClock;
} // namespace

SystemClock& SystemClock::Instance()
{
    return gSystemClock;
}

uint64_t SystemClock::MonotonicMs()
{
    return MonotonicNanoseconds() / 1000000ull;
}

uint32_t SystemClock::Ticks()
{
    // Truncated to 32 bits, the tick count wraps every 2^32 ms, about 49.7 days.
    return uint32_t(MonotonicMs());
}

uint64_t SystemClock::Counter()
{
    return MonotonicNanoseconds();
}

uint64_t SystemClock::CounterFrequency()
{
    return 1000000000ull;
}

uint64_t SystemClock::Cycles()
{
#if defined(__x86_64__) || defined(__i386__)
    // These are time-stamp counter units at the processor's rate, not nanoseconds like the
    // fallback below.
    return __rdtsc();
#else
    return MonotonicNanoseconds();
#endif
}

void SystemClock::Sleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace platform
