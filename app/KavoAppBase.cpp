/*
 * Builds and tears down the process's application object and provides its smaller services. The
 * constructor fills the default text table, loads three libraries, stamps every timing field with
 * one tick, creates the widget and resource managers and installs the object as widget services,
 * image registry, crash target and display-loss saver. The destructor runs Shutdown, may ask the
 * hardware-acceleration questions, then frees dialogs, images and subsystems, joins the threads
 * and clears each global that still points at it. Dialogs live in a map by id and a list together;
 * every add first kills the id's old dialog. Message boxes are bracketed by BeginPopup and
 * EndPopup; screensaver mode writes to "ScrError.txt" instead.
 */
#include "app/KavoAppBase.h"

#include "app/SettingsWriteGroup.h"
#include "base/PathUtils.h"
#include "base/StringUtils.h"
#include "display/D3DInterface.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Font.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"
#include "media/MusicInterface.h"
#include "media/ResourceManager.h"
#include "media/SoundManager.h"
#include "platform/display/DirectDisplay.h"
#include "platform/files/Files.h"
#include "platform/files/Registry.h"
#include "platform/files/TextEncoding.h"
#include "platform/music/MusicChannel.h"
#include "platform/system/BrokenPipes.h"
#include "platform/system/Clock.h"
#include "platform/system/Instance.h"
#include "platform/window/DisplayLoss.h"
#include "platform/window/Messages.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Kavo
{

// Set by the constructor and cleared by the destructor only while it still points at that object;
// SaveAtLostDisplay reads it to find what to save.
KavoAppBase* gKavoApp = nullptr;
std::atomic<KavoAppBase*> gKavoAppForCrash{nullptr};

namespace
{

// The default sExitHandler: every C output stream is flushed before exit, so buffered log text is
// not lost.
[[noreturn]] void ExitProcess(int code)
{
    std::fflush(nullptr);
    std::exit(code);
}

// "ScrError.txt" is truncated at the first write of the process.
bool gErrorLogFirstWrite = true;

// Wide text as the program's narrow text: characters 0 to 255 stand for their byte (as widened
// narrow text does); others take their Windows-1252 byte, or '?' where there is none.
std::string Narrow(const std::wstring& text)
{
    // One byte per wide character, so the result is as long as the input.
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text)
    {
        // Starts as '?', so a negative wchar_t (where wchar_t is signed) keeps it.
        unsigned char byte = '?';
        if (c >= 0 && c < 256)
            byte = static_cast<unsigned char>(c);
        else if (c > 0)
            platform::UnicodeToCp1252(char32_t(c), byte);
        narrow.push_back(char(byte));
    }
    return narrow;
}

// The session whose display was lost, or whose window another program destroyed, ends with what
// its close would have saved.
std::string SaveAtLostDisplay(platform::DisplayLoss what)
{
    // The loss's own text comes first; the suffix tells whether SaveForLostDisplay wrote
    // everything.
    const std::string lost = platform::DisplayLossText(what);
    KavoAppBase* app = gKavoApp;
    if (app != nullptr && !app->SaveForLostDisplay()) return lost + "; the game could not be saved whole.";
    return lost + "; the game and its settings were saved.";
}

} // namespace

// ExitProgram calls through this pointer, so a test can swap in a handler that throws.
void (*KavoAppBase::sExitHandler)(int code) = &ExitProcess;

