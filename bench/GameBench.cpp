// The game application with the game's own data (the program's folder: main.pak and the loose
// files beside it), headless: how long it takes to show the title screen, how long the "Game"
// group takes to load, and how much memory the program holds while a level is played.
#include "base/StringTable.h"
#include "bench/BenchGameApp.h"
#include "media/ResourceManager.h"
#include "puzzle/Board.h"
#include "puzzle/ResourceIds.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

using benchgame::BenchGameApp;

// Resident memory of the process in megabytes.
double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// From making the application object to the first drawn frame of the title screen (goal: at most
// 250 ms).
void BM_StartToTitleScreen(benchmark::State& state)
{
    if (!BenchGameApp::HasGameData()) return state.SkipWithError("no game data beside the program");
    for (auto _ : state)
    {
        auto app = std::make_unique<BenchGameApp>();
        app->Initialize();
        Kavo::StringTable::Load();
        const int drawn = app->mDrawCount;
        for (int guard = 0; app->mDrawCount == drawn && guard < 100000; ++guard)
            app->UpdateAppStep(nullptr);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToTitleScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The "Game" group, one resource per call as the loading thread reads it, and bound (goal: at
// most 1 s).
void BM_LoadGameGroup(benchmark::State& state)
{
    if (!BenchGameApp::HasGameData()) return state.SkipWithError("no game data beside the program");
    BenchGameApp app;
    app.Initialize();
    for (auto _ : state)
    {
        app.mResourceManager->StartLoadResources("Game");
        int loaded = 0;
        while (app.mResourceManager->LoadNextResource())
            ++loaded;
        benchmark::DoNotOptimize(loaded);
        if (app.mResourceManager->HadError() || !Kavo::ExtractGameResources(app.mResourceManager))
            return state.SkipWithError(app.mResourceManager->GetErrorText().c_str());
        state.PauseTiming();
        app.mResourceManager->DeleteResources("Game");
        app.mCleanSharedImages = true; // the released pictures go, so the next pass reads them again
        app.CleanSharedImages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGameGroup)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory while Untimed level 1 is played on the board, all resources loaded (goal: at
// most 150 MB).
void BM_MemoryInPlay(benchmark::State& state)
{
    if (!BenchGameApp::HasGameData()) return state.SkipWithError("no game data beside the program");
    for (auto _ : state)
    {
        BenchGameApp app;
        app.Initialize();
        Kavo::StringTable::Load();
        app.FinishLoading();
        app.CreateScreens();
        app.mPlayer.CreateNew("Bench");
        app.mPlayer.mGuiFlags |= Kavo::UserProfile::kSkipTutorial;
        if (!app.LoadRulesAndStart("properties/untimed_config.xml"))
            return state.SkipWithError("no Untimed rules");
        app.RunUpdates(600);
        state.counters["resident_MB"] = ResidentMegabytes();
        state.counters["board_shown"] = app.GetShownScreen() == Kavo::GameApp::kBoardScreen ? 1 : 0;
    }
}
BENCHMARK(BM_MemoryInPlay)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
