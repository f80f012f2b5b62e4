// The time of every frame of the real game on a player's journeys through its screens, on a
// desktop, with the real clock, the loading thread and the game's own data: what the player feels
// is the longest frame, not the average. Run it under a virtual desktop (bench/frames/measure.sh
// runs every journey in a window and full screen, each in a process of its own, and prints the
// table of docs/performance.md). The second argument is 1 for a window, 0 for full screen.
//
// Each journey is made of parts (a screen change, a dialog, play); for each part, and for the
// whole journey, it reports the longest draw (DrawFrame), the longest update (UpdateFrames), the
// longest replay of the player's input (the fades it runs counted as frames of their own) and the
// loading's hand-over, and how many draws took more than 16.7 ms and 33 ms. A line a part goes to
// standard output, tab-separated after the word "part": journey, window or full, part, longest
// draw, update and input (ms), draws over 16.7 ms, draws over 33 ms, draws, and any work over
// 33 ms; the counters give the whole journey. Then a line for each piece of work longer than a
// 60th of a second, after the word "long": journey, setting, part, what it was, ms, the main
// thread's processor ms in it, and when it began in seconds of the monotonic clock (for perf
// record -k CLOCK_MONOTONIC).
//
// The journeys:
//   first-minute  a new player's first minute: the title with its splashes while the game loads,
//                 a click, the name typed, Untimed, the tutorial's page, Let's Play, the board's
//                 own tutorial moves and the first explosions
//   screens       a player who has a name: title to menu, the options dialog, menu to challenge
//                 grid and back, Untimed through the tutorial to the board, board to menu, a
//                 challenge started from the grid
//   top-ten       Timed level 1 played until its clock runs out, the retry declined, the top-ten
//                 list, back to the menu
//   chain         Untimed played for 40 s by a player who takes the largest group there is
#include "base/StringTable.h"
#include "bench/frames/FrameTimingApp.h"
#include "game/ChallengeGridScreen.h"
#include "game/ChallengeInfoDialog.h"
#include "game/GameChooserScreen.h"
#include "game/NameDialog.h"
#include "game/OptionsDialog.h"
#include "game/TitleScreen.h"
#include "game/TopTenList.h"
#include "game/TutorialScreen.h"
#include "game/UserKeyName.h"
#include "game/UserProfile.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPlayState.h"
#include "puzzle/BoardPopup.h"
#include "puzzle/FancyButton.h"
#include "puzzle/FancyChallengeButton.h"
#include "puzzle/TutorialRow.h"
#include "puzzle/WantRetryPrompt.h"
#include "puzzle/YesNoDialog.h"
#include "tools/playbot/Player.h"
#include "widgets/ButtonWidget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{

using benchframes::FrameTimingApp;
using Kavo::Board;
using Kavo::GameApp;
using Kavo::GameChooserScreen;
namespace syn = platform::synthetic;

// The board's rules engine as a player's bot sees it.
class BoardEngine : public PlayBot::Engine
{
public:
    explicit BoardEngine(const Kavo::GameBoardLogic& board) { GameBoardLogic::operator=(board); }
};

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kTwoFramesMs = 1000.0 / 30.0;

// Drives the game as a player would, in real time: the loop runs between the player's actions.
class Player
{
public:
    explicit Player(FrameTimingApp& app) : mApp(app) {}