KavoAppBase::KavoAppBase()
{
    // Stored before anything else runs; GetString hands them back narrowed, e.g.
    // "DIALOG_BUTTON_OK" gives "OK".
    SetString("DIALOG_BUTTON_OK", L"OK");
    SetString("DIALOG_BUTTON_CANCEL", L"CANCEL");
    SetString("UPDATE_CHECK_TITLE", L"Update Check");
    SetString("UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ...");
    SetString("UP_TO_DATE_TITLE", L"Up to Date");
    SetString("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
    SetString("NEW_VERSION_TITLE", L"New Version");
    SetString("NEW_VERSION_BODY", L"There is an update available for this product.  Would you like to visit "
                                  L"the web site to download it?");

    gKavoApp = this;
    mDDrawLib = platform::LoadLibrary("ddraw.dll");
    mDSoundLib = platform::LoadLibrary("dsound.dll");
    mVersionLib = platform::LoadLibrary("version.dll");

    mProgramFolder = platform::ProgramFolder();
    mProductVersion = GetProductVersion(mProgramFolder);

    // Every stamp takes the same tick, so the first elapsed-time measures start at construction
    // and not at tick 0, which would look like a huge delay.
    uint32_t now = platform::Clock::Get().Ticks();
    mLastTimeCheck = mLastTimerTime = mLastBigDelayTime = mLastUserInputTick = now;
    mLastDrawTick = mNextDrawTick = mStartTick = now;

    // Both are deleted by the destructor, before the display interface.
    mWidgetManager = new WidgetManager(this);
    mResourceManager = new ResourceManager(this);
    WidgetAppServices::SetCurrent(this);
    ImageRegistry::Install(this);

    // Set only once the managers exist, so a crash report never finds a half-built object through
    // it.
    gKavoAppForCrash = this;
    // Ctrl+C, SIGTERM and SIGHUP close the program from here on, whatever screen it shows; a
    // lost display saves what the close would have.
    platform::CatchCloseSignals();
    platform::SetDisplayLossSaver(&SaveAtLostDisplay);
    // A write to a connection or pipe whose other end is gone fails; it never ends the program.
    platform::IgnoreBrokenPipes();
    // A desktop reached over the network presents without flipping.
    mRemoteDesktop = platform::DesktopIsRemote();
    // GetDisplaySettings passes this flag on as flipInFullScreen.
    if (mRemoteDesktop) mFlipInFullScreen = false;
}

KavoAppBase::~KavoAppBase()
{
    // Shutdown runs before the questions below, so the boxes show after the loop has stopped.
    Shutdown();

    // The hardware-acceleration questions about this run.
    if (mDDInterface)
    {
        const std::string title =
            mBoxTitlePrefix + " " +
            GetString("HARDWARE_ACCEL_CONFIRMATION", "Hardware Acceleration Confirmation");
        bool asked = false;
        // For example, 3D switched on this run with no stored "Is3D" and no recommendation: the
        // player is asked. With a stored value or a recommendation, the current state is stored
        // without asking.
        if (m3DSwitchedThisRun)
        {
            int stored = 0;
            if (RegistryReadInteger("Is3D", &stored) || Is3DAccelerationRecommended())
            {
                RegistryWriteBoolean("Is3D", mDDInterface->mIs3D);
            }
            else if (mDDInterface->mIs3D)
            {
                asked = true;
                int answer =
                    MsgBox(GetString("HARDWARE_ACCEL_SWITCHED_ON",
                                     "Hardware Acceleration was switched on during this session.\r\n"
                                     "If this resulted in slower performance, it should be switched "
                                     "off.\r\nWould you like to keep Hardware Acceleration switched on?"),
                           title, platform::MB_YESNO | platform::MB_ICONQUESTION);
                // A box a close answered stores nothing: the setting stays as it was stored.
                if (!platform::CloseSignalNoted())
                {
                    // Yes keeps 3D on and stores true; no turns mIs3D off and stores nothing.
                    mDDInterface->mIs3D = answer == platform::IDYES;
                    if (mDDInterface->mIs3D) RegistryWriteBoolean("Is3D", true);
                }
            }
        }
        // asked keeps the player to one box per close; screensaver mode never asks.
        if (!asked && mDDInterface->m3DFailedThisRun && !mScreensaverMode)
        {
            int answer =
                MsgBox(GetString("HARDWARE_ACCEL_NOT_WORKING",
                                 "Hardware Acceleration may not have been working correctly during this "
                                 "session.\r\nIf you noticed graphics problems, you may want to turn off "
                                 "Hardware Acceleration.\r\nWould you like to keep Hardware Acceleration "
                                 "switched on?"),
                       title, platform::MB_YESNO | platform::MB_ICONQUESTION);
            if (answer == platform::IDNO && !platform::CloseSignalNoted())
                RegistryWriteBoolean("Is3D", false);
        }
    }

    // The demo is written after the questions and before the dialogs and widgets go.
    if (mRecordingDemo) WriteDemoFile();

    // Dialogs are deleted at once here rather than queued, because the widget manager is deleted
    // below.
    for (Dialog* dialog : mDialogList)
    {
        mWidgetManager->RemoveWidget(dialog);
        delete dialog;
    }
    mDialogMap.clear();
    mDialogList.clear();

    // Runs while the widget manager still exists, so widgets queued by KillDialogEx are freed
    // first.
    ProcessSafeDeleteList();
    delete mFPSImage;
    delete mDemoTimeImage;
    delete mOverlayFont;
    delete mWidgetManager;
    mWidgetManager = nullptr;
    delete mResourceManager;
    mResourceManager = nullptr;

    // Shared images are freed before the display interface they may belong to.
    for (auto& entry : mSharedImageMap)
    {
        delete entry.second.image;
        entry.second.image = nullptr;
    }
    mSharedImageMap.clear();

    delete mDDInterface;
    mDDInterface = nullptr;
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;
    // The window goes only after display, music and sound are deleted.
    platform::DestroyMainWindow();

    // Polls every 20 ms until a started loading thread reports completion, then joins it; the
    // cursor thread is joined after.
    WaitForLoadingThread();
    if (mLoadingThread.joinable()) mLoadingThread.join();
    if (mCursorThread.joinable()) mCursorThread.join();
    platform::DestroyCursor(mHandCursor);
    platform::DestroyCursor(mDraggingCursor);
    mInstanceGuard.reset();

    // Each global is cleared only if it still names this object, so a newer application object
    // keeps its hooks.
    if (WidgetAppServices::Current() == this) WidgetAppServices::SetCurrent(nullptr);
    if (ImageRegistry::Get() == this) ImageRegistry::Install(nullptr);
    if (gKavoApp == this)
    {
        gKavoApp = nullptr;
        // The display-loss saver is dropped together with gKavoApp, since SaveAtLostDisplay reads
        // it.
        platform::SetDisplayLossSaver(nullptr);
    }
    if (gKavoAppForCrash == this) gKavoAppForCrash = nullptr;
    // The libraries are freed last, after every object loaded from them has been deleted.
    platform::FreeLibrary(mDDrawLib);
    platform::FreeLibrary(mDSoundLib);
    platform::FreeLibrary(mVersionLib);
}

bool KavoAppBase::SaveSessionOnce()
{
    // The first call stores its result; later calls return it without saving again, e.g. a first
    // false stays false.
    if (!mSessionSaved) mSessionSaved = SaveSession();
    return *mSessionSaved;
}

bool KavoAppBase::SaveForLostDisplay()
{
    // The group makes the settings write one rewrite of the file. End runs even when the session
    // save failed, and either failure makes the result false.
    SettingsWriteGroup group(this);
    if (mReadFromRegistry) WriteSettingsToRegistry();
    bool saved = SaveSessionOnce();
    saved = group.End() && saved;
    // The demo file is written outside the settings group.
    if (mRecordingDemo) WriteDemoFile();
    return saved;
}

void KavoAppBase::DeletingDestructor(int flags)
{
    // For example, flags 1 or 3 free the memory as well; 0 or 2 only run the destructor and leave
    // the storage to its owner.
    if (flags & 1)
        delete this;
    else
        this->~KavoAppBase();
}

// ---------------------------------------------------------------- text table

std::string KavoAppBase::GetString(const std::string& id, const std::string& defaultText)
{
    // An id never stored returns defaultText as it is; a stored one is narrowed through Narrow.
    auto it = mStringProperties.find(id);
    return it == mStringProperties.end() ? defaultText : Narrow(it->second);
}

void KavoAppBase::SetString(const std::string& id, const std::wstring& text)
{
    // A second SetString of the same id replaces the first.
    mStringProperties[id] = text;
}

// ---------------------------------------------------------------- dialog buttons

void KavoAppBase::DialogButtonPress(int dialogId, int buttonId)
{
    // For example, dialog 5's button 1000 arrives as ButtonPress(2005), button 1001 as
    // ButtonPress(3005); any other button is ignored.
    if (buttonId == 1000)
        ButtonPress(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonPress(dialogId + 3000);
}

void KavoAppBase::DialogButtonDepress(int dialogId, int buttonId)
{
    if (buttonId == 1000)
        ButtonDepress(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonDepress(dialogId + 3000);
}

// ---------------------------------------------------------------- dialogs

Dialog* KavoAppBase::NewDialog(int id, bool modal, const std::string& header, const std::string& lines,
                               const std::string& footer, int buttonMode)
{
    // Overrides may return null; DoDialog then adds nothing and returns null.
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* KavoAppBase::DoDialog(int id, bool modal, const std::string& header, const std::string& lines,
                              const std::string& footer, int buttonMode)
{
    // The id's old dialog goes first, so the map never holds two dialogs for one id.
    KillDialog(id);
    Dialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    if (dialog) AddDialogWithId(id, dialog);
    return dialog;
}

Dialog* KavoAppBase::GetDialog(int id)
{
    auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second;
}

void KavoAppBase::AddDialog(Dialog* dialog)
{
    AddDialogWithId(dialog->mId, dialog);
}

void KavoAppBase::AddDialogWithId(int id, Dialog* dialog)
{
    KillDialog(id);
    // Width 0 means not yet sized: a 640 x 480 screen gives width 320 at x 160, y 96, with the
    // height the dialog prefers for that width.
    if (dialog->mWidth == 0)
    {
        int width = mWidth / 2;
        dialog->Resize((mWidth - width) / 2, mHeight / 5, width, dialog->GetPreferredHeight(width));
    }
    // The map and the list are kept in step; KillDialogEx removes from both.
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    // A modal dialog becomes a base modal and calls the ModalOpen hook; KillDialogEx undoes both
    // when it goes.
    if (dialog->IsModal())
    {
        mWidgetManager->AddBaseModal(dialog);
        ModalOpen();
    }
}

bool KavoAppBase::KillDialogPtr(Dialog* dialog)
{
    return KillDialog(dialog->mId);
}

bool KavoAppBase::KillDialog(int id)
{
    return KillDialogEx(id, true, true);
}

bool KavoAppBase::KillDialogEx(int id, bool removeWidget, bool deleteWidget)
{
    // An unknown id returns false and changes nothing.
    auto it = mDialogMap.find(id);
    if (it == mDialogMap.end()) return false;
    Dialog* dialog = it->second;
    // A dialog still at -1 leaves with result 0.
    if (dialog->GetResult() == -1) dialog->SetResult(0);
    mDialogList.remove(dialog);
    mDialogMap.erase(it);
    // deleteWidget implies removal, so a dialog is never deleted while the widget manager still
    // holds it.
    if (removeWidget || deleteWidget) mWidgetManager->RemoveWidget(dialog);
    if (dialog->IsModal())
    {
        ModalClose();
        mWidgetManager->RemoveBaseModal(dialog);
    }
    // The deletion is queued and carried out by ProcessSafeDeleteList.
    if (deleteWidget) SafeDeleteWidget(dialog);
    return true;
}

int KavoAppBase::GetDialogCount()
{
    return int(mDialogMap.size());
}

// ---------------------------------------------------------------- message boxes

void KavoAppBase::BeginPopup()
{
    // Only a full-screen display marks a popup; GetDisplaySettings passes the flag on as
    // popupShown.
    if (!mIsPhysWindowed && mDDInterface) mPopupShown = true;
}

void KavoAppBase::EndPopup()
{
    // Frame timing is reset so the time spent in the box is not run as catch-up updates, and keys
    // are cleared so none stays down for a release the box took.
    if (!mIsPhysWindowed) mPopupShown = false;
    ResetFrameTiming();
    ClearKeysDown();
    if (mWidgetManager && mWidgetManager->mDownWidget)
    {
        // A widget pressed when the box opened is released, along with the mouse capture.
        mWidgetManager->ClearDownWidget();
        platform::SetMouseCapture(false);
    }
}

int KavoAppBase::MsgBox(const std::string& text, const std::string& title, int flags)
{
    // In screensaver mode no box shows: the text is logged and IDOK returned, so callers take the
    // answer the box would give on OK.
    if (mScreensaverMode)
    {
        WriteErrorLog(text);
        return platform::IDOK;
    }
    BeginPopup();
    int result = platform::MessageBox(text, title, unsigned(flags));
    EndPopup();
    return result;
}

int KavoAppBase::MsgBoxWide(const std::wstring& text, const std::wstring& title, int flags)
{
    // Text and title are both narrowed with Narrow before the narrow MsgBox.
    return MsgBox(Narrow(text), Narrow(title), flags);
}

void KavoAppBase::Popup(const std::string& text)
{
    if (mScreensaverMode)
    {
        WriteErrorLog(text);
        return;
    }
    const std::string title = GetString("FATAL_ERROR", "FATAL ERROR");
    // After a close signal no box shows: the text goes to stderr alone, and the program on to its
    // close.
    if (platform::CloseSignalNoted())
    {
        platform::MessageBox(text, title, platform::MB_ICONERROR);
        return;
    }
    BeginPopup();
    // During shutdown no box shows, but EndPopup still resets timing and keys.
    if (!mShutdown) platform::MessageBox(text, title, platform::MB_ICONERROR);
    EndPopup();
}

void KavoAppBase::PopupWide(const std::wstring& text)
{
    Popup(Narrow(text));
}

void KavoAppBase::WriteErrorLog(const std::string& text)
{
    // The first successful open truncates and later ones append; a failed open leaves the flag
    // set, so the next successful one still truncates.
    std::FILE* file = platform::OpenFile("ScrError.txt", gErrorLogFirstWrite ? "w" : "a+");
    if (!file) return;
    gErrorLogFirstWrite = false;
    std::tm local = platform::Clock::LocalTime(std::time(nullptr));
    char clock[16];
    // 16 bytes hold "hh:mm:ss" and its terminator; each line is the text, the local clock time and
    // the tick count.
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    std::fprintf(file, "%s %s %u\n", text.c_str(), clock, platform::Clock::Get().Ticks());
    std::fclose(file);
}

void KavoAppBase::ReportLostWriteOnce(bool& reported, const std::string& text)
{
    // The flag is set before writing, so each flag reports at most once a run.
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "%s\n", text.c_str());
    WriteErrorLog(text);
}

// ---------------------------------------------------------------- web pages

bool KavoAppBase::OpenURL(const std::string& url, bool shutdownAfter)
{
    // The same URL already being opened returns true without reopening it or changing
    // shutdownAfter.
    if (mIsOpeningURL && mOpeningURL == url) return true;
    mShutdownOnURLOpen = shutdownAfter;
    mIsOpeningURL = true;
    mOpeningURL = url;
    mOpeningURLTime = platform::Clock::Get().Ticks();
    if (platform::OpenURL(url)) return true;
    // A failed open clears the opening state through URLOpenFailed and returns false.
    URLOpenFailed(url);
    return false;
}

void KavoAppBase::URLOpenFailed(const std::string& url)
{
    (void)url;
    mIsOpeningURL = false;
}

void KavoAppBase::URLOpenSucceeded(const std::string& url)
{
    (void)url;
    mIsOpeningURL = false;
    // The shutdown asked for by OpenURL happens only once the open is known to have succeeded.
    if (mShutdownOnURLOpen) Shutdown();
}

// ---------------------------------------------------------------- other services

std::string KavoAppBase::GetProductVersion(const std::string& path)
{
    // Programs on this system carry no version block; the game sets its version itself.
    (void)path;
    // Always empty in the base, so mProductVersion stays empty unless an override returns one.
    return std::string();
}

void KavoAppBase::CrashOccurred()
{
    // Marks the crash first, so anything that checks mCrashed sees it before the window is hidden.
    mCrashed = true;
    // Not through the music interface: the crashed thread may hold the mixer's lock or the
    // music module's, and the report must not wait for either.
    platform::MusicChannel::SilenceEveryChannel();
    platform::ShowMainWindow(false);
    UpdateCursor();
}

std::string KavoAppBase::GetCrashInfoText()
{
    // Unsigned subtraction stays right across a tick wrap; for example 3725 s prints "01:02:05".
    uint32_t seconds = (platform::Clock::Get().Ticks() - mStartTick) / 1000;
    std::string text;
    text += "Product: " + mProductName + "\r\n";
    text += "Version: " + mProductVersion + "\r\n";
    text += StrFormat("Time Loaded: %02d:%02d:%02d\r\n", int(seconds / 3600), int(seconds / 60 % 60),
                      int(seconds % 60));
    // Fullscreen is reported from mIsWindowed: "No" when windowed.
    text += std::string("Fullscreen: ") + (mIsWindowed ? "No" : "Yes") + "\r\n";
    text += StrFormat("Primary ThreadId: %X\r\n", mPrimaryThreadId);
    return text;
}

double KavoAppBase::GetLoadingThreadProgress()
{
    // After the hand-over the progress is complete; before a start, or with no tasks counted, it
    // is 0, which also avoids a division by zero. For example, 3 of 4 tasks give 0.75, and min
    // caps an over-count at 1.
    if (mLoadingHandedOver) return 1.0;
    if (!mLoadingThreadStarted || mNumLoadingThreadTasks == 0) return 0.0;
    return std::min(1.0, double(mCompletedLoadingThreadTasks) / double(mNumLoadingThreadTasks));
}

void KavoAppBase::WaitForLoadingThread()
{
    while (mLoadingThreadStarted && !mLoadingThreadCompleted)
        platform::Clock::Get().Sleep(20);
    // Joined only once completed, so a thread that never started is not waited on.
    if (mLoadingThread.joinable() && mLoadingThreadCompleted) mLoadingThread.join();
}

// ---------------------------------------------------------------- widget services

Font* KavoAppBase::CreateSysFont(const std::string& face, int pointSize, bool bold)
{
    SysFont* font = new SysFont(face, pointSize, bold);
    // A null font member means the face could not be made; the object is deleted and the caller
    // gets null.
    if (!font->font)
    {
        delete font;
        return nullptr;
    }
    font->app = this;
    return font;
}

bool KavoAppBase::BeginScreenDraw(Image* screenImage)
{
    // Only display images can be locked; any other image, or a failed lock, returns false and
    // EndScreenDraw then does nothing.
    DDImage* image = dynamic_cast<DDImage*>(screenImage);
    return image && image->LockSurface();
}

void KavoAppBase::EndScreenDraw(Image* screenImage)
{
    if (DDImage* image = dynamic_cast<DDImage*>(screenImage)) image->UnlockSurface();
}

// ---------------------------------------------------------------- live images

std::unique_lock<CriticalSection> KavoAppBase::LockDisplay()
{
    // Before a display exists the returned lock holds nothing, so callers need no separate check.
    if (!mDDInterface) return std::unique_lock<CriticalSection>();
    return std::unique_lock<CriticalSection>(mDDInterface->mCritSect);
}

void KavoAppBase::AddMemoryImage(MemoryImage* image)
{
    std::unique_lock<CriticalSection> lock = LockDisplay();
    // The list is changed only under the display's lock.
    mMemoryImages.push_back(image);
}

void KavoAppBase::RemoveMemoryImage(MemoryImage* image)
{
    {
        // The lock is released before RemoveImageFromDisplay; an image not in the list is ignored.
        std::unique_lock<CriticalSection> lock = LockDisplay();
        auto it = std::find(mMemoryImages.begin(), mMemoryImages.end(), image);
        if (it != mMemoryImages.end()) mMemoryImages.erase(it);
    }
    RemoveImageFromDisplay(image);
}

void KavoAppBase::RemoveImageFromDisplay(MemoryImage* image)
{
    if (mDDInterface) mDDInterface->RemoveImageTextures(image);
}

const NativeDisplay* KavoAppBase::GetNativeDisplay()
{
    // Built once on first call and kept for the process.
    static NativeDisplay layout8888 = []
    {
        NativeDisplay d;
        d.SetLayout8888();
        return d;
    }();
    // A red mask of 0 means the display has no pixel layout yet, so the 8888 layout stands in.
    if (mDDInterface && mDDInterface->redMask != 0) return mDDInterface;
    return &layout8888;
}

bool KavoAppBase::CopyTexturesToBits(MemoryImage* image)
{
    // False without a display or without its 3D interface.
    return mDDInterface && mDDInterface->mD3DInterface &&
           mDDInterface->mD3DInterface->CopyTexturesToBits(image);
}

// ---------------------------------------------------------------- display services

DisplaySettings KavoAppBase::GetDisplaySettings()
{
    DisplaySettings s;
    // The desktop's depth where none is asked for: a 32-bit screen needs no conversion.
    s.fullScreenBits = mFullscreenBits ? mFullscreenBits
                                       : (platform::DirectDisplay::DesktopFormat().bitCount == 16 ? 16 : 32);
    s.flipInFullScreen = mFlipInFullScreen;
    s.popupShown = mPopupShown;
    s.waitForVSync = mWaitForVSync;
    s.softVSync = mSoftVSyncWait;
    s.want3D = mWant3D;
    s.autoTest3D = mAutoTest3D;
    s.minVidMemory = mMinVidMemory;
    s.recVidMemory = mRecVidMemory;
    s.playingDemo = mPlayingDemo;
    s.minimized = mMinimized;
    s.stretchToAspect = mStretchToAspect;
    s.aspectHack = mAspectHack;
    s.aspectHackNumerator = mAspectHackNumerator;
    s.aspectHackDenominator = mAspectHackDenominator;
    return s;
}

bool KavoAppBase::ReadTest3DValue(const std::string& name, uint32_t& type, std::string& data)
{
    // Without a registry key there is no store to read, so the value counts as absent.
    if (mRegKey.empty()) return false;
    std::string valueName;
    std::string key = RegistryKeyPath("Test3D\\" + name, &valueName, false);
    return GetRegistryStore()->QueryValue(key, valueName, type, data);
}

bool KavoAppBase::WriteTest3DValue(const std::string& name, uint32_t type, const std::string& data)
{
    // A demo that plays leaves the settings as they are.
    if (mRegKey.empty() || (mPlayingDemo && !mRecordingDemo)) return false;
    std::string valueName;
    std::string key = RegistryKeyPath("Test3D\\" + name, &valueName, false);
    platform::RegistryStore* store = GetRegistryStore();
    SettingsWriteGroup group(this); // a new key and its first value are one change to the file
    // A missing key is created first; SetValue runs only if the key exists or was made, and End
    // still closes the group when either step fails.
    bool ok = (store->KeyExists(key) || store->CreateKey(key)) && store->SetValue(key, valueName, type, data);
    return group.End() && ok;
}

} // namespace Kavo
