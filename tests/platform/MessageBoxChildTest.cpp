// The fork a message box shows from, made here by a plain fork of the test program while the
// thread is marked as showing a box: what the child is given.
#include "platform/window/MessageBoxChild.h"
#include "platform/system/ForkProbe.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace
{

using platform::ForkProbe;
using platform::MessageBoxChild;

// How long a child may take to report or to end.
constexpr uint32_t kWaitMs = 10000;

// Only the fork of the thread showing the box dies with it; forks before, after and beside it
// are left alone (a child given a death signal dies when its forking thread ends, whatever it
// runs by then).
TEST(MessageBoxChild, OnlyTheBoxsOwnForkGetsADeathSignal)
{
    MessageBoxChild::Prepare();
    {
        ForkProbe before;
        EXPECT_EQ(before.DeathSignal(kWaitMs), 0);
    }
    {
        MessageBoxChild box;
        ForkProbe inside;
        EXPECT_EQ(inside.DeathSignal(kWaitMs), SIGKILL);
        int beside = -1;
        std::thread([&] { beside = ForkProbe().DeathSignal(kWaitMs); }).join();
        EXPECT_EQ(beside, 0) << "a fork of another thread while the box is up";
        EXPECT_EQ(inside.Finish(kWaitMs), 0);
    }
    ForkProbe after;
    EXPECT_EQ(after.DeathSignal(kWaitMs), 0);
}

} // namespace
