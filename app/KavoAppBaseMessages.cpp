// The window procedure and the deferred message queue, focus, the cursor and the clipboard.
#include "app/KavoAppBase.h"

#include "base/PerfProfiler.h"
#include "base/StringUtils.h"
#include "display/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "media/SoundManager.h"
#include "platform/files/Files.h"
#include "platform/sound/SoundFilePlayer.h"
#include "platform/system/Clock.h"
#include "platform/system/DebugOutput.h"
#include "widgets/WidgetManager.h"

namespace Kavo
{

using namespace platform;

namespace
{

// The desktop's "Menu Command" sound that Ctrl+Alt+D plays, beside the program.
constexpr const char* kMenuCommandSound = "sounds/menu_command.wav";

// The widgets' click count of a mouse button message (1 left, 2 left double click, -1 right,
// -2 right double click, 3 middle), and whether it presses the button or releases it; 0 for any
// other message.
int MouseClicks(uint32_t message, bool& down)
{
    // Press messages are matched first with down left true; any message that falls through to the
    // release switch leaves down false, including the non-mouse ones that return 0.
    down = true;
    switch (message)
    {
    case WM_LBUTTONDOWN:
        return 1;
    case WM_LBUTTONDBLCLK:
        return 2;
    case WM_RBUTTONDOWN:
        return -1;
    case WM_RBUTTONDBLCLK:
        return -2;
    case WM_MBUTTONDOWN:
        return 3;
    default:
        break;
    }
    down = false;
    switch (message)
    {
    case WM_LBUTTONUP:
        return 1;
    case WM_RBUTTONUP:
        return -1;
    case WM_MBUTTONUP:
        return 3;
    default:
        return 0;
    }
}

// What the desktop's own window procedure does with a message the application leaves to it:
// nothing on this desktop. Where a desktop gives the window a menu of its own, an Alt+character
// would open it (Alt+Space) or beep for want of a menu entry; here the window manager keeps its
// menu and its keys to itself, before they reach the window. (Alt+F4's close is posted where the
// key is queued.)
int64_t DefaultHandling(const Message&)
{
    return 0;
}

} // namespace

int64_t KavoAppBase::WindowProc(const Message& m)
{
    // The screen-saver filter sees every message before the normal handling, and a message it
    // claims returns its result without being queued.
    if (mScreensaverMode)
    {
        int64_t result = 0;
        if (mScreenSaverFilter.Filter(this, m, &result)) return result;
    }
    // Cases that return here are handled at once and never queued. The cases that break, and mouse
    // messages in the move to middle-double-click range, go on to the deferred queue below.
    switch (m.message)
    {
    case WM_DESTROY:
        DebugOutput(StrFormat("DESTROYED HWND: %d\r\n", int(m.window)));
        return 0;
    case WM_ENABLE:
        mIsDisabled = m.wParam == 0;
        return 0;
    case WM_PAINT:
        if (mInitialized && !mCrashed && mInMainLoop) Redraw(nullptr);
        return 0;
    case WM_QUERYOPEN:
        // A zero result refuses the restore, so a minimized window stays minimized while the
        // application is disabled.
        return AppCanRestore() ? 1 : 0;
    case WM_ENDSESSION:
        Shutdown();
        return 0;
    case WM_SETCURSOR:
        // Returning 1 marks the message as handled, so the cursor chosen by UpdateCursor is left
        // in place.
        if (!mCrashed) UpdateCursor();
        return 1;
    case WM_NCLBUTTONDOWN:
        ResetFrameTiming();
        return 0;
    case WM_SYSCHAR:
        // An Alt+character the application uses is consumed; any other goes on to default
        // handling. Neither is typed into a widget.
        if (IsAltKeyUsed(m.wParam)) return 0;
        return DefaultHandling(m);
    case WM_SYSCOMMAND:
        if (m.wParam == SC_MONITORPOWER)
        {
            mMonitorPowerNoted = true;
            mMonitorPowerTick = Clock::Get().Ticks();
        }
        return 0;
    case WM_ACTIVATEAPP:
        // The active flag changes at once rather than on replay, but only for the main window and
        // not during demo playback, where the demo supplies activation. The message still falls
        // through to be queued.
        if (m.window == mHWnd && !mPlayingDemo) mActive = m.wParam != 0;
        break;
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_TIMER:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_MOUSEWHEEL:
        break;
    default:
        if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK) break;
        if (m.message == mNotifyMessage && mNotifyMessage != 0)
        {
            HandleNotifyMessage(m.wParam, m.lParam);
            return 0;
        }
        return DefaultHandling(m);
    }

