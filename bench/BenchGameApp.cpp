/*
 * Sets up the game application for benchmarks. The first construction points SDL at its dummy
 * drivers and per-user data at a scratch folder. Settings live in an in-memory store. HasGameData
 * loads the archive index and looks for the manifest, then restores the working folder. RunUpdates
 * and FinishLoading drive the loop.
 */
#include "bench/BenchGameApp.h"

#include "base/PakFile.h"
#include "base/PakInterface.h"
#include "platform/files/Files.h"

#include <cstdlib>

namespace benchgame
{

namespace
{

const std::string kGameFolder = std::string(KAVO_BINARY_DIR) + "/game/";

} // namespace

BenchGameApp::BenchGameApp()
{
    // Static, so the environment is set once per process, before SDL starts. Overwrite 0 keeps
    // drivers a caller already chose.
    static bool environment = []
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("XDG_DATA_HOME", UserDataFolder().c_str(), 1);
        return true;
    }();
    (void)environment;
    mIsWindowed = true;
    mOnlyAllowOneCopyToRun = false;
    mLoadingThreadEnabled = false;
    SetRegistryStore(&mStore);
}

BenchGameApp::~BenchGameApp()
{
    Shutdown();
}

std::string BenchGameApp::UserDataFolder()
{
    return "/tmp/kavo-bench-userdata";
}

bool BenchGameApp::ChangeDirHook(const std::string&)
{
    platform::SetCurrentFolder(kGameFolder);
    return true;
}

bool BenchGameApp::HasGameData()
{
    std::string manifest;
    const std::string folder = platform::CurrentFolder();
    // The archive and manifest are looked up relative to the game folder.
    platform::SetCurrentFolder(kGameFolder);
    Kavo::GetProcessPakInterface().LoadPakIndex("main.pak");
    bool found = Kavo::PakReadWholeFile("properties\\resources.xml", manifest);
    platform::SetCurrentFolder(folder);
    return found;
}

void BenchGameApp::RunUpdates(int n)
{
    int target = mUpdateCount + n;
    // The guard caps loop steps if updates stall; with mUpdateCount 5 and n 2, the loop stops once
    // the count reaches 7.
    for (int guard = 0; mUpdateCount < target && !mShutdown && guard < 1000000; ++guard)
        UpdateAppStep(nullptr);
}

void BenchGameApp::FinishLoading()
{
    StartLoadingThread();
    // The join lets all loading finish before the hand-over updates run.
    if (mLoadingThread.joinable()) mLoadingThread.join();
    RunUpdates(2);
}

} // namespace benchgame
