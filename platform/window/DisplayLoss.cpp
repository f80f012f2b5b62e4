#include "platform/window/DisplayLoss.h"

#include "platform/fault/CrashSignals.h"
#include "platform/window/SdlDesktop.h"

#include <X11/Xlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform
{

namespace
{

std::atomic<bool> gLost{false};
std::atomic<bool> gEnding{false}; // the main thread is saving, or has saved
std::atomic<DisplayLossSaver> gSaver{nullptr};
std::atomic<pid_t> gProgram{0}; // the process that caught the loss; its forks have other pids
std::atomic<bool> gCaught{false};

// Ends the process at once, its other threads where they are: nothing runs at exit, not even a
// sanitizer's count of the threads left running, which ending so leaves on purpose.
[[noreturn]] void EndProcess(int status)
{
    for (;;)
        syscall(SYS_exit_group, status);
}

[[noreturn]] void WaitForever()
{
    for (;;)
        pause();
}

// Another thread than the main one found the loss: it saves nothing. The main thread ends the
// session at its next message; when it has not within the wait (it may be stopped on something
// this thread holds), or has begun its save and not ended within a second wait, the process ends
// here.
[[noreturn]] void LeaveTheSessionToTheMainThread()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kDisplayLossWaitMs);
    bool savingSeen = false;
    for (;;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!savingSeen && gEnding.load())
        {
            savingSeen = true;
            deadline = Clock::now() + std::chrono::milliseconds(kDisplayLossWaitMs);
        }
        if (Clock::now() >= deadline) break;
    }
    WriteToStderr(savingSeen ? "The display was lost, and the save did not finish in time.\n"
                             : "The display was lost, and the game could not be saved.\n");
    EndProcess(kDisplayLostStatus);
}

// The desktop library calls it on the thread whose call found the connection broken, with that
// connection's lock taken for good; what follows a return is ReturnFromLoss, or the library's
// own end of the process.
int OnDisplayLost(Display* display)
{
    if (getpid() != gProgram.load()) EndProcess(kDisplayLostStatus);
    gLost = true;
    // Other threads waiting on the connection go on, and find it broken in turn.
    if (display) XUnlockDisplay(display);
    if (CrashReportUnderWay())
    {
        // As a close signal: the process ends with the fault's signal once the report is
        // written, now when it is. The report's own threads go on with it.
        CloseCrashedProcess();
        if (OnCrashReportThread()) return 0;
        WaitForever();
    }
    if (detail::OnVideoThread()) EndForLostDisplay();
    LeaveTheSessionToTheMainThread();
}

void ReturnFromLoss(Display*, void*) {}

} // namespace

void CatchDisplayLoss()
{
    // The program is the process of the first call: a later one in a copy of it must not make
    // the copy the one that saves.
    if (gCaught.exchange(true)) return;
    gProgram = getpid();
    XSetIOErrorHandler(&OnDisplayLost);
}

void SetDisplayLossSaver(DisplayLossSaver saver)
{
    gSaver = saver;
}

bool DisplayLost()
{
    return gLost.load();
}

void EndForLostDisplay()
{
    if (!gEnding.exchange(true))
    {
        std::string line = "The display was lost.";
        if (DisplayLossSaver saver = gSaver.load()) line = saver();
        WriteToStderr((line + "\n").c_str());
    }
    EndProcess(kDisplayLostStatus);
}

void ReturnOnDisplayLoss(void* xDisplay)
{
    if (xDisplay) XSetIOErrorExitHandler(static_cast<Display*>(xDisplay), &ReturnFromLoss, nullptr);
}

} // namespace platform
