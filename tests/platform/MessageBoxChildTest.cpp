// The fork a message box shows from, made here by a plain fork of the test program while the
// thread is marked as showing a box: what the child is given, and what a close signal does to it.
// threaded: a second thread forks beside the one showing the box.
#include "platform/window/MessageBoxChild.h"
#include "platform/system/ForkProbe.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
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
        EXPECT_FALSE(box.EndedByClose());
        EXPECT_EQ(inside.Finish(kWaitMs), 0);
    }
    ForkProbe after;
    EXPECT_EQ(after.DeathSignal(kWaitMs), 0);
}

// SIGTERM while a box is up, through the program's own handler: the box's child is killed, or,
// when the signal comes before the fork, the child ends at once by itself. Either way the box
// knows, and the close still comes as a message. Each case runs in a process of its own, as the
// handler counts the signals of the whole process.
TEST(MessageBoxChild, ACloseSignalEndsTheBoxsChild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool signalFirst : {false, true})
    {
        EXPECT_EXIT(
            {
                MessageBoxChild::Prepare();
                platform::CatchCloseSignals();
                MessageBoxChild box;
                if (signalFirst) std::raise(SIGTERM);
                ForkProbe child;
                int reported = child.DeathSignal(kWaitMs);
                if (!signalFirst) std::raise(SIGTERM);
                int status = child.Finish(kWaitMs);
                platform::Message message;
                bool closed = platform::PeekMessage(message) && message.message == platform::WM_CLOSE;
                std::fprintf(stderr, "reported %d, status %d, ended by close %d, close message %d\n",
                             reported, status, int(box.EndedByClose()), int(closed));
                int expectedReport = signalFirst ? -1 : SIGKILL;
                int expectedStatus = signalFirst ? 1 : 128 + SIGKILL;
                std::_Exit(reported == expectedReport && status == expectedStatus && box.EndedByClose() &&
                                   closed
                               ? 3
                               : 4);
            },
            ::testing::ExitedWithCode(3), "")
            << (signalFirst ? "the signal before the fork" : "the signal after the fork");
    }
}

} // namespace
