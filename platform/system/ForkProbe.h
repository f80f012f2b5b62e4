#pragma once

#include <cstdint>

// A plain copy of the program, made with fork for tests of what a fork hands down: the child
// reports the death signal it was given, then waits, doing nothing else, until the probe lets it
// go. The object ends and reaps the child at the latest when it ends.
namespace platform
{

class ForkProbe
{
public:
    // Forks at once.
    ForkProbe();
    ~ForkProbe();
    ForkProbe(const ForkProbe&) = delete;
    ForkProbe& operator=(const ForkProbe&) = delete;

    // The child's death signal (0: none), waiting up to waitMs for its report; -1 when none
    // came (the fork failed, or the child ended first).
    int DeathSignal(uint32_t waitMs);
    // True while the child has not ended.
    bool Running();
    // Lets the child go and waits up to waitMs for its end. Its status as a shell gives it: the
    // exit code, or 128 + the signal that ended it; -1 when the fork failed or it did not end in
    // time (it is then killed).
    int Finish(uint32_t waitMs);

private:
    int mPid = -1;
    int mReport = -1; // read: the child's report
    int mHold = -1;   // written: its close lets the child go
    int mStatus = -1;
};

} // namespace platform