    // Runs the loop for ms of real time.
    void Wait(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!mApp.mShutdown && std::chrono::steady_clock::now() < end)
            mApp.UpdateAppStep(nullptr);
    }
    // Runs the loop until done holds, at most limitMs; false when it did not.
    bool WaitFor(const std::function<bool()>& done, int limitMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!mApp.mShutdown && !done())
        {
            if (std::chrono::steady_clock::now() >= end) return false;
            mApp.UpdateAppStep(nullptr);
        }
        return !mApp.mShutdown;
    }
    // Runs the loop until that screen shows, at most limitMs; false when it did not.
    bool WaitForScreen(int screen, int limitMs)
    {
        return WaitFor([&] { return mApp.GetShownScreen() == screen; }, limitMs);
    }
    void Move(int x, int y)
    {
        ToWindow(x, y);
        syn::MouseMove(x, y);
        Wait(30);
    }
    // A press and a release a tenth of a second apart, the pointer brought there first.
    void Click(int x, int y, int button = 1)
    {
        Move(x, y);
        ToWindow(x, y);
        syn::MouseButton(button, true, 1, x, y);
        Wait(100);
        syn::MouseButton(button, false, 1, x, y);
        Wait(30);
    }
    void ClickWidget(Kavo::Widget* widget)
    {
        const Kavo::Point at = widget->GetAbsPos();
        Click(at.mX + widget->mWidth / 2, at.mY + widget->mHeight / 2);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            const std::string key(1, c);
            syn::Key(true, key);
            syn::Text(key);
            Wait(60);
            syn::Key(false, key);
            Wait(120);
        }
    }
    void PressKey(const char* name)
    {
        syn::Key(true, name);
        Wait(80);
        syn::Key(false, name);
        Wait(30);
    }

    // Answers the hint the screen opened with id, if it did, with its first button.
    void DismissHint(int id)
    {
        if (auto* hint = dynamic_cast<Kavo::YesNoDialog*>(mApp.GetDialog(id)))
        {
            Wait(500);
            ClickWidget(hint->mFirstButton);
            Wait(500);
        }
    }

    // --- The board ---
    bool InPlay()
    {
        Board* board = mApp.mBoard.get();
        return mApp.GetShownScreen() == GameApp::kBoardScreen && board->GetPlayState() == Kavo::kPlayOpen &&
               board->GetCurrentPopup() == nullptr && !board->mGameOver;
    }
    // Answers the board's popup: its first button, or a click through a text.
    bool AnswerPopup()
    {
        Kavo::BoardPopup* popup = mApp.mBoard->GetCurrentPopup();
        if (popup == nullptr) return false;
        if (auto* dialog = dynamic_cast<Kavo::YesNoDialog*>(popup))
        {
            if (dialog->mFirstButton == nullptr || !dialog->mFirstButton->mVisible) return false;
            ClickWidget(dialog->mFirstButton);
        }
        else
        {
            Click(400, 300);
        }
        return true;
    }
    void ClickSquare(int x, int y, int button)
    {
        Board* board = mApp.mBoard.get();
        Click(board->mGridOriginX + Board::kCellPitch * x + Board::kCellWidth / 2,
              board->mGridOriginY + Board::kCellPitch * y + Board::kCellHeight / 2, button);
    }
    // One move: the square the board's own tutorial asks for, else the click that makes the
    // largest group. False when the board is busy.
    bool PlayMove()
    {
        Board* board = mApp.mBoard.get();
        if (board->GetCurrentPopup() != nullptr) return AnswerPopup();
        if (!InPlay()) return false;
        if (board->mScrambleButton->mVisible && !board->mScrambleButton->mDisabled)
        {
            ClickWidget(board->mScrambleButton);
            return true;
        }
        if (const int step = board->CurrentTutorialStep(); step >= 0)
        {
            const Kavo::TutorialRow& row = Kavo::TutorialRowAt(step);
            if (row.textId != 0 && row.clickContinues)
                Click(100, 300);
            else
                ClickSquare(row.squareX, row.squareY, 1);
            return true;
        }
        const BoardEngine engine(*board);
        PlayBot::Click chosen;
        if (!mBot.Choose(engine, chosen)) return false;
        ClickSquare(chosen.x, chosen.y, chosen.type == board->LevelConfig().MainMoveType ? 1 : 3);
        return true;
    }
    // Plays for ms of real time, a move as soon as the board takes one and a few tenths of a
    // second after the last, as a quick player would.
    void Play(int ms, const std::function<bool()>& stop = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!mApp.mShutdown && std::chrono::steady_clock::now() < end && !(stop && stop()))
            Wait(PlayMove() ? 400 : 50);
    }

private:
    // From the game's 800 x 600 to the window's pixels: the same in a window, the picture's
    // place and scale on the desktop in full screen.
    void ToWindow(int& x, int& y) const
    {
        if (!platform::MainWindowIsFullscreen()) return;
        int width = 0, height = 0;
        platform::GetDesktopSize(width, height);
        const double scale = std::min(double(width) / mApp.mWidth, double(height) / mApp.mHeight);
        x = int((width - mApp.mWidth * scale) / 2 + (x + 0.5) * scale);
        y = int((height - mApp.mHeight * scale) / 2 + (y + 0.5) * scale);
    }

    FrameTimingApp& mApp;
    PlayBot::Player mBot{{PlayBot::Style::Greedy, 0, 3}, 20261213};
};

