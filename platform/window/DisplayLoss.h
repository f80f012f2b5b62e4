#pragma once

#include <string>

// The display going away under the program: the end of a desktop session, a server that
// crashed or was stopped. Left to the desktop library, the process ends at once on the first
// call that finds the connection broken, with nothing saved. Here, from CatchDisplayLoss on:
// - on the main thread the loss ends the session at once: the saver saves what a close saves,
//   without another call to the display, its line goes to stderr, and the process ends with
//   kDisplayLostStatus (EndForLostDisplay). The call that found the loss never returns.
// - another thread that finds it notes it and saves nothing: the main thread ends the session
//   at its next message (PeekMessage). Should it not within kDisplayLossWaitMs, that thread
//   ends the process, nothing saved, so that the program never hangs on a lost display.
// - while a crash report is made the report decides the end, as with a close signal: the
//   process ends with the fault's own signal once the whole report is written.
// - a copy of the program (a message box's) ends alone, at once, without the handlers at exit
//   (they are the program's, and may wait for threads a copy has not); so it does on a protocol
//   error, its box unanswered.
// No crash report is made: a lost display is no crash.
// The game's window destroyed by another program (a protocol error about it on the main
// connection) ends the session in the same way: the game cannot go on without it. Any other
// protocol error is told once on stderr and the program goes on.
namespace platform
{

// What ended the session.
enum class DisplayLoss
{
    Display, // the connection to the display broke
    Window,  // the main window was destroyed by another program
};

// The exit status of a session ended by a lost display.
constexpr int kDisplayLostStatus = 1;
// How long another thread that found the loss waits for the main thread's save.
constexpr unsigned kDisplayLossWaitMs = 5000;

// Saves what a close saves, without a call to the display, and returns the line that tells the
// player so (without its line end). Runs once, on the main thread.
using DisplayLossSaver = std::string (*)(DisplayLoss what);

// From now on a lost display ends the session as above, and so do protocol errors about the main
// window. The video module calls it before the desktop layer comes up (whose own error handler
// then passes errors on to this one), and the program's own connections (PrivateDesktop) when
// they open; later calls do nothing.
void CatchDisplayLoss();
// The saver of the session; null for none (the line then only says what was lost).
void SetDisplayLossSaver(DisplayLossSaver saver);
// What was lost, as the line on stderr says it, without a full stop: a saver's line goes on
// from it.
std::string DisplayLossText(DisplayLoss what);
// True once a connection to the display was found broken, or the main window destroyed, for
// good. Any thread.
bool DisplayLost();
// A round trip to the display about the main window (the one on screen), on the main thread:
// when the display or the window is gone, the session ends here as above; when both are there,
// it returns. For where a call to the display may have failed for their loss (a message box that
// could not show). Off the main thread, and without an X11 main window, it does nothing.
void CheckMainWindow();
// Main thread: the saver once, its line on stderr, and the end with kDisplayLostStatus.
[[noreturn]] void EndForLostDisplay();

// For the program's own display connections on which a crash report's threads work (the crash
// windows'): a loss found there returns to the caller during a report, so that the report goes
// on, instead of ending the process.
void ReturnOnDisplayLoss(void* xDisplay);

} // namespace platform
