/*
 * Runs the crash dialogs as a loop that waits on the host's events with a timeout, hands each
 * button event to Handle to move between states, and, once an upload is under way, polls the
 * shared transfer every 20 ms and advances the status dots every second. Handle starts each upload
 * through StartUpload, which joins the previous upload thread, resets the transfer and runs the
 * caller's upload function on a new thread. Poll turns a final transfer result into either the end
 * of the loop or the retry box. The loop ends when CrashHandler::WindowsDone is set, then closes
 * every window and joins the upload thread.
 */
#include "crash/CrashWindows.h"

#include "base/StringUtils.h"
#include "crash/CrashHandler.h"
#include "crash/HTTPTransfer.h"
#include "platform/fault/CrashSignals.h"
#include "platform/system/Clock.h"

namespace Kavo
{

namespace
{

constexpr uint32_t kPollMs = 20;
constexpr uint32_t kDotsMs = 1000;
// The details window's text box keeps 8191 characters.
constexpr size_t kMaxUserText = 8191;

// Tick counts are compared modulo 2^32, so a deadline just past a wraparound is still seen: with
// at 0xFFFFFFF0 and now 5, now - at is 21 and the deadline is due.
bool Due(uint32_t now, uint32_t at)
{
    return int32_t(now - at) >= 0;
}

} // namespace

CrashWindows::CrashWindows(CrashWindowHost& host, HTTPTransfer& transfer, std::function<void()> startUpload)
    : mHost(host), mTransfer(transfer), mStartUpload(std::move(startUpload))
{
}

CrashWindows::~CrashWindows()
{
    // A std::thread that is still joinable when destroyed ends the program, so the upload thread
    // is joined here as well as in Run.
    if (mUpload.joinable()) mUpload.join();
}

std::string CrashWindows::StatusText(int dots)
{
    std::string text = "Please Wait";
    // Only dots modulo 10 count: 13 gives three " ." after the text, and zero or a negative count
    // gives the bare text.
    for (int i = 0; i < dots % 10; ++i)
        text += " .";
    return text;
}

void CrashWindows::Run(const std::string& report, bool offerSend, bool haveApplication)
{
    CrashHandler::WindowsDone = false;
    // Send Report and Continue only go on when both hold; otherwise they do nothing.
    mCanSend = offerSend && haveApplication;
    mState = State::Error;
    mHost.ShowErrorWindow(WideToString(CrashHandler::ErrorIntroText), report, offerSend, haveApplication);
    platform::CrashWindowShown();

    platform::Clock& clock = platform::Clock::Get();
    bool timers = false;
    uint32_t nextPoll = 0, nextDots = 0;
    while (!CrashHandler::WindowsDone)
    {
        uint32_t now = clock.Ticks();
        // Before the progress window there are no deadlines, so the wait is capped at one second.
        uint32_t wait = kDotsMs;
        if (timers)
        {
            uint32_t untilPoll = Due(now, nextPoll) ? 0 : nextPoll - now;
            uint32_t untilDots = Due(now, nextDots) ? 0 : nextDots - now;
            wait = std::min(untilPoll, untilDots);
        }
        CrashWindowHost::Event event = mHost.WaitEvent(wait);
        if (event.button != CrashWindowHost::Button::None) Handle(event);
        if (CrashHandler::WindowsDone) break;

        if (!timers && mState == State::Uploading)
        {
            // The progress window's timers start with it.
            timers = true;
            nextPoll = clock.Ticks() + kPollMs;
            nextDots = clock.Ticks() + kDotsMs;
            continue;
        }
        if (!timers) continue;
        now = clock.Ticks();
        if (Due(now, nextPoll))
        {
            nextPoll = now + kPollMs;
            Poll();
        }
        if (Due(now, nextDots) && !CrashHandler::WindowsDone)
        {
            // The dots deadline advances by a fixed step, which keeps a one-second cadence, while
            // the poll deadline restarts from now so that late polls are not made up in a burst.
            nextDots += kDotsMs;
            ++CrashHandler::DotCount;
            mHost.SetStatusText(StatusText(CrashHandler::DotCount));
        }
    }
    mState = State::Done;
    mHost.CloseAll();
    // The upload thread may still be running when the user closes a window, so it is joined before
    // Run returns.
    if (mUpload.joinable()) mUpload.join();
}

void CrashWindows::Handle(const CrashWindowHost::Event& event)
{
    using Button = CrashWindowHost::Button;
    using Window = CrashWindowHost::Window;
    switch (mState)
    {
    case State::Error:
        if (event.window != Window::Error) return;
        if (event.button == Button::Accept)
        {
            // Without sending, Accept on the error window is ignored; only the other buttons end
            // the run.
            if (!mCanSend) return;
            mHost.HideWindow(Window::Error);
            mHost.ShowDetailsWindow(WideToString(CrashHandler::DetailsIntroText), mCanSend);
            mState = State::Details;
        }
        else
            CrashHandler::WindowsDone = true;
        break;
    case State::Details:
        if (event.window != Window::Details) return;
        if (event.button == Button::Accept)
        {
            if (!mCanSend) return;
            mHost.HideWindow(Window::Details);
            CrashHandler::UserText = mHost.GetUserText().substr(0, kMaxUserText);
            mHost.ShowProgressWindow(StatusText(0));
            mState = State::Uploading;
            StartUpload();
        }
        else
            CrashHandler::WindowsDone = true;
        break;
    case State::Uploading:
        // Any button on the progress window asks the transfer to stop; the state stays Uploading
        // until the next Poll sees kAborted.
        if (event.window == Window::Progress) mTransfer.Abort();
        break;
    case State::RetryBox:
        if (event.window != Window::RetryBox) return;
        if (event.button == Button::Accept)
        {
            // The retry box sits over the progress window, so that window is not shown again, and
            // the poll and dots timers keep running.
            mState = State::Uploading;
            StartUpload();
        }
        else
            CrashHandler::WindowsDone = true;
        break;
    case State::Done:
        break;
    }
}

void CrashWindows::Poll()
{
    int result = mTransfer.GetResult();
    // kIdle is also what a poll sees right after StartUpload's Reset, before the upload thread has
    // made its request.
    if (result == HTTPTransfer::kIdle || result == HTTPTransfer::kInProgress) return;
    if (result == HTTPTransfer::kFinished || result == HTTPTransfer::kAborted)
    {
        CrashHandler::WindowsDone = true;
        return;
    }
    // The failed transfer is reset so that polls made while the retry box is up see kIdle instead
    // of the same failure again.
    mTransfer.Reset();
    mState = State::RetryBox;
    mHost.ShowRetryBox(WideToString(CrashHandler::ConnectFailedText), "Connection Failed");
}

void CrashWindows::StartUpload()
{
    // Assigning to a std::thread that is still joinable ends the program, so the previous upload
    // thread must be joined first.
    if (mUpload.joinable()) mUpload.join();
    // Idle until the upload thread has handed over its request: a poll in between must not
    // take an earlier transfer's result for this one's, and an abort in between is kept for it.
    mTransfer.Reset();
    mUpload = std::thread(mStartUpload);
}

} // namespace Kavo