// A player's record as the settings would hold it.
void StorePlayer(FrameTimingApp& app, const std::string& name, int guiFlags)
{
    const std::string path = Kavo::UserRegistryPath(name);
    app.RegistryWriteString(path + "\\DisplayName", name);
    app.RegistryWriteInteger(path + "\\GuiFlags", guiFlags);
    app.RegistryWriteString("Users\\DefaultName", Kavo::UserKeyName(name));
}

// The title with its splashes until it takes a click, then the click and the menu's opening.
bool TitleToMenu(FrameTimingApp& app, Player& player)
{
    app.BeginPart("title");
    if (!player.WaitFor(
            [&]
            {
                const Kavo::TitleScreen* title = app.mTitleScreen.get();
                return title != nullptr && title->mLoaded && title->mUpdateCount >= title->mMinUpdates;
            },
            30000))
        return false;
    player.Wait(1000);
    app.BeginPart("title to menu");
    player.Click(400, 300);
    if (!player.WaitForScreen(GameApp::kMainMenuScreen, 5000)) return false;
    player.Wait(2500);
    return true;
}

// From a screen the player has just left to the board in play, through the tutorial's page when
// the player has not skipped it.
bool OnToBoard(FrameTimingApp& app, Player& player, int leftScreen)
{
    if (!player.WaitFor([&] { return app.GetShownScreen() != leftScreen; }, 5000)) return false;
    if (app.GetShownScreen() == GameApp::kTutorialScreen)
    {
        player.Wait(3000);
        app.BeginPart("tutorial to board");
        player.ClickWidget(app.mTutorial->mOkButton);
    }
    return player.WaitFor([&] { return player.InPlay() || app.mBoard->GetCurrentPopup() != nullptr; }, 8000);
}

bool MenuToBoard(FrameTimingApp& app, Player& player, int modeButton)
{
    player.ClickWidget(app.mMainMenu->Button(modeButton));
    return OnToBoard(app, player, GameApp::kMainMenuScreen);
}

bool FirstMinute(FrameTimingApp& app, Player& player)
{
    if (!TitleToMenu(app, player)) return false;
    app.BeginPart("name");
    if (app.GetDialog(GameApp::kNameDialog) == nullptr) return false;
    player.Type("Nova");
    player.PressKey("Return");
    player.Wait(1500);
    app.BeginPart("menu to tutorial");
    if (!MenuToBoard(app, player, GameChooserScreen::kUntimed)) return false;
    app.BeginPart("first moves");
    const int startScore = app.mBoard->score;
    player.Play(25000, [&] { return app.mBoard->score > startScore && app.mBoard->score > 0; });
    app.BeginPart("first explosion");
    player.Wait(3000);
    return app.mBoard->score > 0;
}

