// The real crash handler: faults on purpose in a child process, which must write crash.txt,
// say the report on stderr (no display) and end with the fault's signal.
// threaded: the crash watcher thread writes the report of a fault on another thread.
#include "../ScratchNames.h"
#include "../app/AppTestSupport.h"
#include "DeathTestSupport.h"
#include "crash/CrashHandler.h"
#include "crash/CrashWindowHost.h"
#include "media/BassMusicInterface.h"
#include "platform/fault/CrashSignals.h"
#include "platform/files/Files.h"
#include "platform/sound/SoundMixer.h"
#include "platform/system/SystemClock.h"
#include "platform/window/Messages.h"
#include "tests/CrashOnPurpose.h"
#include "tests/media/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

namespace crashtest
{

__attribute__((noinline, no_sanitize("null"))) void CrashOnTheOtherThread()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 2;
}

[[gnu::noinline]] void ThrowUncaught()
{
    throw std::runtime_error("nobody catches this");
}

// As a fault in the middle of mixing, or of starting a sound, would.
__attribute__((noinline, no_sanitize("null"))) void CrashHoldingTheMixerLock()
{
    std::lock_guard<std::mutex> lock(platform::SoundMixer::Get().Lock());
    volatile int* volatile nowhere = nullptr;
    *nowhere = 3;
}

} // namespace crashtest

namespace
{

std::string Read(const std::string& path)
{
    std::string text;
    platform::ReadFile(path, text);
    return text;
}

// Crash windows that stay until something else ends the process. At the first wait for the
// player, once the error window counts as shown, it sets a short time limit and takes a step of
// the report, so the limit would end the process soon were the window not counted; it lets three
// limits pass, says so, and sends a close signal, as a desktop's logout would. Should that close
// be lost, the process ends with status 5 twenty seconds later.
class WindowsThatStay : public Kavo::CrashWindowHost
{
public:
    static constexpr uint32_t kLimitMs = 300;

    void ShowErrorWindow(const std::string&, const std::string&, bool, bool) override {}
    void ShowDetailsWindow(const std::string&, bool) override {}
    void ShowProgressWindow(const std::string&) override {}
    void ShowRetryBox(const std::string&, const std::string&) override {}
    void HideWindow(Window) override {}
    void SetStatusText(const std::string&) override {}
    std::string GetUserText() override { return {}; }
    Event WaitEvent(uint32_t) override
    {
        platform::SetCrashWindowTimeLimit(kLimitMs);
        platform::CrashReportStepDone();
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * kLimitMs));
        std::fputs("the window stayed past the time limit\n", stderr);
        std::raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(20));
        std::_Exit(5);
    }
    void CloseAll() override {}
};

// Crash windows whose player never comes: the process ends with status 6 twenty seconds after
// the window shows, unless something else ends it first.
class WindowsNobodyCloses : public WindowsThatStay
{
public:
    void ShowErrorWindow(const std::string&, const std::string&, bool, bool) override {}
    Event WaitEvent(uint32_t) override
    {
        std::this_thread::sleep_for(std::chrono::seconds(20));
        std::_Exit(6);
    }
};

// An error window that never comes up, the report stopped before it: within the time limit the
// process ends, else with status 6 twenty seconds later.
class WindowsThatNeverShow : public WindowsNobodyCloses
{
public:
    void ShowErrorWindow(const std::string&, const std::string&, bool, bool) override
    {
        std::this_thread::sleep_for(std::chrono::seconds(20));
        std::_Exit(6);
    }
};

class CrashDeathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        folder = crashtest::DeathFolder();
    }
    // In a death test's child: a tracker module plays through the application's music interface
    // into the mixer (status 98 when it cannot).
    void PlayAModule(apptest::TestApp& app)
    {
        auto* music = new Kavo::BassMusicInterface(platform::kInvisibleWindow);
        app.mMusicInterface = music;
        if (!music->LoadMusic(0, soundtest::Write(folder + "song.mod", soundtest::MakeModule(63))))
            std::_Exit(98);
        music->PlayMusic(0, 0, true);
    }
    // In a death test's child: the report goes to the test's folder and to these windows, a close
    // signal comes through the program's own handler, and a report that hangs fails the test.
    void ReportTo(Kavo::CrashWindowHost& windows)
    {
        platform::SetCurrentFolder(folder);
        crashtest::EndIfStillRunningAfter(std::chrono::seconds(60));
        Kavo::CrashHandler::SetWindowHost(&windows);
        // As started from a terminal, whatever the test run was started with.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        platform::CatchCloseSignals();
    }
    std::string folder;
};

} // namespace

