#include "platform/window/DisplayLoss.h"

#include "platform/fault/CrashSignals.h"
#include "platform/window/SdlDesktop.h"

#include <X11/Xlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace platform
{

namespace
{

constexpr int kNotLost = -1;
std::atomic<int> gLost{kNotLost}; // what was lost, a DisplayLoss; the first find holds
std::atomic<bool> gEnding{false}; // the main thread is saving, or has saved
std::atomic<DisplayLossSaver> gSaver{nullptr};
std::atomic<pid_t> gProgram{0}; // the process that caught the loss; its forks have other pids
std::atomic<bool> gCaught{false};
std::atomic<bool> gErrorTold{false};

// Errors of the 3D extension (GLX) that say a window drawn through it is gone, after the
// extension's first error code (the main window's note has it).
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadWindow = 12;

void NoteLoss(DisplayLoss what)
{
    int expected = kNotLost;
    gLost.compare_exchange_strong(expected, int(what));
}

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
    NoteLoss(DisplayLoss::Display);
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

// Whether the error says that the window it names is gone: the core protocol's, or the 3D
// extension's about a window drawn through it.
bool SaysWindowGone(const XErrorEvent& error, int glxFirstError)
{
    const int code = error.error_code;
    if (code == BadWindow || code == BadDrawable) return true;
    return glxFirstError > 0 &&
           (code == glxFirstError + kGlxBadDrawable || code == glxFirstError + kGlxBadWindow);
}

// Tells the error on stderr: "The display refused <whose> (<name>; request <major>.<minor>,
// resource 0x<id>)<then>".
void TellProtocolError(Display* display, const XErrorEvent& error, const char* whose, const char* then)
{
    char name[128] = "";
    XGetErrorText(display, error.error_code, name, int(sizeof name));
    char line[400];
    std::snprintf(line, sizeof line, "The display refused %s (%s; request %d.%d, resource 0x%lx)%s\n", whose,
                  name, int(error.request_code), int(error.minor_code), error.resourceid, then);
    WriteToStderr(line);
}

// Every protocol error of every connection not handled on the way (the desktop layer's own
// handler and the crash windows' pass theirs on): one that says the main window is gone, on its
// connection, means another program destroyed it, and the session ends as for a lost display;
// any other is told once and the program goes on, where Xlib's default would end the process.
int OnProtocolError(Display* display, XErrorEvent* error)
{
    // A copy of the program (a message box's) ends at once, its box with it; the program takes
    // the box as unanswered. Not through exit, as Xlib's default ends it: the handlers at exit
    // are the program's, and one that waits for a thread of the program (the 3D libraries' were
    // seen to under the thread sanitizer) waits for good in a copy, which has only the thread that
    // forked.
    if (getpid() != gProgram.load())
    {
        TellProtocolError(display, *error, "a message box's request", "; the box is closed.");
        EndProcess(1);
    }
    // A crash report has windows of its own, on their own connection.
    if (CrashReportUnderWay()) return 0;
    const detail::Desktop& d = detail::GetDesktop();
    const unsigned long window = d.x11Window.load();
    if (window != 0 && display == d.x11Display.load() && error->resourceid == window &&
        SaysWindowGone(*error, d.x11GlxFirstError.load()))
    {
        NoteLoss(DisplayLoss::Window);
        // Elsewhere the main thread ends the session at its next message.
        if (detail::OnVideoThread()) EndForLostDisplay();
        return 0;
    }
    if (!gErrorTold.exchange(true)) TellProtocolError(display, *error, "a request", "; the program goes on.");
    return 0;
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
    XSetErrorHandler(&OnProtocolError);
}

void SetDisplayLossSaver(DisplayLossSaver saver)
{
    gSaver = saver;
}

std::string DisplayLossText(DisplayLoss what)
{
    return what == DisplayLoss::Window ? "The game's window was destroyed by another program"
                                       : "The display was lost";
}

bool DisplayLost()
{
    return gLost.load() != kNotLost;
}

void CheckMainWindow()
{
    const detail::Desktop& d = detail::GetDesktop();
    Display* display = d.x11Display.load();
    const unsigned long window = d.x11Window.load();
    if (!display || window == 0 || !detail::OnVideoThread()) return;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
}

void EndForLostDisplay()
{
    if (!gEnding.exchange(true))
    {
        const DisplayLoss what =
            gLost.load() == int(DisplayLoss::Window) ? DisplayLoss::Window : DisplayLoss::Display;
        std::string line = DisplayLossText(what) + ".";
        if (DisplayLossSaver saver = gSaver.load()) line = saver(what);
        WriteToStderr((line + "\n").c_str());
    }
    EndProcess(kDisplayLostStatus);
}

void ReturnOnDisplayLoss(void* xDisplay)
{
    if (xDisplay) XSetIOErrorExitHandler(static_cast<Display*>(xDisplay), &ReturnFromLoss, nullptr);
}

} // namespace platform