bool Screens(FrameTimingApp& app, Player& player)
{
    if (!TitleToMenu(app, player)) return false;

    app.BeginPart("options dialog");
    player.ClickWidget(app.mMainMenu->Button(GameChooserScreen::kOptions));
    player.Wait(1500);
    auto* options = dynamic_cast<Kavo::OptionsDialog*>(app.GetDialog(GameApp::kOptionsDialog));
    if (options == nullptr) return false;
    player.ClickWidget(options->mOkButton);
    if (!player.WaitFor([&] { return app.GetDialog(GameApp::kOptionsDialog) == nullptr; }, 3000))
        return false;
    player.Wait(1000);

    app.BeginPart("menu to grid");
    player.ClickWidget(app.mMainMenu->Button(GameChooserScreen::kChallengeGrid));
    if (!player.WaitForScreen(GameApp::kChallengeGridScreen, 5000)) return false;
    player.Wait(1000);
    player.DismissHint(Kavo::ChallengeGridScreen::kHintPopupId);

    app.BeginPart("grid to menu");
    player.ClickWidget(app.mChallengeGrid->mMainMenuButton);
    if (!player.WaitForScreen(GameApp::kMainMenuScreen, 5000)) return false;
    player.Wait(2000);

    app.BeginPart("menu to tutorial");
    if (!MenuToBoard(app, player, GameChooserScreen::kUntimed)) return false;
    app.BeginPart("board");
    player.Play(6000);

    app.BeginPart("board to menu");
    player.ClickWidget(app.mBoard->mMainMenuButton);
    if (!player.WaitForScreen(GameApp::kMainMenuScreen, 5000)) return false;
    player.Wait(2000);
    player.DismissHint(GameChooserScreen::kMenuHintPopupId);

    app.BeginPart("challenge started");
    player.ClickWidget(app.mMainMenu->Button(GameChooserScreen::kChallengeGrid));
    // The game left on the board is given up.
    player.DismissHint(GameChooserScreen::kConfirmDialogId);
    if (!player.WaitForScreen(GameApp::kChallengeGridScreen, 5000)) return false;
    player.Wait(1000);
    player.DismissHint(Kavo::ChallengeGridScreen::kHintPopupId);
    player.ClickWidget(app.mChallengeGrid->ChallengeButton(0));
    player.Wait(1000);
    auto* info =
        dynamic_cast<Kavo::ChallengeInfoDialog*>(app.GetDialog(Kavo::ChallengeInfoDialog::kDialogId));
    if (info == nullptr) return false;
    player.ClickWidget(info->mPlayButton);
    if (!OnToBoard(app, player, GameApp::kChallengeGridScreen)) return false;
    app.BeginPart("challenge");
    player.Play(5000);
    return true;
}

bool TopTen(FrameTimingApp& app, Player& player)
{
    if (!TitleToMenu(app, player)) return false;
    app.BeginPart("menu to board");
    if (!MenuToBoard(app, player, GameChooserScreen::kTimed)) return false;
    app.BeginPart("board");
    // A group or two, then the clock runs out.
    player.Play(15000, [&] { return app.mBoard->score > 0; });
    if (!player.WaitFor([&] { return app.mBoard->mGameOver; }, 150000)) return false;
    app.BeginPart("game over");
    Kavo::WantRetryPrompt* retry = nullptr;
    if (!player.WaitFor(
            [&]
            {
                retry = dynamic_cast<Kavo::WantRetryPrompt*>(app.mBoard->GetCurrentPopup());
                return retry != nullptr && retry->mSecondButton != nullptr && retry->mSecondButton->mVisible;
            },
            10000))
        return false;
    player.Wait(1000);
    app.BeginPart("top-ten list");
    player.ClickWidget(retry->mSecondButton);
    if (!player.WaitForScreen(GameApp::kTopTenScreen, 8000)) return false;
    player.Wait(2500);
    app.BeginPart("top-ten to menu");
    for (Kavo::ButtonWidget* button : app.mTopTenList->mButtons)
        if (button != nullptr && button->mId == Kavo::TopTenList::kMainMenu) player.ClickWidget(button);
    if (!player.WaitForScreen(GameApp::kMainMenuScreen, 5000)) return false;
    player.Wait(2000);
    return true;
}

bool Chain(FrameTimingApp& app, Player& player)
{
    if (!TitleToMenu(app, player)) return false;
    app.BeginPart("menu to board");
    if (!MenuToBoard(app, player, GameChooserScreen::kUntimed)) return false;
    app.BeginPart("play");
    player.Play(40000);
    return app.mBoard->score > 0;
}

struct Longest
{
    double draw = 0, update = 0, input = 0, handOver = 0;
    int draws = 0, over16 = 0, over33 = 0, anyOver33 = 0;

    void Add(const FrameTimingApp::Timed& t)
    {
        switch (t.work)
        {
        case FrameTimingApp::Work::Draw:
            draw = std::max(draw, t.ms);
            ++draws;
            over16 += t.ms > kFrameMs;
            over33 += t.ms > kTwoFramesMs;
            break;
        case FrameTimingApp::Work::Update:
            update = std::max(update, t.ms);
            break;
        case FrameTimingApp::Work::Input:
            input = std::max(input, t.ms);
            break;
        case FrameTimingApp::Work::HandOver:
            handOver = std::max(handOver, t.ms);
            break;
        }
        anyOver33 += t.ms > kTwoFramesMs;
    }
};