    // Queued messages.
    bool keyDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    bool keyUp = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
    if (keyDown || keyUp)
    {
        // Ctrl and Alt state is tracked here, before the queue, so KeyDownHook sees the modifiers
        // as of this key. A hook that returns true swallows the press entirely: it is neither
        // queued nor recorded.
        if (m.wParam == uint64_t(VK_CONTROL)) mCtrlDown = keyDown;
        if (m.wParam == uint64_t(VK_MENU)) mAltDown = keyDown;
        if (keyDown && KeyDownHook(int(m.wParam), mCtrlDown, mAltDown)) return 0;
    }
    if (mPlayingDemo && m.message == WM_KEYDOWN) DebugKeyDown(int(m.wParam));
    if (mPlayingDemo && m.message == WM_CHAR) DemoPlaybackKey(char(uint8_t(m.wParam)));

    // The queue is coalesced against its tail. Once a WM_CLOSE is last, nothing more is queued
    // until it is processed. A timer directly after a timer is dropped, so a backlog of ticks
    // replays as one.
    bool queue = true;
    if (!mDeferredMessages.empty())
    {
        uint32_t last = mDeferredMessages.back().message;
        if (last == WM_CLOSE) queue = false;
        if (m.message == WM_TIMER && last == WM_TIMER) queue = false;
    }
    // Only one colour or display change is pending at a time, wherever it sits in the queue,
    // because replaying either one refreshes all widgets in the same way.
    if (queue && (m.message == WM_SYSCOLORCHANGE || m.message == WM_DISPLAYCHANGE))
    {
        for (const DeferredMessage& d : mDeferredMessages)
            if (d.message == WM_SYSCOLORCHANGE || d.message == WM_DISPLAYCHANGE) queue = false;
    }
    if (queue)
    {
        mDeferredMessages.push_back(
            DeferredMessage{m.window, m.message, m.wParam, m.lParam, m.time, m.x, m.y});
    }

    // The physical minimized state is set at once from the live message, whereas mMinimized
    // changes only when the queued WM_SIZE is replayed.
    if (m.message == WM_SIZE) mPhysMinimized = m.wParam == SIZE_MINIMIZED;
    if (m.message == WM_SYSKEYDOWN && m.wParam == uint64_t(VK_F4))
    {
        // Alt+F4 closes the window, as the desktop's default handling of it does.
        PostMessage(mHWnd, WM_CLOSE);
    }
    // The close request is reported even when a WM_CLOSE was already pending and this one was not
    // queued.
    if (m.message == WM_CLOSE) CloseRequestAsked();
    return 0;
}

bool KavoAppBase::IsAltKeyUsed(uint64_t wParam)
{
    // Letters are folded to lower case first, so Alt+R and Alt+r both count. The only characters
    // consumed are code 13 and r.
    int c = int(wParam);
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    return c == 13 || c == 'r';
}

bool KavoAppBase::AppCanRestore()
{
    return !mIsDisabled;
}

