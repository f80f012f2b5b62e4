// Start-up: Initialize, the command line, the main window and the display.
#include "app/KavoAppBase.h"

#include "base/CheckedConversions.h"
#include "base/PakFile.h"
#include "base/PakInterface.h"
#include "base/PathUtils.h"
#include "base/Random.h"
#include "base/StringUtils.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "media/DSoundManager.h"
#include "media/MusicInterface.h"
#include "platform/fault/CrashSignals.h"
#include "platform/files/AsciiCase.h"
#include "platform/files/Files.h"
#include "platform/system/Clock.h"
#include "platform/system/Instance.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace Kavo
{

namespace
{

// A demo file name counts as relative unless it has a drive ("C:") or starts at a root.
bool IsRelativePath(const std::string& path)
{
    // Strings shorter than two characters cannot hold a drive, so "" and "a" both count as
    // relative.
    if (path.size() < 2) return true;
    // A leading separator roots the path, so "\demos\x.dmo" is kept as it is.
    if (IsPathSeparator(path[0])) return false;
    // A ':' in second place marks a drive, so "C:x.dmo" and "C:\x.dmo" both count as absolute and
    // are not put below the data folder.
    return path[1] != ':' && !(path.size() > 2 && path[2] == '\\');
}

// The two built-in cursors, 32 x 32 monochrome masks drawn from text: '#' black, '.' white,
// ' ' transparent. Both show the same hand: pointing, or with the fingers bent to grab.
const char* const kPointingFingers[9] = {
    "           ..                   ", "          .##.                  ",
    "          .##.                  ", "          .##.                  ",
    "          .##.                  ", "          .##...                ",
    "          .##.##...             ", "          .##.##.##..           ",
    "          .##.##.##.##.         ",
};
// The six blank rows start the bent fingers lower than the pointing one, which is why this
// cursor's hot spot is given lower down when it is made.
const char* const kGrabbingFingers[9] = {
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "           .. .. ..             ", "          .##.##.##.            ",
    "          .##.##.##..           ",
};
// Rows 9 to 31 of both cursors. MakeCursor reads exactly 32 characters from every row without
// checking, so each string here and above must be 32 long.
const char* const kPalm[23] = {
    "       .. .##.##.##.##.         ", "      .##..##########.##.       ",
    "      .###.#############.       ", "       .##################.     ",
    "        .#################.     ", "        .################.      ",
    "         .###############.      ", "         .##############.       ",
    "          .#############.       ", "          .############.        ",
    "           .###########.        ", "           .###########.        ",
    "            ...........         ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ",
};

// Packs each 32-character row into 4 bytes, leftmost pixel in the top bit, giving two 128-byte
// masks (32 rows of 4 bytes). For example, the pointing cursor's second row has "  .##.  " in its
// second byte: spaces set 0xC3 in the AND mask and dots set 0x24 in the XOR mask, while '#' leaves
// both bits clear.
platform::CursorHandle MakeCursor(const char* const fingers[9], int hotX, int hotY)
{
    uint8_t andMask[128], xorMask[128];
    for (int y = 0; y < 32; ++y)
    {
        // Rows 0 to 8 come from the finger art and rows 9 to 31 from the shared palm: 9 + 23 = 32.
        const char* row = y < 9 ? fingers[y] : kPalm[y - 9];
        for (int b = 0; b < 4; ++b)
        {
            uint8_t a = 0, x = 0;
            for (int bit = 0; bit < 8; ++bit)
            {
                char c = row[b * 8 + bit];
                uint8_t mask = uint8_t(0x80 >> bit);
                if (c == ' ') a |= mask;
                if (c == '.') x |= mask;
            }
            // Row-major: row y's four bytes sit at y*4 to y*4+3.
            andMask[y * 4 + b] = a;
            xorMask[y * 4 + b] = x;
        }
    }
    return platform::CreateMaskCursor(andMask, xorMask, 32, 32, hotX, hotY);
}

// The program's icon: four pieces, 32 x 32 pixels, each colour lit along its top and left edges
// and shaded along the others.
const uint32_t* ProgramIcon()
{
    // Built once, on the first call. The vector is never changed afterwards, so the returned
    // pointer stays valid for the rest of the program.
    static const std::vector<uint32_t> icon = []
    {
        // One colour per 16 x 16 quadrant, in the order top-left, top-right, bottom-left,
        // bottom-right.
        const uint32_t colours[4] = {0xD83A3A, 0x3A8ED8, 0x3AB84A, 0xE8C23A};
        std::vector<uint32_t> pixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                int u = x % 16, v = y % 16;
                // The quadrant index is (y/16)*2 + x/16. For example, x = 20 and y = 5 give 0*2 +
                // 1 = 1, the top-right colour.
                uint32_t c = colours[(y / 16) * 2 + x / 16];
                // The border test comes first, so a pixel at u = 0, v = 1 is border, not lit. The
                // lit test comes before the shaded one, so u = 1, v = 14 is lit. OR-ing 0x404040
                // raises each channel without a carry into its neighbour. The mask after the shift
                // stops one channel's low bit falling into the next: 0x80FF01 >> 1 is 0x407F80,
                // masked to 0x407F00.
                if (u == 0 || v == 0 || u == 15 || v == 15)
                    c = 0x202020;
                else if (u == 1 || v == 1)
                    c |= 0x404040;
                else if (u == 14 || v == 14)
                    c = (c >> 1) & 0x7F7F7F;
                // The top byte is set, so every pixel is fully opaque.
                pixels[size_t(y * 32 + x)] = 0xFF000000 | c;
            }
        return pixels;
    }();
    return icon.data();
}

} // namespace