void Report(benchmark::State& state, const char* journey, const FrameTimingApp& app)
{
    const char* setting = state.range(0) != 0 ? "window" : "full";
    std::vector<Longest> parts(app.Parts().size());
    Longest whole;
    for (const FrameTimingApp::Timed& t : app.Times())
    {
        parts[size_t(t.part)].Add(t);
        whole.Add(t);
    }
    auto line = [&](const std::string& part, const Longest& l)
    {
        std::printf("part\t%s\t%s\t%s\t%.1f\t%.1f\t%.1f\t%d\t%d\t%d\t%d\n", journey, setting, part.c_str(),
                    l.draw, l.update, std::max(l.input, l.handOver), l.over16, l.over33, l.draws,
                    l.anyOver33);
    };
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].draws > 0 || parts[i].update > 0) line(app.Parts()[i], parts[i]);
    line("whole journey", whole);
    static const char* const kWorkNames[] = {"draw", "update", "input", "hand-over"};
    for (const FrameTimingApp::Timed& t : app.Times())
        if (t.ms > kFrameMs)
            std::printf("long\t%s\t%s\t%s\t%s\t%.1f\t%.1f\t%.6f\n", journey, setting,
                        app.Parts()[size_t(t.part)].c_str(), kWorkNames[int(t.work)], t.ms, t.cpuMs,
                        t.startS);
    int decodedInPlay = 0;
    for (const FrameTimingApp::Decoded& d : app.DecodedOnMainThread())
    {
        std::printf("decoded\t%s\t%s\t%s\t%s\t%s\n", journey, setting, app.Parts()[size_t(d.part)].c_str(),
                    d.afterHandOver ? "after the loading" : "before", d.file.c_str());
        decodedInPlay += d.afterHandOver;
    }
    std::fflush(stdout);
    state.counters["main_thread_decodes"] = decodedInPlay;
    state.counters["draw_ms"] = whole.draw;
    state.counters["update_ms"] = whole.update;
    state.counters["input_ms"] = whole.input;
    state.counters["handover_ms"] = whole.handOver;
    state.counters["draws_over_16ms"] = whole.over16;
    state.counters["draws_over_33ms"] = whole.over33;
    state.counters["draws"] = whole.draws;
}

std::string OpenDialogs(FrameTimingApp& app)
{
    std::string ids;
    for (int id = 0; id < 4000; ++id)
        if (app.GetDialog(id) != nullptr) ids += " " + std::to_string(id);
    return ids;
}

// A journey starts as a new player (guiFlags -1) or as a player with a name whose record holds
// guiFlags.
void RunJourney(benchmark::State& state, const char* journey, bool (*walk)(FrameTimingApp&, Player&),
                int guiFlags)
{
    if (!benchgame::BenchGameApp::HasGameData())
        return state.SkipWithError("no game data beside the program");
    for (auto _ : state)
    {
        // A new player each time: no saved game of an earlier run.
        std::error_code ignored;
        std::filesystem::remove_all(benchgame::BenchGameApp::UserDataFolder(), ignored);
        auto app = std::make_unique<FrameTimingApp>(state.range(0) != 0);
        if (guiFlags >= 0) StorePlayer(*app, "Nova", guiFlags);
        app->Initialize();
        Kavo::StringTable::Load();
        const uint32_t start = app->BeginMainLoop();
        Player player(*app);
        const bool walked = walk(*app, player);
        const std::string why = "the journey did not go as a player's would: in its part \"" +
                                app->Parts().back() + "\", screen " + std::to_string(app->GetShownScreen()) +
                                ", " + std::to_string(app->GetDialogCount()) + " dialog(s)" +
                                OpenDialogs(*app);
        Report(state, journey, *app);
        app->Shutdown();
        app->EndMainLoop(start);
        if (!walked) state.SkipWithError(why.c_str());
    }
}

void BM_FirstMinute(benchmark::State& state)
{
    RunJourney(state, "first-minute", FirstMinute, -1);
}
void BM_Screens(benchmark::State& state)
{
    RunJourney(state, "screens", Screens, 0);
}
void BM_TopTen(benchmark::State& state)
{
    RunJourney(state, "top-ten", TopTen, Kavo::UserProfile::kSkipTutorial);
}
void BM_Chain(benchmark::State& state)
{
    RunJourney(state, "chain", Chain, Kavo::UserProfile::kSkipTutorial);
}
BENCHMARK(BM_FirstMinute)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screens)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopTen)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chain)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