TEST_F(CrashDeathTest, NullWriteOnTheMainThread)
{
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            crashtest::CrashByNullWrite();
        },
        ::testing::KilledBySignal(SIGSEGV), "Fatal Error!: An unexpected error has occured!");
    std::string report = Read(folder + "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("Module: crash_tests\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" crashtest::CrashByNullWrite()+"), std::string::npos) << report;
    EXPECT_NE(report.find("tests/crash/CrashDeathTest.cpp line "), std::string::npos) << report;
}

TEST_F(CrashDeathTest, NullWriteOnASecondThread)
{
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            std::thread(crashtest::CrashOnTheOtherThread).join();
        },
        ::testing::KilledBySignal(SIGSEGV), "Exception: Access Violation");
    std::string report = Read(folder + "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find(" crashtest::CrashOnTheOtherThread()+"), std::string::npos) << report;
}

TEST_F(CrashDeathTest, StackOverflowByUnboundedRecursion)
{
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            crashtest::RecurseWithoutEnd(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "Exception: Stack Overflow");
    std::string report = Read(folder + "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Stack Overflow (code 0xc00000fd) at address ", 0), 0u) << report;
    EXPECT_NE(report.find(" crashtest::RecurseWithoutEnd(int)+"), std::string::npos) << report;
}

TEST_F(CrashDeathTest, UncaughtException)
{
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            std::thread(crashtest::ThrowUncaught).join();
        },
        ::testing::KilledBySignal(SIGABRT), "Unknown exception: \\(code 0xe06d7363\\)");
    std::string report = Read(folder + "crash.txt");
    EXPECT_NE(report.find("crashtest::ThrowUncaught()"), std::string::npos) << report;
}

namespace
{

// An application whose crash block is made while another thread faults too, or which faults
// itself.
class TroubledApp : public apptest::TestApp
{
public:
    std::atomic<bool> secondFault{false};
    bool faultInReport = false;
    std::string GetCrashInfoText() override
    {
        if (faultInReport) crashtest::CrashByNullWrite();
        secondFault = true;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (platform::HeldCrashFaults() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return platform::HeldCrashFaults() == 1 ? "second fault held\r\n" : "no second fault\r\n";
    }
};

// The application is read on the crash watcher thread: the compiler must not take the fault
// for a call that leaves the object alone.
void CrashOpaquely()
{
    void (*volatile fault)() = crashtest::CrashByNullWrite;
    fault();
}

} // namespace

// A second fault on another thread while the report is made waits: the report of the first
// fault is finished and the process ends with it.
TEST_F(CrashDeathTest, ASecondFaultWaitsForTheFirstReport)
{
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            TroubledApp app;
            std::thread other(
                [&]
                {
                    while (!app.secondFault)
                        std::this_thread::yield();
                    crashtest::CrashOnTheOtherThread();
                });
            CrashOpaquely();
            other.join();
        },
        ::testing::KilledBySignal(SIGSEGV), "second fault held");
    std::string report = Read(folder + "crash.txt");
    EXPECT_NE(report.find(" crashtest::CrashByNullWrite()+"), std::string::npos) << report;
    EXPECT_EQ(report.find("CrashOnTheOtherThread"), std::string::npos) << report;
}