void KavoAppBase::Initialize()
{
    // Recorded before the early return, so the thread identities are known even when a shutdown is
    // already requested.
    mMainThread = std::this_thread::get_id();
    mPrimaryThreadId = platform::CurrentThreadId();
    if (mShutdown) return;

    // ExitProgram never returns, so the rest of Initialize can rely on both libraries being
    // present.
    if (!mDDrawLib || !mDSoundLib)
    {
        platform::MessageBox(GetString("APP_REQUIRES_DIRECTX",
                                       "This application requires DirectX to run.  You can get DirectX at "
                                       "https://www.microsoft.com/directx"),
                             GetString("YOU_NEED_DIRECTX", "You need DirectX"), platform::MB_ICONERROR);
        ExitProgram(0);
    }

    PreInitHook();
    ReadSettingsFromRegistry();

    // Per-user data lives in the data folder, below the company and the product.
    std::string dataFolder = RemoveTrailingSlash(platform::DataFolder());
    // Set before the demo name is made absolute and before the command line is parsed, because
    // both HandleCommandLineParam and GetLastDemoNumber build names from GetAppDataFolder.
    SetAppDataFolder(dataFolder + "/" + mCompanyName + "/" + mProductName + "/");
    if (IsRelativePath(mDemoFileName)) mDemoFileName = GetAppDataFolder() + mDemoFileName;

    // A caller that already parsed the command line has set mCmdLineParsed, so it is not parsed
    // twice.
    if (!mCmdLineParsed) ParseCommandLine();
    if (mScreensaverMode) mOnlyAllowOneCopyToRun = false;

    // The pak index is loaded after the folder change, so "main.pak" is looked up relative to the
    // program folder unless the hook handled the change itself.
    if (!ChangeDirHook(mProgramFolder)) platform::SetCurrentFolder(mProgramFolder);
    GetProcessPakInterface().LoadPakIndex("main.pak");

    mNotifyMessage = platform::RegisterWindowMessage(mProductName + "Notify");
    // Every run takes the guard, also one that allows other copies (the screensaver): a later
    // start that allows only one copy then gives way to it.
    mInstanceGuard = std::make_unique<platform::InstanceGuard>(mProductName + "Mutex");
    // When the guard is held elsewhere, HandleInstanceAlreadyRunning returns only if several
    // copies are allowed, and start-up then goes on.
    if (!mInstanceGuard->Acquire()) HandleInstanceAlreadyRunning();

    mRandSeed = platform::Clock::Get().Ticks();
    SRand(mRandSeed);

    if (mPlayingDemo)
    {
        std::string error;
        if (!ReadDemoFile(&error))
        {
            // Playback is turned off before the message and the exit.
            mPlayingDemo = false;
            Popup(error);
            ExitProgram(0);
        }
    }

    // The desktop layer; without a display the main window cannot be made and the display's
    // initialisation reports it.
    std::string videoError;
    platform::InitVideo(videoError);
    mInvisHWnd = platform::kInvisibleWindow;
    // Hot spots are in pixels of the 32 x 32 art: (11, 4) lies inside the pointing finger, and
    // (15, 10) lies on the bent fingers, which start six rows lower.
    mHandCursor = MakeCursor(kPointingFingers, 11, 4);
    mDraggingCursor = MakeCursor(kGrabbingFingers, 15, 10);

    InitHook();
    // Sized to the logical size before any window exists. InitDisplay sizes it again once the
    // display is up.
    mWidgetManager->Resize(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));

    int desktopWidth = 0, desktopHeight = 0;
    platform::GetDesktopSize(desktopWidth, desktopHeight);
    // Windowed mode is refused when the desktop is not larger than the window in both directions.
    // For example, an 800 x 600 desktop with mWidth 800 goes full screen, and mWindowedNotAllowed
    // then keeps SwitchScreenMode from going windowed later.
    if (mIsWindowed && platform::VideoAvailable() && (desktopWidth <= mWidth || desktopHeight <= mHeight))
    {
        mIsWindowed = false;
        mWindowedNotAllowed = true;
    }

    CreateMainWindow();

    // Read only after the window exists, since the demo's display mode follows its creation.
    if (mPlayingDemo) ReadDisplayModeEvent();

    if (!mSoundManager)
    {
        // A sound buffer that cannot be duplicated ends the program as any fatal failure does.
        DSoundManager::sExitHandler = [](int code) { gKavoApp->ExitProgram(code); };
        mSoundManager = new DSoundManager(mNoSoundNeeded ? platform::kNoWindow : mHWnd, mWantFMod);
    }
    // Each volume is set after its interface exists, because the setters forward a volume only to
    // an interface that is non-null.
    SetSfxVolume(mSfxVolume);
    mMusicInterface = CreateMusicInterface(mInvisHWnd);
    SetMusicVolume(mMusicVolume);

    if (mScreensaverMode) SetCursor(kCursorNone);

    InitCompletedHook();
    // Set last, after InitCompletedHook has run.
    mInitialized = true;
}

