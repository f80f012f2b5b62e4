#pragma once

#include "platform/system/Clock.h"

#include <atomic>

namespace platform
{

// A clock that moves only when told to. The counter runs at 1 MHz and one cycle is one
// microsecond. Sleep advances the time instead of blocking.
//
//   FakeClock clock;                 // installs itself, ticks start at 0
//   clock.Advance(250);              // 250 ms later
//   clock.SetTicks(0xFFFFFFF0);      // just before the tick count wraps
class FakeClock : public Clock
{
public:
    // Installs itself as the clock in use; the destructor restores the previous one.
    FakeClock();
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    uint32_t Ticks() override;
    uint64_t Counter() override;
    uint64_t CounterFrequency() override;
    uint64_t Cycles() override;
    void Sleep(uint32_t ms) override;

    void Advance(uint32_t ms) { AdvanceMicroseconds(uint64_t(ms) * 1000); }
    void AdvanceMicroseconds(uint64_t us) { mMicroseconds.fetch_add(us, std::memory_order_relaxed); }
    // Makes Ticks() answer this value now; the counter is not changed.
    void SetTicks(uint32_t ticks);
    // Total time slept through Sleep, in milliseconds.
    uint64_t SleptMilliseconds() const { return mSlept.load(std::memory_order_relaxed); }

private:
    Clock* mPrevious;
    uint64_t Microseconds() const { return mMicroseconds.load(std::memory_order_relaxed); }

    std::atomic<uint64_t> mMicroseconds{0};
    std::atomic<uint32_t> mTickOffset{0};
    std::atomic<uint64_t> mSlept{0};
};

} // namespace platform
