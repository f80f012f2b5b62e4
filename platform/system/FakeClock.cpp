/*
 * Stands in for the process clock for as long as it lives, and puts back the previous clock when
 * destroyed. Every reading derives from one microsecond count, and Ticks adds the offset that
 * SetTicks sets.
 */
#include "platform/system/FakeClock.h"

namespace platform
{

FakeClock::FakeClock() : mPrevious(Clock::Install(this)) {}

FakeClock::~FakeClock()
{
    Clock::Install(mPrevious);
}

uint32_t FakeClock::Ticks()
{
    return uint32_t(Microseconds() / 1000) + mTickOffset.load(std::memory_order_relaxed);
}

uint64_t FakeClock::Counter()
{
    return Microseconds();
}

uint64_t FakeClock::CounterFrequency()
{
    return 1000000;
}

uint64_t FakeClock::Cycles()
{
    return Microseconds();
}

void FakeClock::Sleep(uint32_t ms)
{
    mSlept.fetch_add(ms, std::memory_order_relaxed);
    Advance(ms);
}

void FakeClock::SetTicks(uint32_t ticks)
{
    // Unsigned wraparound makes Ticks() return exactly ticks right after this call, even when
    // ticks is below the current count.
    mTickOffset.store(ticks - uint32_t(Microseconds() / 1000), std::memory_order_relaxed);
}

} // namespace platform