// ---------------------------------------------------------------- command line

void KavoAppBase::ParseCommandLine()
{
    // Set before splitting, so Initialize will not parse the command line again.
    mCmdLineParsed = true;
    SplitCommandLine(mCommandLine);
}

// Words end at unquoted spaces. The first '=' starts the value, and later ones stay in it. A
// closing quote also ends the word. For example, -demofile="my demo.dmo" gives the name
// "-demofile" and the value "my demo.dmo". A word with an empty name, such as "=x", is dropped.
void KavoAppBase::SplitCommandLine(const std::string& text)
{
    std::string name, value;
    bool inValue = false, quoted = false;
    auto endWord = [&]
    {
        if (!name.empty())
        {
            // The word as written is kept for the error message of an unknown parameter.
            mCommandLineWord = inValue ? name + "=" + value : name;
            HandleCommandLineParam(name, value);
            mCommandLineWord.clear();
        }
        name.clear();
        value.clear();
        inValue = false;
    };
    for (char c : text)
    {
        if (c == '"')
        {
            if (quoted) endWord();
            quoted = !quoted;
        }
        else if (c == ' ' && !quoted)
        {
            endWord();
        }
        else if (c == '=' && !inValue)
        {
            inValue = true;
        }
        else
        {
            (inValue ? value : name).push_back(c);
        }
    }
    // Handles the last word, which has no space after it, including one left inside an unclosed
    // quote.
    endWord();
}

