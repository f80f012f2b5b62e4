// The game in use, headless: the real game application with its own data on SDL's dummy drivers,
// a fake clock so that nothing sleeps, and the player's pointer moved as bench/game/measure.sh
// moves it on a desktop. Each iteration is one update and the frame drawn and presented after it,
// a 60th of a second of the game; "core_percent" is the processor time of all the program's
// threads per iteration as a share of one core at 60 frames a second (what the frames cost, not
// the desktop's part: no X server here), "main_percent" the main thread's alone, "drawn_px" the
// pixels drawn a frame. The second argument 1 sleeps 16 ms before each frame, as the loop does on
// a desktop: what a frame costs once the processor's caches and address translations have gone
// cold meanwhile (on a virtual machine many times what it costs frame after frame; the clocks
// count the frame, not the sleep). The cases:
//   0 menu still       the main menu, twinkling stars on, the pointer in an empty corner
//   1 menu sweep       the pointer over the six mode buttons, 8 px a frame, from the empty space
//                      right of the column across a button and back, then the next one: planets
//                      zoom in and out all the time
//   2 board still      Untimed level 1 in play, the pointer in a corner
//   3 board pointer    the pointer over the board, 4 px a frame, row after row 20 px apart
//   4 dialog           the options dialog opened and closed, a click a second
#include "base/StringTable.h"
#include "bench/BenchGameApp.h"
#include "platform/system/FakeClock.h"
#include "platform/window/Messages.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace
{

using benchgame::BenchGameApp;
namespace syn = platform::synthetic;

enum Case
{
    kMenuStill,
    kMenuSweep,
    kBoardStill,
    kBoardPointer,
    kDialog,
};

// Processor seconds of the process (CLOCK_PROCESS_CPUTIME_ID) or of the calling thread.
double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The clock first, so that the application reads it from its start.
struct FakeTime
{
    platform::FakeClock mClock;
};

class InUseApp : public FakeTime, public BenchGameApp
{
public:
    InUseApp()
    {
        // A player who skips the tutorial, so that no dialog stands in the way, and the stars on.
        RegistryWriteString("Users\\NOVA\\DisplayName", "Nova");
        RegistryWriteInteger("Users\\NOVA\\GuiFlags", Kavo::UserProfile::kSkipTutorial);
        RegistryWriteString("Users\\DefaultName", "NOVA");
        RegistryWriteInteger("TwinklingStars", 1);
        RegistryWriteInteger("Is3D", 0);
    }

    // A frame as a player's would pass: the loop's steps until one more update has run, the
    // player counted as active (a still screen's rest would run several updates a wake-up).
    void Frame()
    {
        mLastInputSeenTick = platform::Clock::Get().Ticks();
        RunUpdates(1);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Click(int x, int y)
    {
        syn::MouseMove(x, y);
        Frame();
        syn::MouseButton(1, true, 1, x, y);
        Frame();
        syn::MouseButton(1, false, 1, x, y);
        Frame();
    }
    // The title loaded and clicked, the menu's intro over, the pointer in a corner.
    void ToMenu()
    {
        Initialize();
        Kavo::StringTable::Load();
        FinishLoading();
        // The splash pictures first, then the title ready for its click.
        Frames(420);
        Click(400, 300);
        Frames(120);
        syn::MouseMove(790, 10);
        Frames(60);
    }
    // Untimed level 1 (the tutorial skipped) and the two moves its first hints ask for.
    void ToBoard()
    {
        ToMenu();
        Click(160, 197);
        Frames(240);
        Click(481, 354);
        Frames(90);
        Click(481, 224);
        Frames(60);
        syn::MouseMove(790, 10);
        Frames(60);
    }
};

// Where the pointer is at frame i of a case (false: it stays).
bool PointerAt(int which, long i, int& x, int& y)
{
    switch (which)
    {
    case kMenuSweep:
    {
        const long row = i / 66, step = i % 66;
        y = int(197 + 39 * (row % 6));
        x = int(step <= 32 ? 360 - 8 * step : 104 + 8 * (step - 33));
        return true;
    }
    case kBoardPointer:
    {
        // Rows of 111 positions 4 px apart across 330..770, one left to right and the next back.
        const long row = i / 111, step = i % 111;
        x = int(row % 2 == 0 ? 330 + 4 * step : 770 - 4 * step);
        y = int(75 + 20 * (row % 26));
        return true;
    }
    default:
        return false;
    }
}

void BM_GameInUse(benchmark::State& state)
{
    if (!BenchGameApp::HasGameData()) return state.SkipWithError("no game data beside the program");
    const int which = int(state.range(0));
    const bool rested = state.range(1) != 0;
    auto app = std::make_unique<InUseApp>();
    if (which == kBoardStill || which == kBoardPointer)
        app->ToBoard();
    else
        app->ToMenu();
    long i = 0;
    double mainCpu = 0, drawn = 0;
    double used = 0;
    for (auto _ : state)
    {
        int x = 0, y = 0;
        if (PointerAt(which, i, x, y)) syn::MouseMove(x, y);
        if (which == kDialog)
        {
            // Options (under the menu) at the start of a second, the dialog's Done halfway.
            const long at = i % 60;
            const int bx = at < 30 ? 153 : 400, by = at < 30 ? 585 : 462;
            if (at == 0 || at == 30) syn::MouseMove(bx, by);
            if (at == 1 || at == 31) syn::MouseButton(1, true, 1, bx, by);
            if (at == 2 || at == 32) syn::MouseButton(1, false, 1, bx, by);
        }
        if (rested)
        {
            state.PauseTiming();
            const timespec pause{0, 16'000'000};
            nanosleep(&pause, nullptr);
            state.ResumeTiming();
        }
        const double before = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        app->Frame();
        mainCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
        used += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        for (const Kavo::Rect& rect : app->mWidgetManager->DrawnRects())
            drawn += double(rect.mWidth) * double(rect.mHeight);
        ++i;
    }
    state.counters["core_percent"] = i > 0 ? used / double(i) * 60.0 * 100.0 : 0.0;
    state.counters["main_percent"] = i > 0 ? mainCpu / double(i) * 60.0 * 100.0 : 0.0;
    state.counters["drawn_px"] = i > 0 ? drawn / double(i) : 0.0;
    state.counters["screen"] = app->GetShownScreen();
}
BENCHMARK(BM_GameInUse)
    ->ArgsProduct({benchmark::CreateDenseRange(kMenuStill, kDialog, 1), {0, 1}})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

} // namespace