void KavoAppBase::RecordDeferredMessage(const DeferredMessage& d)
{
    // Each recorded event is stamped with mUpdateCount, so playback can deliver it on the same
    // update. Key codes are cut to their low 8 bits.
    uint32_t msg = d.message;
    if (msg == WM_ACTIVATEAPP && d.window == mHWnd)
    {
        mDemo.WriteLongEvent(mUpdateCount, DemoStream::kActivate);
        mDemo.mBuffer.WriteNumBits(d.wParam != 0 ? 1 : 0, 1);
    }
    else if (msg == WM_SIZE)
    {
        mDemo.WriteLongEvent(mUpdateCount, DemoStream::kSize);
        mDemo.mBuffer.WriteBoolean(d.wParam == SIZE_MINIMIZED);
    }
    else if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN)
    {
        mDemo.WriteLongEvent(mUpdateCount, DemoStream::kKeyDown);
        mDemo.mBuffer.WriteNumBits(int(d.wParam & 0xFF), 8);
    }
    else if (msg == WM_KEYUP || msg == WM_SYSKEYUP)
    {
        mDemo.WriteLongEvent(mUpdateCount, DemoStream::kKeyUp);
        mDemo.mBuffer.WriteNumBits(int(d.wParam & 0xFF), 8);
    }
    else if (msg == WM_CHAR)
    {
        mDemo.WriteLongEvent(mUpdateCount, DemoStream::kChar);
        // A single 0 bit goes ahead of the 8-bit character code.
        mDemo.mBuffer.WriteNumBits(0, 1);
        mDemo.mBuffer.WriteNumBits(int(d.wParam & 0xFF), 8);
    }
    else if (msg == WM_CLOSE && (d.window == mHWnd || d.window == mInvisHWnd))
    {
        mDemo.WriteLongEvent(mUpdateCount, DemoStream::kClose);
    }
    else if (msg == WM_MOUSEWHEEL)
    {
        mDemo.WriteLongEvent(mUpdateCount, DemoStream::kWheel);
        // The wheel delta is stored in notches, as in a delta of 240 divided by WHEEL_DELTA giving
        // 2, in 8 bits.
        mDemo.mBuffer.WriteNumBits(HighWord(int64_t(d.wParam)) / WHEEL_DELTA, 8);
    }
    else if (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONUP)
    {
        // Positions are remapped before the delta is taken, so the stored track matches what
        // widgets saw. A move of under 32 in both axes, such as dx 5 and dy -3, goes as a short
        // 6-bit pair. A jump such as dx 40 is stored as absolute 12-bit x and y.
        int x = LowWord(d.lParam), y = HighWord(d.lParam);
        mWidgetManager->RemapMouse(x, y);
        int dx = x - mDemoMouseX, dy = y - mDemoMouseY;
        if (dx > -32 && dx < 32 && dy > -32 && dy < 32)
        {
            if (dx != 0 || dy != 0)
            {
                mDemo.WriteShortEvent(mUpdateCount, DemoStream::kShortMouseMove);
                mDemo.mBuffer.WriteNumBits(dx, 6);
                mDemo.mBuffer.WriteNumBits(dy, 6);
            }
        }
        else
        {
            mDemo.WriteLongEvent(mUpdateCount, DemoStream::kMouseAbsolute);
            mDemo.mBuffer.WriteNumBits(x, 12);
            mDemo.mBuffer.WriteNumBits(y, 12);
        }
        // The last position is updated in either case, so the next delta is measured from here.
        mDemoMouseX = x;
        mDemoMouseY = y;
        bool down = true;
        // Buttons follow their move or position event in the stream, as one bit for press or
        // release and a click count from -2 to 3 in 3 bits.
        int clicks = MouseClicks(msg, down);
        if (clicks != 0)
        {
            mDemo.WriteShortEvent(mUpdateCount, DemoStream::kShortMouseButton);
            mDemo.mBuffer.WriteNumBits(down ? 1 : 0, 1);
            mDemo.mBuffer.WriteNumBits(clicks, 3);
        }
    }
}

void KavoAppBase::NoteUserInput()
{
    // Two clocks are kept: mLastUserInputTick copies the last timer replay's time, and
    // mLastInputSeenTick reads the clock now.
    mLastUserInputTick = mLastTimerTime;
    mLastInputSeenTick = Clock::Get().Ticks();
}