void KavoAppBase::HandleCommandLineParam(const std::string& name, const std::string& value)
{
    // Every branch that leaves this true has the demo name made absolute at the end. An absolute
    // name is left as it is.
    bool demoNameSet = true;
    if (name == "-play")
    {
        mPlayingDemo = true;
        mRecordingDemo = false;
        demoNameSet = false;
    }
    else if (name == "-recnum")
    {
        int keep = 0;
        // A missing, unreadable or non-positive count keeps five demos.
        if (!StringToInt(value, keep) || keep < 1) keep = 5;
        int64_t last = GetLastDemoNumber(keep, true); // the next after the int range is still a name
        // With the prefix "rec" and rec7.dmo as the highest file, this records rec8.dmo.
        mDemoFileName = mDemoPrefix + std::to_string(last + 1) + ".dmo";
        mRecordingDemo = true;
        mPlayingDemo = false;
    }
    else if (name == "-playnum")
    {
        int k = 0;
        StringToInt(value, k);
        // -playnum=N plays the Nth-highest number: with files up to rec12, -playnum=3 gives k = 2
        // and rec10.dmo. A missing or non-positive N plays the highest.
        k = std::max(k, 1) - 1;
        int last = GetLastDemoNumber(k, false);
        mDemoFileName = mDemoPrefix + StrFormat("%d.dmo", last - k);
        mPlayingDemo = true;
        mRecordingDemo = false;
    }
    else if (name == "-record")
    {
        mRecordingDemo = true;
        mPlayingDemo = false;
    }
    else if (name == "-demofile")
    {
        mDemoFileName = value;
    }
    else if (name == "-crash")
    {
        // A write through a volatile null pointer, so the store cannot be dropped by the compiler.
        CrashOnPurpose();
    }
    else if (name == "-screensaver")
    {
        mScreensaverMode = true;
        demoNameSet = false;
    }
    else if (name == "-changedir")
    {
        mProgramFolder = value;
        demoNameSet = false;
    }
    else
    {
        // The parameter as written: "-x=" keeps its "=".
        std::string parameter = !mCommandLineWord.empty() ? mCommandLineWord
                                : value.empty()           ? name
                                                          : name + "=" + value;
        // An unknown parameter shows its text and ends the program.
        Popup(GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + parameter);
        ExitProgram(0);
    }
    if (demoNameSet && IsRelativePath(mDemoFileName)) mDemoFileName = GetAppDataFolder() + mDemoFileName;
}

void KavoAppBase::CrashOnPurpose()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0;
}

int KavoAppBase::GetLastDemoNumber(int keep, bool deleteOld)
{
    // The prefix is split into a folder and a file stem: "demos/rec" gives "demos" and "rec". With
    // no folder, the search uses the app data folder.
    std::string folder = GetFileDir(mDemoPrefix);
    std::string stem = mDemoPrefix.substr(folder.empty() ? 0 : folder.size() + 1);
    std::string searchFolder = folder.empty() ? GetAppDataFolder() : AddTrailingSlash(folder);
    std::vector<int> numbers;
    for (const platform::FileEntry& entry : platform::FindFiles(searchFolder + stem + "*.dmo"))
    {
        const std::string& n = entry.name;
        // The name must be longer than the stem plus ".dmo" and must start with the stem, in any
        // case. This skips "rec.dmo".
        if (n.size() <= stem.size() + 4 ||
            !platform::EqualIgnoringCase(std::string_view(n).substr(0, stem.size()), stem))
            continue;
        // The characters between the stem and the extension must all be digits: "rec12.dmo" gives
        // 12, while "rec12a.dmo" is skipped.
        std::string digits = n.substr(stem.size(), n.size() - stem.size() - 4);
        int number = 0;
        if (!digits.empty() && std::all_of(digits.begin(), digits.end(), ::isdigit) &&
            StringToInt(digits, number))
            numbers.push_back(number);
    }
    if (numbers.empty()) return 0;
    std::sort(numbers.begin(), numbers.end());
    // At most the lowest-numbered file is removed per call. With keep 5 and files 1 to 5, 5 > 4
    // removes rec1.dmo. The highest is still returned, so the new recording becomes rec6.dmo.
    if (deleteOld && int(numbers.size()) > keep - 1)
        platform::RemoveFile(searchFolder + stem + StrFormat("%d.dmo", numbers.front()));
    return numbers.back();
}

