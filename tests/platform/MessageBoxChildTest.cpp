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
#include <memory>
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
// when the signal comes before the fork, even before the box, the child ends at once by itself.
// Either way the box knows, and the close still comes as a message. Each case runs in a process
// of its own, as the handler counts the signals of the whole process.
TEST(MessageBoxChild, ACloseSignalEndsTheBoxsChild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Signal
    {
        AfterTheFork,
        BeforeTheFork,
        BeforeTheBox,
    };
    for (Signal when : {Signal::AfterTheFork, Signal::BeforeTheFork, Signal::BeforeTheBox})
    {
        EXPECT_EXIT(
            {
                MessageBoxChild::Prepare();
                platform::CatchCloseSignals();
                if (when == Signal::BeforeTheBox) std::raise(SIGTERM);
                MessageBoxChild box;
                if (when == Signal::BeforeTheFork) std::raise(SIGTERM);
                ForkProbe child;
                int reported = child.DeathSignal(kWaitMs);
                if (when == Signal::AfterTheFork) std::raise(SIGTERM);
                int status = child.Finish(kWaitMs);
                platform::Message message;
                bool closed = platform::PeekMessage(message) && message.message == platform::WM_CLOSE;
                std::fprintf(stderr, "reported %d, status %d, ended by close %d, close message %d\n",
                             reported, status, int(box.EndedByClose()), int(closed));
                int expectedReport = when == Signal::AfterTheFork ? SIGKILL : -1;
                int expectedStatus = when == Signal::AfterTheFork ? 128 + SIGKILL : 1;
                std::_Exit(reported == expectedReport && status == expectedStatus && box.EndedByClose() &&
                                   closed
                               ? 3
                               : 4);
            },
            ::testing::ExitedWithCode(3), "")
            << (when == Signal::AfterTheFork    ? "the signal after the fork"
                : when == Signal::BeforeTheFork ? "the signal before the fork"
                                                : "the signal before the box");
    }
}

// A box's child that outlives its box is no longer a box's: when the next box takes the slot
// the first had, a close signal ends only what the next box forks, here nothing.
TEST(MessageBoxChild, ACloseSignalLeavesTheChildOfAnEndedBoxAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MessageBoxChild::Prepare();
            platform::CatchCloseSignals();
            auto first = std::make_unique<MessageBoxChild>();
            ForkProbe earlier;
            int reported = earlier.DeathSignal(kWaitMs);
            first.reset();
            MessageBoxChild next;
            std::raise(SIGTERM);
            int status = earlier.Finish(kWaitMs);
            std::fprintf(stderr, "reported %d, status %d, next ended by close %d\n", reported, status,
                         int(next.EndedByClose()));
            std::_Exit(reported == SIGKILL && status == 0 && next.EndedByClose() ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