bool KavoAppBase::ProcessDeferredMessages()
{
    // Only one message is taken per call, and the return value tells the caller whether more are
    // waiting, so a loop drains the queue. Recording happens before replay, so the stream holds
    // the event even if replay shuts the application down.
    if (mDeferredMessages.empty()) return false;
    DeferredMessage d = mDeferredMessages.front();
    mDeferredMessages.pop_front();

    if (mRecordingDemo && !mShutdown) RecordDeferredMessage(d);
    // A demo being played supplies the input itself.
    if (!mPlayingDemo) ReplayLive(d);
    // A close on either the main or the invisible window ends the run, whether the demo is playing
    // or not.
    if (d.message == WM_CLOSE && (d.window == mHWnd || d.window == mInvisHWnd))
    {
        mCloseRequest = true;
        mDemoCloseHandled = true;
        Shutdown();
    }
    return !mDeferredMessages.empty();
}

void KavoAppBase::ReplayLive(const DeferredMessage& d)
{
    const uint32_t msg = d.message;
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN)
    {
        ReplayKeyDown(d);
    }
    else if (msg == WM_KEYUP || msg == WM_SYSKEYUP)
    {
        NoteUserInput();
        mWidgetManager->KeyUp(int(d.wParam));
    }
    else if (msg == WM_CHAR)
    {
        NoteUserInput();
        mWidgetManager->KeyChar(char(uint8_t(d.wParam)));
    }
    else if (msg == WM_MOVE)
    {
        if (d.window == mHWnd) NoteWindowMoved();
    }
    else if (msg == WM_SIZE)
    {
        if (d.window == mHWnd && !mShutdown) ReplayWindowSize(d);
    }
    else if (msg == WM_SYSCOLORCHANGE || msg == WM_DISPLAYCHANGE)
    {
        mWidgetManager->SysColorChangedAll();
        mWidgetManager->MarkAllDirty();
    }
    else if (msg == WM_ACTIVATEAPP)
    {
        if (d.window == mHWnd && !mCrashed && !mShutdown) ReplayActivation();
    }
    else if (msg == WM_TIMER)
    {
        if (mInMainLoop && !mCrashed) ReplayTimer();
    }
    else if (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK)
    {
        if (!mCrashed) ReplayMouse(d);
    }
    else if (msg == WM_MOUSEWHEEL)
    {
        mWidgetManager->MouseWheel(HighWord(int64_t(d.wParam)) / WHEEL_DELTA);
    }
}

void KavoAppBase::ReplayKeyDown(const DeferredMessage& d)
{
    NoteUserInput();
    int key = int(d.wParam);
    // Alt+Enter switches between a window and full screen where a window is possible; otherwise
    // it is a key like any other. Only a press switches: keys held down (or whose key-up went
    // astray) repeat, and would switch back and forth. The repeats of a held Alt+Enter are part
    // of its one press and go nowhere else.
    bool repeated = (d.lParam & (int64_t(1) << 30)) != 0;
    // Alt+Enter arrives as a system key press. The toggle is refused when windowed mode is not
    // allowed, or was refused for the colour depth, and then the key goes on like any other.
    if (key == VK_RETURN && d.message == WM_SYSKEYDOWN && !mWindowedNotAllowed &&
        !mWindowedRefusedForColorDepth)
    {
        if (!repeated)
        {
            // A change that waits for the loading's hand-over is where the next one starts from.
            SwitchScreenModeKeep3D(
                !(mScreenModeAfterLoading ? mScreenModeAfterLoading->windowed : mIsWindowed));
            // Keys held across a mode switch may never get their key-up, so all key state, Ctrl
            // and Alt included, is cleared.
            ClearKeysDown();
        }
        return;
    }
    // The test reads the widget manager's key table, which records Ctrl and Alt only once their
    // own presses have been replayed. The D itself still goes on to DebugKeyDown and KeyDown.
    if (key == 'D' && mWidgetManager->mKeyDown[VK_CONTROL] && mWidgetManager->mKeyDown[VK_MENU])
    {
        platform::SoundFilePlayer::PlayAsync(platform::ProgramFolder() + kMenuCommandSound);
        mDebugKeysEnabled = !mDebugKeysEnabled;
    }
    // A debug key that DebugKeyDown handles never reaches the widgets; keys it rejects, and every
    // key while debug keys are off, go to KeyDown.
    if (!(mDebugKeysEnabled && DebugKeyDown(key))) mWidgetManager->KeyDown(key);
}