void KavoAppBase::HandleInstanceAlreadyRunning()
{
    // When several copies are allowed, this run simply goes on next to the first.
    if (!mOnlyAllowOneCopyToRun) return;
    if (mInstanceGuard) mInstanceGuard->NotifyFirst();
    ExitProgram(0);
}

// ---------------------------------------------------------------- main window and display

void KavoAppBase::CreateMainWindow()
{
    // The screen image is cleared so nothing draws to it until AttachScreenImage hands over the
    // new one.
    if (platform::MainWindowExists())
    {
        platform::DestroyMainWindow();
        mWidgetManager->mScreenImage = nullptr;
    }

    platform::WindowOptions options;
    options.title = mTitle;
    options.clientWidth = mWidth;
    options.clientHeight = mHeight;
    // Demo playback always runs windowed, whatever mIsWindowed says.
    bool fullscreen = !mPlayingDemo && !mIsWindowed;
    options.fullscreen = fullscreen;
    options.maximizable = mAllowMaximize; // maximising means full screen
    options.iconPixels = ProgramIcon();
    options.iconWidth = options.iconHeight = 32;
    if (!fullscreen)
    {
        int workX = 0, workY = 0, workW = 0, workH = 0;
        platform::GetWorkArea(workX, workY, workW, workH);
        int left = 0, top = 0, right = 0, bottom = 0;
        platform::GetWindowBorders(left, top, right, bottom);
        // The outer window size is the client area plus the borders.
        int windowW = mWidth + left + right, windowH = mHeight + top + bottom;
        options.placed = true;
        if (mPreferredX != -1)
        {
            // In 64 bits: a stored position near the end of the range must still be pulled back.
            int64_t x = std::max<int64_t>(mPreferredX, int64_t(workX) + 4);
            int64_t y = std::max<int64_t>(mPreferredY, int64_t(workY) + 4);
            // Keeps the window inside the work area with at least a 4-pixel margin. Adding left
            // and top then turns the outer position into the client position.
            if (x + windowW >= int64_t(workX) + workW - 4) x = int64_t(workX) + workW - 4 - windowW - 1;
            if (y + windowH >= int64_t(workY) + workH - 4) y = int64_t(workY) + workH - 4 - windowH - 1;
            options.x = ClampToInt(x + left);
            options.y = ClampToInt(y + top);
        }
        else
        {
            options.x = workX + (workW - windowW) / 2 + left;
            // With no stored position (-1), the window is centred across and placed 0.382 of the
            // free height down. For example, workH 1000 and windowH 600 give 152.
            options.y = workY + int(0.382 * (workH - windowH)) + top;
        }
    }
    // Differs from mIsWindowed during playback, which is windowed even when full screen is asked
    // for.
    mIsPhysWindowed = !fullscreen;
    // A new window shows the picture at once: a rest ends with the window it began in.
    SetIdleSuspended(false);
    std::string error;
    mHWnd = platform::CreateMainWindow(options, error) ? platform::kMainWindow : platform::kNoWindow;
    if (mHWnd != platform::kNoWindow) WindowProc(platform::Message{mHWnd, platform::WM_CREATE});

    // Made once and kept across window recreations, so the stored 3D choice is read only the first
    // time.
    if (!mDDInterface)
    {
        mDDInterface = new DDInterface(this);
        // A stored choice decides; without one the 3D test does.
        int is3D = 0;
        // With no stored value, mAutoTest3D is set and the display starts without 3D.
        mAutoTest3D = !RegistryReadInteger("Is3D", &is3D);
        mWant3D = !mAutoTest3D && is3D != 0;
        mDDInterface->mIs3D = mWant3D;
    }

    int result = InitDisplay();
    // A 3D test that found the hardware wanting makes a stored wish for 3D void.
    if (mDDInterface->mTestRan && !mDDInterface->mTestFailureReason.empty()) RegistryEraseValue("Is3D");

    // On the first refusal, the code switches to full screen and forbids windowed mode. A second
    // refusal shows the message and exits. The return is needed because the switch has already
    // rebuilt the window.
    if (mIsWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH)
    {
        if (mWindowedRefusedForColorDepth)
        {
            Popup(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            ExitProgram(1);
        }
        mWindowedRefusedForColorDepth = true;
        mWindowedNotAllowed = true;
        SwitchScreenModeKeep3D(false);
        return;
    }
    // A full screen that cannot be taken falls back to a window through the same recursive
    // rebuild.
    if (!mIsPhysWindowed &&
        (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL))
    {
        mFullScreenFailed = true;
        SwitchScreenModeKeep3D(true);
        return;
    }
    if (result != DDInterface::RESULT_OK)
    {
        // A 3D failure falls back to 2D, which re-initialises the display. Only a 2D failure ends
        // the program.
        if (result == DDInterface::RESULT_3D_FAIL || mDDInterface->mIs3D)
        {
            Set3DAcceleration(false, true);
            return;
        }
        ExitForDisplayFailure(result);
    }

    bool wasActive = mActive;
    // During playback the active state stays as it was. Otherwise a new window counts as active.
    mActive = mPlayingDemo ? mActive : true;
    if (mMinimized)
    {
        // Coming back from minimised undoes the automatic mute taken when focus was lost.
        if (mMuteOnLostFocus) Unmute(true);
        mMinimized = false;
        UpdateFocusState();
    }
    if (wasActive != mActive) UpdateFocusState();
    ReInitImages();
    AttachScreenImage();
    // Timer 100 fires once per frame time.
    platform::SetTimer(platform::kMainWindow, 100, uint32_t(mFrameTime));
    UpdateScreenSaverPermission();
}

int KavoAppBase::InitDisplay()
{
    PreDisplayInitHook();
    // Native image data is dropped before the display is made anew. ReInitImages in the callers
    // rebuilds it afterwards.
    DeleteNativeImageData();
    int result = mDDInterface->Init(mHWnd, mIsPhysWindowed);
    // Runs even when Init fails, so the refresh rate always follows the display interface.
    UpdateRefreshRate();
    if (result == DDInterface::RESULT_OK)
    {
        // Centres the display. For example, mWidth 800 and a display 640 wide give an offset of
        // 80.
        mScreenOffsetX = (mWidth - mDDInterface->mWidth) / 2;
        mScreenOffsetY = (mHeight - mDDInterface->mHeight) / 2;
        mScreenWidth = mDDInterface->mWidth;
        mScreenHeight = mDDInterface->mHeight;
        mWidgetManager->Resize(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));
        PostDisplayInitHook();
    }
    return result;
}