// A fault while the report is made ends the process at once with its signal; what the first
// fault wrote before it (the plain words) stays.
TEST_F(CrashDeathTest, AFaultInTheReportEndsTheProcess)
{
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            TroubledApp app;
            app.faultInReport = true;
            CrashOpaquely();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::string report = Read(folder + "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_EQ(report.find("Module: "), std::string::npos) << report;
}

// The game itself, headless, with -crash: the report names the faulting function, and its
// logical address is rewritten from the game's own link map with the line that faults.
TEST_F(CrashDeathTest, GameCrashOnPurpose)
{
    const std::string game = KAVO_GAME_PROGRAM;
    std::filesystem::copy_file(game + ".map", folder + "orlavintide.map");
    std::string command = "cd '" + folder + "' && SDL_VIDEODRIVER=dummy '" + game +
                          "' -crash >out.txt 2>err.txt; echo $? >status.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Read(folder + "status.txt"), std::to_string(128 + SIGSEGV) + "\n");
    EXPECT_NE(Read(folder + "err.txt").find("Fatal Error!: An unexpected error has occured!"),
              std::string::npos);

    // The line of the write through the null pointer.
    std::ifstream source(std::string(KAVO_SOURCE_DIR) + "/app/KavoAppBaseStartup.cpp");
    std::string line;
    int number = 0, faulting = 0;
    while (std::getline(source, line))
        if (++number && line.find("*nowhere = 0;") != std::string::npos) faulting = number;
    ASSERT_GT(faulting, 0);

    std::string report = Read(folder + "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("Module: orlavintide\r\nLogical Address: Kavo::KavoAppBase::CrashOnPurpose()+0x"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\n    app/KavoAppBaseStartup.cpp line " + std::to_string(faulting) + " +0x"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(" Kavo::KavoAppBase::HandleCommandLineParam("), std::string::npos) << report;
    EXPECT_NE(report.find("Product: Orlavintide\r\n"), std::string::npos) << report;
}

// A fault while the mixer's lock is held, music playing: the report silences the music without
// that lock and is made, written and shown whole.
TEST_F(CrashDeathTest, AFaultHoldingTheMixerLockIsReportedWhole)
{
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            crashtest::EndIfStillRunningAfter(std::chrono::seconds(60));
            apptest::TestApp app;
            PlayAModule(app);
            crashtest::CrashHoldingTheMixerLock();
        },
        ::testing::KilledBySignal(SIGSEGV), "Fatal Error!: An unexpected error has occured!");
    std::string report = Read(folder + "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find(" crashtest::CrashHoldingTheMixerLock()+"), std::string::npos) << report;
    EXPECT_NE(report.find("Product: TestProduct\r\n"), std::string::npos) << report;
}

// A close signal while the crash window shows ends the process with the fault's signal; the
// report stays whole. The window, once shown, is not ended by the time limit.
TEST_F(CrashDeathTest, ACloseSignalOverTheCrashWindowEndsTheProcess)
{
    EXPECT_EXIT(
        {
            WindowsThatStay windows;
            ReportTo(windows);
            crashtest::CrashByNullWrite();
        },
        ::testing::KilledBySignal(SIGSEGV), "the window stayed past the time limit");
    std::string report = Read(folder + "crash.txt");
    EXPECT_NE(report.find(" crashtest::CrashByNullWrite()+"), std::string::npos) << report;
}

namespace
{

// An application that is sent close signals while its crash is reported, as when the player
// closes a game that has stopped answering, or a desktop logs out, just after the fault: one
// SIGTERM, or the signals given (an impatient Ctrl+C Ctrl+C, a logout that repeats its signal).
class ClosedWhileReporting : public apptest::TestApp
{
public:
    explicit ClosedWhileReporting(std::vector<int> signals = {SIGTERM}) : mSignals(std::move(signals)) {}
    void CrashOccurred() override
    {
        KavoAppBase::CrashOccurred();
        for (int signal : mSignals)
            std::raise(signal);
    }

private:
    std::vector<int> mSignals;
};

} // namespace

// A close signal that comes before the crash window shows, during the report or before the
// fault, is not lost: the process ends with the fault's signal once the report is written whole,
// without waiting for the player.
TEST_F(CrashDeathTest, ACloseSignalBeforeTheCrashWindowEndsTheProcessOnceTheReportIsWritten)
{
    for (bool beforeTheFault : {false, true})
    {
        EXPECT_EXIT(
            {
                WindowsNobodyCloses windows;
                ReportTo(windows);
                std::unique_ptr<apptest::TestApp> app;
                if (beforeTheFault)
                {
                    app = std::make_unique<apptest::TestApp>();
                    std::raise(SIGTERM);
                }
                else
                {
                    app = std::make_unique<ClosedWhileReporting>();
                }
                CrashOpaquely();
            },
            ::testing::KilledBySignal(SIGSEGV), "")
            << (beforeTheFault ? "closed before the fault" : "closed during the report");
        std::string report = Read(folder + "crash.txt");
        EXPECT_NE(report.find(" crashtest::CrashByNullWrite()+"), std::string::npos) << report;
        EXPECT_NE(report.find("Product: TestProduct\r\n"), std::string::npos) << report;
    }
}