void KavoAppBase::NoteWindowMoved()
{
    int x = 0, y = 0;
    // The preferred position is kept only for a real window that is not minimized and whose
    // position could be read. It subtracts the borders, so a reported position of 108,131 with
    // borders of 8 and 31 stores 100,100.
    if (!mIsPhysWindowed || mPhysMinimized || !GetMainWindowPosition(x, y)) return;
    int left = 0, top = 0, right = 0, bottom = 0;
    GetWindowBorders(left, top, right, bottom);
    mPreferredX = x - left;
    mPreferredY = y - top;
}

void KavoAppBase::ReplayWindowSize(const DeferredMessage& d)
{
    bool minimized = d.wParam == SIZE_MINIMIZED;
    // Muting and the full redraw on restore happen only when the minimized state really changes,
    // so repeated WM_SIZE messages do nothing more.
    if (minimized != mMinimized)
    {
        mMinimized = minimized;
        if (minimized)
        {
            if (mMuteOnLostFocus) Mute(true);
        }
        else
        {
            if (mMuteOnLostFocus) Unmute(true);
            mWidgetManager->MarkAllDirty();
        }
    }
    // The focus state is checked on every size message, since focus depends on mMinimized.
    UpdateFocusState();
    // A maximize makes the same mode call that Alt+Enter makes, here with the windowed state
    // false.
    if (d.wParam == SIZE_MAXIMIZED) SwitchScreenModeKeep3D(false);
}

void KavoAppBase::ReplayActivation()
{
    UpdateFocusState();
    if (mActive && !mIsPhysWindowed) mWidgetManager->MarkAllDirty();
    // While a URL is being opened, losing activation is taken as the sign that the open worked.
    if (mIsOpeningURL && !mActive) URLOpenSucceeded(mOpeningURL);
}

void KavoAppBase::ReplayTimer()
{
    uint32_t now = Clock::Get().Ticks();
    // A gap of over 500 ticks between timer replays counts as a big delay, and URL verdicts wait
    // until 5000 ticks have passed since the last one. After 9000 ticks, an inactive application
    // reports success and an active one waits. After 13000 ticks, an active one reports failure.
    if (now - mLastTimerTime > 500) mLastBigDelayTime = now;
    mLastTimerTime = now;
    if (mIsOpeningURL && now - mLastBigDelayTime > 5000)
    {
        if (now - mOpeningURLTime > 8000 && !mActive)
            URLOpenSucceeded(mOpeningURL);
        else if (now - mOpeningURLTime > 12000 && mActive)
            URLOpenFailed(mOpeningURL);
    }
    // Leaving the window produces no mouse message, so each timer replay polls for it.
    CheckMouseInWindow();
}