void KavoAppBase::UpdateRefreshRate()
{
    mRefreshRate = mDDInterface->mRefreshRate;
    // While recording, the mode is written so that playback can read it back after creating its
    // window.
    if (mRecordingDemo) WriteDisplayModeEvent();
}

void KavoAppBase::Set3DAcceleration(bool on, bool reinit)
{
    // The recursion ends: a failed switch to 3D calls this again with off, which either succeeds
    // or exits.
    if (mDDInterface->mIs3D == on) return;
    m3DSwitchedThisRun = true;
    mDDInterface->mIs3D = on;
    if (reinit)
    {
        int result = InitDisplay();
        if (on && result != DDInterface::RESULT_OK)
        {
            Set3DAcceleration(false, reinit);
            return;
        }
        if (!on && result != DDInterface::RESULT_OK)
        {
            ExitForDisplayFailure(result);
        }
        ReInitImages();
        AttachScreenImage();
    }
    else if (mWidgetManager)
    {
        // Without reinit only the flag changes, and the display is set up by the next InitDisplay,
        // as in SwitchScreenMode's window rebuild.
        mWidgetManager->MarkAllDirty(); // everything is drawn through the other road from now on
    }
}

void KavoAppBase::ExitForDisplayFailure(int result)
{
    Popup(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
          DDInterface::ResultName(result) + " " + mDDInterface->mErrorString);
    ExitProgram(1);
}

void KavoAppBase::RestoreDisplayMode()
{
    // The program never changes the desktop's mode itself, so there is nothing to restore.
}

void KavoAppBase::ExitProgram(int code)
{
    // The display mode is restored before the handler runs, since control does not come back.
    RestoreDisplayMode();
    sExitHandler(code);
    std::abort(); // an exit handler must not return
}

} // namespace Kavo