// Every close signal during a report waits for it as the first does, whichever signal each is:
// the process ends with the fault's signal and the whole report.
TEST_F(CrashDeathTest, EveryCloseSignalDuringTheReportWaitsForIt)
{
    const std::vector<std::vector<int>> cases = {
        {SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGTERM, SIGINT, SIGHUP}, {SIGHUP}};
    for (const std::vector<int>& signals : cases)
    {
        std::string named;
        for (int signal : signals)
            named += std::string(named.empty() ? "" : ", ") + strsignal(signal);
        EXPECT_EXIT(
            {
                WindowsNobodyCloses windows;
                ReportTo(windows);
                ClosedWhileReporting app(signals);
                CrashOpaquely();
            },
            ::testing::KilledBySignal(SIGSEGV), "")
            << named;
        std::string report = Read(folder + "crash.txt");
        EXPECT_NE(report.find("Product: TestProduct\r\n"), std::string::npos) << named << "\n" << report;
    }
}

// A fault signal another process sends (a person asking for a report, a tool) is a request for
// a report also when it lands on the crash watcher's thread: the whole report is made, and the
// process ends with that signal.
TEST_F(CrashDeathTest, AFaultSignalSentToTheWatcherIsReportedAsTheProcesss)
{
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            crashtest::EndIfStillRunningAfter(std::chrono::seconds(60));
            apptest::TestApp app;
            const uint32_t watcher = platform::CrashWatcherThreadId();
            if (watcher == 0) std::_Exit(7);
            // tgkill(2) from another process, onto the watcher's thread alone: perl's system call
            // (number 234 on x86-64) with this process ($PPID of the shell) and the thread.
            const std::string send = "perl -e 'syscall(234, $ARGV[0] + 0, $ARGV[1] + 0, " +
                                     std::to_string(SIGSEGV) + ") == 0 or exit 1' $PPID " +
                                     std::to_string(watcher);
            if (std::system(send.c_str()) != 0) std::_Exit(9);
            std::this_thread::sleep_for(std::chrono::seconds(20));
            std::_Exit(8);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::string report = Read(folder + "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("Product: TestProduct\r\n"), std::string::npos) << report;
}

namespace
{

constexpr uint32_t kStepLimitMs = 1000;

// Holds until the faulting thread's time limit ends later than before; returns that end.
uint64_t TimeLimitEndAfter(uint64_t before)
{
    uint64_t end = 0;
    while ((end = platform::CrashReportTimeLimitEndMs()) <= before)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return end;
}

// A report of three steps, each held until the faulting thread has taken it up: whatever the
// machine's speed, each must move the end of the time limit on.
void ReportInSteps(const platform::CrashRecord&)
{
    uint64_t end = TimeLimitEndAfter(0);
    for (int step = 0; step < 3; ++step)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the clock moves on
        platform::CrashReportStepDone();
        end = TimeLimitEndAfter(end);
    }
    std::fputs("each step moved the time limit on\n", stderr);
}

constexpr uint32_t kPacedLimitMs = 2000;

// A report of three steps, each made half the time limit before the limit ends, as the faulting
// thread set it at the one before: in all half as long again as one limit, never a limit without
// a step.
void ReportPacedByTheLimit(const platform::CrashRecord&)
{
    uint64_t end = TimeLimitEndAfter(0);
    for (int step = 0; step < 3; ++step)
    {
        while (platform::SystemClock::MonotonicMs() + kPacedLimitMs / 2 < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        platform::CrashReportStepDone();
        end = TimeLimitEndAfter(end);
    }
    std::fputs("the report went on for longer than one limit\n", stderr);
}

void ReportThatStops(const platform::CrashRecord&)
{
    platform::NoteCrashReportFile("crash.txt", true);
    std::this_thread::sleep_for(std::chrono::seconds(20));
    std::_Exit(6);
}

} // namespace

// Each step of the report starts the time limit again: a report that keeps moving is not ended
// by it, however long it takes in all; one that stops is (then a line on stderr says where its
// first words are, or that none could be written).
TEST_F(CrashDeathTest, EachStepOfTheReportStartsTheTimeLimitAgain)
{
    EXPECT_EXIT(
        {
            crashtest::EndIfStillRunningAfter(std::chrono::seconds(60));
            // Longer than any pause of a loaded machine: only the steps are looked at here.
            platform::SetCrashWindowTimeLimit(30000);
            platform::InstallCrashHandlers(&ReportInSteps);
            crashtest::CrashByNullWrite();
        },
        ::testing::KilledBySignal(SIGSEGV), "each step moved the time limit on");
    // The wait obeys the end each step sets, not the one it set at the fault.
    EXPECT_EXIT(
        {
            crashtest::EndIfStillRunningAfter(std::chrono::seconds(60));
            platform::SetCrashWindowTimeLimit(kPacedLimitMs);
            platform::InstallCrashHandlers(&ReportPacedByTheLimit);
            crashtest::CrashByNullWrite();
        },
        ::testing::KilledBySignal(SIGSEGV), "the report went on for longer than one limit\n");
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            crashtest::EndIfStillRunningAfter(std::chrono::seconds(60));
            platform::SetCrashWindowTimeLimit(kStepLimitMs);
            platform::InstallCrashHandlers(&ReportThatStops);
            crashtest::CrashByNullWrite();
        },
        ::testing::KilledBySignal(SIGSEGV),
        "The crash report did not finish in time; what it wrote first is in " + folder + "crash.txt\n");
}

