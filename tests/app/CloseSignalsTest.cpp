// SIGINT, SIGTERM and SIGHUP end the program through its close, with its settings written.
// SIGINT and SIGHUP stay ignored when the program was started with them ignored (nohup, a
// script's job in the background); SIGTERM closes it all the same. Each case runs in a child
// process that signals itself. Signals that come together are one close; a close stuck a while
// ends on a later SIGINT.
// threaded: the close comes from a signal handler while the main thread runs.
#include "AppTestSupport.h"
#include "platform/window/Messages.h"
#include "tests/AfterStaticObjects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{

using apptest::TestApp;

// 3: the close ran the shut-down and the settings were written; 4: the program runs on.
[[noreturn]] void RunSignalled(int signal, bool ignoredAtStart)
{
    std::signal(signal, ignoredAtStart ? SIG_IGN : SIG_DFL);
    platform::FakeClock clock;
    TestApp app;
    app.Initialize();
    app.RunUpdates(2);
    app.RegistryWriteInteger("InProgress", 1);
    std::raise(signal);
    for (int i = 0; i < 200 && !app.mShutdown; ++i)
        app.UpdateAppStep(nullptr);
    int inProgress = -1;
    app.RegistryReadInteger("InProgress", &inProgress);
    std::_Exit(app.mShutdown && app.mCloseRequest && inProgress == 0 ? 3 : 4);
}

} // namespace

TEST(CloseSignals, EndTheProgramThroughItsClose)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        int signal;
        bool ignoredAtStart;
        int status;
    };
    const Case cases[] = {
        {SIGINT, false, 3}, {SIGTERM, false, 3}, {SIGHUP, false, 3},
        {SIGINT, true, 4},  {SIGTERM, true, 3},  {SIGHUP, true, 4},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(RunSignalled(c.signal, c.ignoredAtStart), ::testing::ExitedWithCode(c.status), "")
            << strsignal(c.signal) << (c.ignoredAtStart ? ", ignored at the start" : "");
}

// Signals that come together (a closed terminal sends SIGHUP twice, a logout SIGTERM and SIGHUP)
// are one close: the program closes as for one, its settings written.
TEST(CloseSignals, OnesThatComeWithTheFirstAreTheSameClose)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int pairs[][2] = {{SIGTERM, SIGHUP}, {SIGHUP, SIGHUP}, {SIGTERM, SIGTERM}, {SIGINT, SIGINT}};
    for (const auto& pair : pairs)
        EXPECT_EXIT(
            {
                for (int signal : pair)
                    std::signal(signal, SIG_DFL);
                platform::FakeClock clock;
                TestApp app;
                app.Initialize();
                app.RunUpdates(2);
                app.RegistryWriteInteger("InProgress", 1);
                std::raise(pair[0]);
                std::raise(pair[1]);
                for (int i = 0; i < 200 && !app.mShutdown; ++i)
                    app.UpdateAppStep(nullptr);
                int inProgress = -1;
                app.RegistryReadInteger("InProgress", &inProgress);
                std::_Exit(app.mShutdown && inProgress == 0 ? 3 : 4);
            },
            ::testing::ExitedWithCode(3), "")
            << strsignal(pair[0]) << ", then " << strsignal(pair[1]);
}

// A close that has not ended 2 seconds after its signal (here never taken up) is stuck: a later
// SIGINT (a person's Ctrl+C) ends the program at once; a later SIGHUP does not. 1.6 seconds after
// the first signal the close is not stuck yet: neither a SIGINT nor a SIGTERM ends it then. The
// waits are the README's 2 seconds seen from both sides, not the constant's value.
TEST(CloseSignals, AStuckCloseEndsOnALaterInterrupt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGINT, SIG_DFL);
            platform::FakeClock clock;
            TestApp app;
            app.Initialize();
            std::raise(SIGTERM);
            // A busy machine may sleep longer, never shorter: 0.4 s to spare below the limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(1600));
            std::raise(SIGINT);
            std::raise(SIGTERM);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(4), "");
    EXPECT_EXIT(
        {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGHUP, SIG_DFL);
            platform::FakeClock clock;
            TestApp app;
            app.Initialize();
            std::raise(SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(2200));
            std::raise(SIGHUP);
            std::raise(SIGINT);
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

// A close signal while the program exits (a second one late in a close, one after any other end)
// calls nothing its exit destroyed: SIGHUP, then SIGTERM and SIGINT as a second and third close,
// after the program's static objects are gone. The sanitizer build reports any call on a destroyed object.
TEST(CloseSignals, OnesDuringTheExitCallNothingDestroyed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                platform::FakeClock clock;
                TestApp app;
                app.Initialize();
                app.RunUpdates(2);
            }
            xtest::gAfterStaticObjects = []
            {
                for (int signal : {SIGHUP, SIGTERM, SIGINT})
                    std::raise(signal);
                std::fputs("signalled at the exit\n", stderr);
            };
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::HasSubstr("signalled at the exit\n"),
                         ::testing::Not(::testing::HasSubstr("runtime error"))));
}

// A fatal error after a close signal shows no box, before the loop has taken the close up as after
// the shut-down: its words go to stderr, and the program goes on to its close.
TEST(CloseSignals, AFatalErrorAfterOneShowsNoBoxAndIsToldOnStderr)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::FakeClock clock;
            TestApp app;
            app.Initialize();
            std::raise(SIGTERM);
            app.Popup("Before the close");
            for (int i = 0; i < 200 && !app.mShutdown; ++i)
                app.UpdateAppStep(nullptr);
            app.Popup("After the shut-down");
            std::_Exit(app.mShutdown && app.mBoxes.empty() ? 3 : 4);
        },
        ::testing::ExitedWithCode(3),
        "FATAL ERROR: Before the close\n(.*\n)?FATAL ERROR: After the shut-down\n");
}
