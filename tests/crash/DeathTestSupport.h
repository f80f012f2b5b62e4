#pragma once

// What the death tests of the crash handler share: each child's own folder and a bound on it.
#include "../ScratchNames.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace crashtest
{

// A folder of the running test's own below the program's working folder, made afresh (by a
// death test and again by its child, which runs the test from its start).
inline std::string DeathFolder()
{
    return scratch::FreshFolder(std::string(KAVO_TEST_WORKDIR) + "/death-");
}

// In a death test's child: a report that never ends fails the test with a reason, not at
// ctest's time-out.
inline void EndIfStillRunningAfter(std::chrono::seconds limit)
{
    std::thread(
        [limit]
        {
            std::this_thread::sleep_for(limit);
            std::fputs("the crash report hung\n", stderr);
            std::_Exit(99);
        })
        .detach();
}

} // namespace crashtest