namespace
{

// Reads the link map of the current folder as the report does, once the faulting thread has
// taken the report up; says so once the time limit has moved on after it.
void ReportReadingAMap(const platform::CrashRecord&)
{
    const uint64_t before = TimeLimitEndAfter(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the clock moves on
    std::string report = "nothing to look up";
    Kavo::CrashHandler::LookupMapFile(report);
    TimeLimitEndAfter(before);
    std::fputs("the map's read took steps\n", stderr);
}

} // namespace

// A big program's map takes seconds to read: the read takes steps of the report as it goes, so a
// slow machine's read is not ended by the time limit as a report that stopped.
TEST_F(CrashDeathTest, ReadingALongMapTakesStepsOfTheReport)
{
    std::string map;
    for (int i = 0; i < 20000; ++i)
        map += " 0001:" + std::to_string(10000000 + i) + "       name" + std::to_string(i) + "\n";
    ASSERT_TRUE(platform::WriteFileAtomically(folder + "program.map", map));
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            crashtest::EndIfStillRunningAfter(std::chrono::seconds(60));
            platform::SetCrashWindowTimeLimit(30000);
            platform::InstallCrashHandlers(&ReportReadingAMap);
            crashtest::CrashByNullWrite();
        },
        ::testing::KilledBySignal(SIGSEGV), "the map's read took steps");
}

// Where the report's file cannot be written (here a folder stands in its place, which no write
// gets past, not even a superuser's), the line says so and names no file that was not written.
TEST_F(CrashDeathTest, AReportThatCouldNotBeWrittenIsNotNamedAsWritten)
{
    EXPECT_EXIT(
        {
            WindowsThatNeverShow windows;
            ReportTo(windows);
            std::filesystem::create_directory(folder + "crash.txt");
            platform::SetCrashWindowTimeLimit(kStepLimitMs);
            CrashOpaquely();
        },
        ::testing::KilledBySignal(SIGSEGV),
        "The crash report did not finish in time; no report could be written to " + folder + "crash.txt\n");
}

namespace
{

std::vector<int16_t> MixTenthOfASecond()
{
    std::vector<int16_t> samples(platform::SoundMixer::kRate / 10 * platform::SoundMixer::kChannels);
    platform::SoundMixer::Get().Mix(samples.data(), platform::SoundMixer::kRate / 10);
    return samples;
}

} // namespace

// The application told of the crash silences its music at once, without the mixer's lock.
TEST_F(CrashDeathTest, TheApplicationToldOfTheCrashSilencesItsMusic)
{
    EXPECT_EXIT(
        {
            apptest::TestApp app;
            PlayAModule(app);
            std::vector<int16_t> before = MixTenthOfASecond();
            app.CrashOccurred();
            std::vector<int16_t> after = MixTenthOfASecond();
            std::fprintf(stderr, "peaks %d then %d\n", soundtest::Peak(before), soundtest::Peak(after));
            std::_Exit(soundtest::Peak(before) > 1000 && soundtest::Peak(after) == 0 ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}
