#pragma once

#include "platform/fault/CrashRecord.h"

#include <cstdint>

// The fault signals of the process, turned into crash reports.
//
// The handler itself only copies the faulting thread's registers and both stack walks into a
// record set aside in advance and hands it, through a pipe, to the crash watcher: a thread
// started at install time that makes the report (the reporter) while the faulting thread
// waits. When the reporter returns, the process ends with the fault's own signal.
//
// The faulting thread may hold locks the report needs (the mixer's, the allocator's): the
// reporter says when it has done a step (CrashReportStepDone), when the report is written
// (CrashReportWritten) and when its window shows (CrashWindowShown). When the window has not
// shown within the time limit of the fault or of the last step, the process ends with the signal
// at once, keeping whatever the reporter wrote so far, and a line on stderr names the report's
// file, or says that none could be written (NoteCrashReportFile). Once the window shows, the
// faulting thread waits for as long as it stays. A close signal (platform::CloseSignalNoted) or a
// lost display (platform::DisplayLost), before the crash or during its report, ends the process
// as soon as the report is written: nothing waits for the player then.
//
// - Handled: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, and uncaught C++ exceptions
//   (a terminate hook raises SIGABRT with the code kExceptionCxx).
// - Every thread started by the program gets an alternate signal stack, so a stack overflow is
//   reported too.
// - One crash at a time: a fault on another thread while a report is made waits for the
//   process to end; a fault in the reporter (the watcher, or a thread it started) or in the
//   handler itself ends the process at once with its signal.
// - A fault signal sent by another process (kill, sigqueue) is a request for a report: landing
//   on the reporter's threads, it goes to the main thread, or is answered by the report under
//   way.
// - After fork the child has no watcher: a fault there ends the child with its signal.
namespace platform
{

// Runs on the watcher thread; the record stays valid while it runs.
using CrashReporter = void (*)(const CrashRecord& record);

// Installs the handlers (first call), reads the loaded modules' section tables and starts the
// watcher; later calls only replace the reporter. False when the watcher could not start.
bool InstallCrashHandlers(CrashReporter reporter);
// Puts back the signal actions and the terminate handler that were in place before; the
// watcher is left waiting.
void RestoreCrashHandlers();

// The report's exception code for a fault signal: its number, its si_code, the address it
// touched and the stack pointer (a memory fault within 64 KiB of it is a stack overflow).
uint32_t ExceptionCodeForSignal(int signal, int signalCode, uint64_t dataAddress, uint64_t stackPointer);

// How long the report may go without a step before its window shows.
constexpr uint32_t kCrashWindowTimeLimitMs = 10000;
// For tests: another limit, for the crashes from now on.
void SetCrashWindowTimeLimit(uint32_t milliseconds);
// For tests: when the faulting thread's time limit ends, on the real monotonic clock in
// milliseconds: the very deadline its wait obeys; 0 before a crash.
uint64_t CrashReportTimeLimitEndMs();

// From the reporter (the watcher or a thread it started), each doing nothing outside a crash
// report:
// - a step of the report is done: the time limit starts again;
void CrashReportStepDone();
// - the report is written whole (what follows is its window): a step, and the process ends
//   now when a close signal came;
void CrashReportWritten();
// - the crash window shows: the faulting thread then waits for it without a limit;
void CrashWindowShown();
// - the report's file was written (its first words), or could not be (written false): name is
//   taken as the current folder has it, and kept for the line on stderr. Allocates nothing; the
//   first note stays.
void NoteCrashReportFile(const char* name, bool written);

// From the handler of a close signal, once it has noted the close (platform::CloseSignalNoted),
// or of a lost display once noted (platform::DisplayLost); async-signal-safe. A crash report
// under way, or one to come, then ends the process with the crash's own signal once the report is
// written (at once when it is), without waiting for the crash window. Outside a crash it does
// nothing.
void CloseCrashedProcess();

// True from the moment a fault is taken up for a report; async-signal-safe.
bool CrashReportUnderWay();
// True on the reporter's threads (the watcher, and the threads it started) while a report is
// made.
bool OnCrashReportThread();
// The kernel's id of the crash watcher's thread; 0 before it runs. For tests.
uint32_t CrashWatcherThreadId();

// Faults of other threads held back while a report is being made.
int HeldCrashFaults();

// The kernel's id of the calling thread.
uint32_t CurrentThreadId();

// A text to stderr with system calls alone, whatever the state of the C library's streams;
// async-signal-safe.
void WriteToStderr(const char* text);

} // namespace platform