void KavoAppBase::ReplayMouse(const DeferredMessage& d)
{
    int x = LowWord(d.lParam), y = HighWord(d.lParam);
    mWidgetManager->RemapMouse(x, y);
    NoteUserInput();
    // A demo records no move for a message at the last position, so none is made live either: a
    // drag to where the mouse already is would otherwise reach the widgets only in the recorded
    // run.
    if (x != mWidgetManager->mLastMouseX || y != mWidgetManager->mLastMouseY)
        mWidgetManager->MousePosition(x, y);
    // The first mouse message after a leave counts as an enter. It is recorded so playback sees
    // the same sequence.
    if (!mMouseIn)
    {
        if (mRecordingDemo) mDemo.WriteLongEvent(mUpdateCount, DemoStream::kMouseEnter);
        mMouseIn = true;
        UpdateCursor();
    }
    bool down = true;
    int clicks = MouseClicks(d.message, down);
    if (clicks != 0 && down)
    {
        // Capture is taken on each press and released only when no buttons remain pressed, so a
        // drag that leaves the window still gets its release.
        SetMouseCapture(true);
        mWidgetManager->MouseDown(x, y, clicks);
    }
    else if (clicks != 0)
    {
        mWidgetManager->MouseUp(x, y, clicks);
        if (mWidgetManager->mPressedButtons == 0) SetMouseCapture(false);
    }
}

bool KavoAppBase::SendLiveInput(WidgetManager& manager, const Message& m)
{
    // Delivers input straight to the given manager, with no queue, recording, focus bookkeeping or
    // capture. Returns false for any message that is not key, character, wheel or mouse input.
    switch (m.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        manager.KeyDown(int(m.wParam));
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        manager.KeyUp(int(m.wParam));
        return true;
    case WM_CHAR:
        manager.KeyChar(char(uint8_t(m.wParam)));
        return true;
    case WM_MOUSEWHEEL:
        manager.MouseWheel(HighWord(int64_t(m.wParam)) / WHEEL_DELTA);
        return true;
    default:
        break;
    }
    if (m.message < WM_MOUSEMOVE || m.message > WM_MBUTTONDBLCLK) return false;
    int x = LowWord(m.lParam), y = HighWord(m.lParam);
    manager.RemapMouse(x, y);
    manager.MousePosition(x, y);
    bool down = true;
    int clicks = MouseClicks(m.message, down);
    if (clicks != 0 && down)
        manager.MouseDown(x, y, clicks);
    else if (clicks != 0)
        manager.MouseUp(x, y, clicks);
    return true;
}

void KavoAppBase::CheckMouseInWindow()
{
    int x = 0, y = 0;
    // The mouse counts as inside only when its last position could be read and lies within mWidth
    // by mHeight. Nothing is done unless that answer differs from mMouseIn.
    bool inside = LastMousePosition(x, y) && x >= 0 && y >= 0 && x < mWidth && y < mHeight;
    if (inside == mMouseIn) return;
    if (mRecordingDemo)
        mDemo.WriteLongEvent(mUpdateCount, inside ? DemoStream::kMouseEnter : DemoStream::kMouseLeave);
    if (!inside)
    {
        // Only a leave is reported to the widgets, with the remapped position; an enter is left to
        // the next mouse message.
        mWidgetManager->RemapMouse(x, y);
        mWidgetManager->MouseExit(x, y);
    }
    mMouseIn = inside;
    UpdateCursor();
}

void KavoAppBase::UpdateScreenSaverPermission()
{
    // A screen saver never makes way for the desktop's own.
    AllowScreenSaver(mLoadingHandedOver && mIsPhysWindowed && !mScreensaverMode);
}

void KavoAppBase::UpdateFocusState()
{
    // Focus needs both activation and a window that is not minimized. Callers may invoke this
    // freely, since only a change acts.
    bool hasFocus = mActive && !mMinimized;
    if (hasFocus == mHasFocus) return;
    mHasFocus = hasFocus;
    if (hasFocus)
    {
        if (mMuteOnLostFocus) Unmute(true);
        mWidgetManager->GotAppFocus();
        GotFocus();
    }
    else
    {
        // Losing focus drops mouse capture, and clears a pressed widget while buttons are held, so
        // no drag survives a switch away.
        if (mMuteOnLostFocus) Mute(true);
        mWidgetManager->LostAppFocus();
        LostFocus();
        SetMouseCapture(false);
        if (mWidgetManager->mDownWidget && mWidgetManager->mHeldButtons) mWidgetManager->ClearDownWidget();
    }
}

void KavoAppBase::ClearKeysDown()
{
    // The key table is cleared only when a widget manager exists; the modifier flags are reset
    // regardless.
    if (mWidgetManager)
        for (uint8_t& key : mWidgetManager->mKeyDown)
            key = 0;
    mCtrlDown = false;
    mAltDown = false;
}

void KavoAppBase::HandleNotifyMessage(uint64_t wParam, int64_t lParam)
{
    (void)lParam;
    // Only a wParam of 0 acts, raising the main window; lParam and other values are ignored.
    if (wParam == 0) RaiseMainWindow();
}

bool KavoAppBase::DebugKeyDown(int key)
{
    bool shift = mWidgetManager->mKeyDown[VK_SHIFT] != 0;
    switch (key)
    {
    case VK_F2:
    {
        PerfProfiler& profiler = PerfProfiler::Global();
        // Frame timing is reset at both ends, so neither the profiler's start nor the time spent
        // in the modal results box counts as a slow frame.
        ResetFrameTiming();
        if (profiler.IsRunning())
        {
            profiler.Stop();
            MsgBox(profiler.Report(), "Perf Results", MB_OK);
            ResetFrameTiming();
        }
        else
        {
            profiler.Start();
        }
        return true;
    }
    case VK_F3:
        // Shift+F3 always turns the overlay on and alternates between FPS and mouse-position
        // modes. Plain F3 toggles the overlay. Either way, turning it on restarts the FPS count.
        if (shift)
        {
            mShowFPS = true;
            mShowFPSMode = mShowFPSMode == kOverlayFps ? kOverlayMousePosition : kOverlayFps;
        }
        else
        {
            mShowFPS = !mShowFPS;
        }
        if (mShowFPS)
        {
            mFPSCount = 0;
            mFPSTime = 0;
            mFPSRestart = true;
        }
        return true;
    case VK_F8:
        if (shift)
        {
            Set3DAcceleration(!Is3DAccelerated(), true);
            MsgBox(StrFormat("3D-Mode: %s", Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch", MB_OK);
        }
        else
        {
            const char* support = Is3DAccelerationRecommended() ? "Recommended"
                                  : Is3DAccelerationSupported() ? "Supported"
                                                                : "Unsupported";
            std::string text = StrFormat("3D-Mode is %s (3D is %s on this system)\r\n\r\n",
                                         Is3DAccelerated() ? "On" : "Off", support);
            text += StrFormat("Num Images: %d\r\n", int(mMemoryImages.size()));
            text += StrFormat("Num Sounds: %d\r\n", mSoundManager ? mSoundManager->GetNumSounds() : 0);
            text += StrFormat("Video Memory: %s/%s KB\r\n", "0", "0");
            text += StrFormat("Texture Memory: %s KB\r\n", "0");
            for (const char* format : {"A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8"})
                text += StrFormat("%s: %d - %s KB\r\n", format, 0, "0");
            MsgBox(text, "Video Stats", MB_OK);
        }
        return true;
    // F10 is consumed so the key reaches no widget.
    case VK_F10:
        return true;
    case VK_F11:
        if (shift)
            DumpImageList();
        else
            TakeScreenshot();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- cursor

void KavoAppBase::UpdateCursor()
{
    // Without a display interface the cursor is left untouched.
    if (!mDDInterface) return;
    // While crashed, or with the mouse outside the window, the desktop arrow is shown and any
    // drawn cursor image stays as it was.
    if (mCrashed || !mMouseIn)
    {
        platform::SetCursor(GetSystemCursor(SystemCursor::Arrow));
        mSysCursor = true;
        return;
    }
    // A cursor number outside 0 to kCursorCount-1 has no image and falls through to the system
    // cursor table.
    MemoryImage* image = (mCursorNum >= 0 && mCursorNum < kCursorCount) ? mCursorImages[mCursorNum] : nullptr;
    const bool playing = mPlayingDemo && !mPlaybackDialogShown;
    // A drawn image is used during demo playback, when custom cursors are enabled, or for the
    // software cursor. Playback also shows the system No cursor, while otherwise the system cursor
    // is hidden.
    if (image && (playing || mCustomCursorsEnabled || mCursorNum == kCursorSoftware))
    {
        // mForceDraw is set whenever the display interface reports that the drawn cursor changed,
        // so the next frame shows it.
        if (mDDInterface->SetCursorImage(image)) mForceDraw = true;
        platform::SetCursor(playing ? GetSystemCursor(SystemCursor::No) : nullptr);
        mSysCursor = playing;
        return;
    }
    CursorHandle cursor = nullptr;
    // An override cursor takes precedence over the numbered choice.
    if (mOverrideCursor)
    {
        cursor = mOverrideCursor;
    }
    else
    {
        switch (mCursorNum)
        {
        case kCursorHand:
            cursor = mHandCursor;
            break;
        case kCursorDrag:
            cursor = mDraggingCursor;
            break;
        case kCursorIBeam:
            cursor = GetSystemCursor(SystemCursor::IBeam);
            break;
        case kCursorNo:
            cursor = GetSystemCursor(SystemCursor::No);
            break;
        case kCursorSizeAll:
            cursor = GetSystemCursor(SystemCursor::SizeAll);
            break;
        case kCursorSizeNESW:
            cursor = GetSystemCursor(SystemCursor::SizeNESW);
            break;
        case kCursorSizeNS:
            cursor = GetSystemCursor(SystemCursor::SizeNS);
            break;
        case kCursorSizeNWSE:
            cursor = GetSystemCursor(SystemCursor::SizeNWSE);
            break;
        case kCursorSizeWE:
            cursor = GetSystemCursor(SystemCursor::SizeWE);
            break;
        case kCursorWait:
            cursor = GetSystemCursor(SystemCursor::Wait);
            break;
        case kCursorNone:
        case kCursorSoftware:
            cursor = nullptr;
            break;
        default:
            cursor = GetSystemCursor(SystemCursor::Arrow);
            break;
        }
    }
    platform::SetCursor(cursor);
    // Any drawn image is cleared here, and mSysCursor ends false for kCursorNone and
    // kCursorSoftware, which show no cursor at all.
    if (mDDInterface->SetCursorImage(nullptr)) mForceDraw = true;
    mSysCursor = cursor != nullptr;
}

void KavoAppBase::SetCursor(int number)
{
    // The number is stored unchecked; UpdateCursor handles out-of-range values.
    mCursorNum = number;
    UpdateCursor();
}

void KavoAppBase::EnableCustomCursors(bool on)
{
    mCustomCursorsEnabled = on;
    UpdateCursor();
}

// ---------------------------------------------------------------- clipboard

void KavoAppBase::CopyToClipboard(const std::string& text)
{
    // During playback without the dialog the desktop clipboard is left alone, so a replayed copy
    // does not overwrite what the user copied.
    if (mPlayingDemo && !mPlaybackDialogShown) return;
    platform::SetClipboardText(text);
}

std::string KavoAppBase::GetClipboard()
{
    std::string text;
    // A playback dialog pastes from the desktop, and the demo's records are left alone.
    if (mPlaybackDialogShown)
    {
        platform::GetClipboardText(text);
        return text;
    }
    // During playback the desktop clipboard is not read. The empty string is handed to
    // DemoSyncString, which gets it by reference.
    if (!mPlayingDemo) platform::GetClipboardText(text);
    // A demo carries strings of at most 32,767 bytes; longer text is kept whole when no demo
    // is recorded or played, and cut to what a recording can carry otherwise.
    if (mRecordingDemo || mPlayingDemo)
    {
        // A 40,000-byte paste while recording is cut to its first 32,767 bytes before it is
        // synchronized with the demo.
        if (text.size() > 32767) text.resize(32767);
        DemoSyncString(text);
    }
    return text;
}

} // namespace Kavo
