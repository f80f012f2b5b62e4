// threaded: the board's backgrounds come from the background loader, which preloads on a worker.
#include "tests/puzzle/BoardTestSupport.h"

#include "base/PathUtils.h"
#include "base/StringTable.h"
#include "graphics/Graphics.h"
#include "platform/files/Files.h"
#include "puzzle/BackgroundLoader.h"
#include "puzzle/BoardHintBox.h"
#include "puzzle/BoardQuickMessage.h"
#include "puzzle/BoardTextOverlay.h"
#include "puzzle/FancyButton.h"
#include "puzzle/WantRetryPrompt.h"
#include "tests/base/MemorySerializer.h"
#include "widgets/WidgetManager.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

using namespace Kavo;
using boardtest::BoardApp;
using boardtest::FakeHost;

// A quiet level: four colours, no black holes or time, the given move types.
GameRulesConfig QuietRules(int mainMove, int alternateMove, int seed = 7)
{
    // The seed pins the random piece layout, so Pieces and Saved give the same result on every
    // run.
    GameRulesConfig rules;
    rules.RandomSeed = seed;
    for (int n = 1; n <= GameRulesConfig::kLevelRecords; ++n)
    {
        LevelSpecificConfig& level = rules.GetLevelConfig(n);
        // Only the first four of the 24 piece kinds get a weight, each 10, so every other kind is
        // left out.
        for (int i = 0; i < 24; ++i)
            level.PieceRatio[i] = i < 4 ? 10 : 0;
        level.MainMoveType = mainMove;
        level.AlternateMoveType = alternateMove;
        level.nPiecesInLevel = 500;
        level.fAnimationMod = 1.0f;
        // Multiplying the flag by the bool sets it only when neither move type is a slide. Slide
        // levels therefore still get the blank square they need.
        level.GeneralConfigFlags = gcfDontAddBlankSquare * (mainMove != mtSlide && alternateMove != mtSlide);
    }
    return rules;
}

// Every background a small blank picture, with no application behind the loader.
struct PlainBackgroundLoader : BackgroundLoader
{
    // The base gets a null application, so background images come only from the override below.
    PlainBackgroundLoader() : BackgroundLoader(nullptr) {}
    // Waiting in the derived destructor lets the worker finish while LoadBackgroundImage still
    // dispatches to this override.
    ~PlainBackgroundLoader() override { WaitForWorker(); }
    // Every background ID gets a fresh 8 by 8 image. The ID is ignored.
    Image* LoadBackgroundImage(int) override { return boardtest::MakeImage(8, 8); }
};

class BoardTest : public ::testing::Test
{
protected:
    // The string table and the app must be ready before any Board is built, and the host is
    // installed before any test runs.
    void SetUp() override
    {
        StringTable::LoadFile(std::string(KAVO_SOURCE_DIR) + "/data/properties/strings.txt");
        app.Initialize();
        SetBoardHost(&host);
    }
    void TearDown() override
    {
        // The board is removed only if it is still attached, since some tests detach it
        // themselves. It is destroyed before the host is cleared, so the board never outlives the
        // host.
        if (board && board->mManager != nullptr) app.mWidgetManager->RemoveWidget(board.get());
        board.reset();
        SetBoardHost(nullptr);
    }

    // A board over the rules, shown the way the game shows it, in play.
    void Start(const GameRulesConfig& rules, int level = 1)
    {
        // Setting mPendingNewGame and the start level before AddWidget makes the board begin that
        // level once it joins the widget manager.
        board = std::make_unique<Board>(&app, rules);
        board->Resize(0, 0, 800, 600);
        board->mPendingNewGame = true;
        board->mStartLevel = level;
        app.mWidgetManager->AddWidget(board.get());
        RunUntilPlay();
    }
    void RunUntilPlay()
    {
        // Runs at most 2000 single updates while play is not open. It then asserts on the state,
        // so a board that never opens fails here instead of looping.
        for (int i = 0; i < 2000 && board->GetPlayState() != Kavo::kPlayOpen; ++i)
            app.Run(1);
        ASSERT_EQ(board->GetPlayState(), 0);
    }
    // Screen coordinates of the middle of square (x, y).
    int CellX(int x) { return board->mGridOriginX + 65 * x + 31; }
    int CellY(int y) { return board->mGridOriginY + 65 * y + 30; }
    // Row-major snapshot of piece IDs, used to compare whole boards.
    std::vector<int> Pieces()
    {
        std::vector<int> pieces;
        for (int y = 0; y < board->Height(); ++y)
            for (int x = 0; x < board->Width(); ++x)
                pieces.push_back(board->Square(x, y).piece);
        return pieces;
    }
    // The serialized board, compared byte for byte to show that loading or refusing a file changed
    // nothing.
    std::string Saved()
    {
        KavoTest::MemorySerializer writer;
        EXPECT_TRUE(board->Serialize(writer));
        return writer.Bytes();
    }

    // Members are destroyed in reverse order, so board goes before host, app, resources and clock.
    platform::FakeClock clock;
    boardtest::FixtureResources resources;
    BoardApp app;
    FakeHost host;
    std::unique_ptr<Board> board;
};

TEST_F(BoardTest, TheGridIsPlacedByItsSizeAndHitOnlyInsideCells)
{
    board = std::make_unique<Board>(&app, QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCCW));
    board->Resize(0, 0, 800, 600);
    struct Case
    {
        int width, height, originX, originY;
    };
    // Each case is a fixed origin on an 800 by 600 board. A 20-row grid (1300 pixels) gets a
    // negative top rather than being clamped.
    for (const Case& c : {Case{6, 7, 385, 136}, Case{7, 8, 320, 64}, Case{8, 5, 255, 136},
                          Case{9, 9, 107, 31}, Case{12, 3, 10, 136}, Case{1, 20, 385, -326}})
    {
        board->rules.nWidth = c.width;
        board->rules.nHeight = c.height;
        board->ComputeGridOrigin();
        EXPECT_EQ(board->mGridOriginX, c.originX) << c.width;
        EXPECT_EQ(board->mGridOriginY, c.originY) << c.height;
    }

    board->rules.nWidth = 7;
    board->rules.nHeight = 8;
    // The origin is set directly so HitTest is tested without ComputeGridOrigin.
    board->mGridOriginX = 320;
    board->mGridOriginY = 71;
    struct Hit
    {
        int px, py, x, y; // -1: no square
    };
    // Column 0 spans x 320 to 382 and 383 falls in the gap. Row 0 spans y 71 to 131 and 132 falls
    // in the gap. Point 385,136 is one pitch in on both axes, so it hits square 1,1. The far edge
    // of square 6,7 still hits. Points one pitch past the last column or row miss.
    for (const Hit& h : {Hit{320, 71, 0, 0}, Hit{382, 131, 0, 0}, Hit{383, 71, -1, -1}, Hit{320, 132, -1, -1},
                         Hit{385, 136, 1, 1}, Hit{319, 80, -1, -1}, Hit{320 + 65 * 6 + 62, 71 + 65 * 7, 6, 7},
                         Hit{320 + 65 * 7, 71, -1, -1}, Hit{320, 71 + 65 * 8, -1, -1}})
    {
        int x = -1, y = -1;
        // After a miss the outputs must read -1, the values they start with.
        EXPECT_EQ(board->HitTest(h.px, h.py, x, y), h.x >= 0) << h.px << "," << h.py;
        EXPECT_EQ(x, h.x);
        EXPECT_EQ(y, h.y);
    }
}

TEST_F(BoardTest, LeftAndRightClicksMakeTheLevelsMoveTypesAndMiddleClicksNone)
{
    GameRulesConfig rules = QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCCW);
    Start(rules);
    // The same moves on an engine of the same board.
    GameBoardLogic engine;
    engine.SetRules(board->rules);
    // The copy assumes the board is 7 wide and 8 tall.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7; ++x)
            engine.Square(x, y) = board->Square(x, y);
    // The engine is captured by reference and ResolveMove changes it. Each expected board
    // therefore builds on the previous call, so expectations must be asked for in the order the
    // clicks happen.
    auto expect = [&](int moveType, int x, int y)
    {
        MatchGroupList groups;
        int outX, outY;
        engine.ResolveMove(moveType, x, y, outX, outY, groups);
        std::vector<int> pieces;
        for (int yy = 0; yy < 8; ++yy)
            for (int xx = 0; xx < 7; ++xx)
                pieces.push_back(engine.Square(xx, yy).piece);
        return pieces;
    };

    std::vector<int> before = Pieces();
    // Button 3 is ignored. Button 1 makes the level's main move and -1 its alternate move.
    board->MouseDown(CellX(2), CellY(3), 3); // middle
    EXPECT_EQ(Pieces(), before);
    board->MouseDown(CellX(2), CellY(3), 1);
    EXPECT_EQ(Pieces(), expect(mtFourSquareRotateCW, 2, 3));
    // Play is allowed to return to open between moves, because a move starts animating before the
    // next click is accepted.
    RunUntilPlay();
    board->MouseDown(CellX(4), CellY(1), -1);
    EXPECT_EQ(Pieces(), expect(mtFourSquareRotateCCW, 4, 1));
    RunUntilPlay();

    // Paused: a click only unpauses; a middle click does not even that.
    board->KeyDown(' ');
    before = Pieces();
    board->MouseDown(CellX(2), CellY(3), 3);
    EXPECT_TRUE(board->IsPaused());
    board->MouseDown(CellX(2), CellY(3), 1);
    EXPECT_FALSE(board->IsPaused());
    EXPECT_EQ(Pieces(), before);
    // Between cells nothing happens.
    board->MouseDown(board->mGridOriginX + 63, CellY(0), 1);
    EXPECT_EQ(Pieces(), before);
    EXPECT_EQ(board->GetPlayState(), 0);
}

TEST_F(BoardTest, SlidesStartADragThatSlidesAgainUntilTheButtonIsReleased)
{
    Start(QuietRules(mtFourSquareRotateCW, mtSlide));
    int bx, by;
    ASSERT_TRUE(board->FindBlankSquare(bx, by));
    // The right button slides; on the blank square itself the slide is refused, and the drag
    // starts all the same.
    board->MouseDown(CellX(bx), CellY(by), -1);
    EXPECT_TRUE(board->mSlideDrag);
    EXPECT_TRUE(board->mSlideAnimations.empty());
    board->MouseUp(0, 0, -1);
    EXPECT_FALSE(board->mSlideDrag);

    // A square two columns away in the blank's row, so the slide has a line to move along.
    int sx = bx == 0 ? 2 : 0;
    board->MouseDown(CellX(sx), CellY(by), -1);
    EXPECT_FALSE(board->mSlideAnimations.empty());
    // State 1 is play while the slide animates.
    EXPECT_EQ(board->GetPlayState(), 1);
    RunUntilPlay();
    ASSERT_TRUE(board->FindBlankSquare(bx, by));
    int ty = by == 0 ? 3 : 0;
    // Dragging onto another row in the blank's column slides again while the button is held.
    board->MouseDrag(CellX(bx), CellY(ty));
    EXPECT_FALSE(board->mSlideAnimations.empty()) << "the drag slides the column";
    RunUntilPlay();
    board->MouseUp(0, 0, -1);
    ASSERT_TRUE(board->FindBlankSquare(bx, by));
    // After MouseUp the same drag starts no slide.
    board->MouseDrag(CellX(bx), CellY(by == 0 ? 3 : 0));
    EXPECT_TRUE(board->mSlideAnimations.empty());
}

TEST_F(BoardTest, PopupsWaitForTheirMomentOneAtATime)
{
    Start(QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCCW));
    board->MouseDown(CellX(1), CellY(1), 1);
    ASSERT_EQ(board->GetPlayState(), 1);
    // A hint queued while pieces move is held back until play is open again.
    board->QueuePopup(new BoardHintBox(board.get(), board.get(), 105, hintBonuses));
    EXPECT_EQ(board->GetCurrentPopup(), nullptr) << "a hint waits while pieces move";
    RunUntilPlay();
    // One more update after play opens is needed before the queued popup shows.
    app.Run(1);
    ASSERT_NE(board->GetCurrentPopup(), nullptr);
    // The shown hint is the app's dialog with the ID it was given.
    EXPECT_EQ(app.GetDialog(105), dynamic_cast<Dialog*>(board->GetCurrentPopup()));
    // The board goes on under a hint (flag 2), and its button closes it.
    auto* hint = dynamic_cast<BoardHintBox*>(board->GetCurrentPopup());
    hint->ButtonDepress(1000);
    EXPECT_EQ(board->GetCurrentPopup(), nullptr);

    // A hint the player turned off is dropped and the next popup shows at once.
    host.disabledHints = hintWilds;
    board->QueuePopup(new BoardHintBox(board.get(), board.get(), 105, hintWilds));
    board->QueuePopup(new BoardQuickMessage(board.get(), 105, "Head", "Text"));
    EXPECT_NE(dynamic_cast<BoardQuickMessage*>(board->GetCurrentPopup()), nullptr);
    EXPECT_TRUE(board->GetPopupQueue().empty());
    EXPECT_EQ(host.disabledHints, hintWilds) << "a box that never showed leaves the player's hints alone";
    dynamic_cast<BoardQuickMessage*>(board->GetCurrentPopup())->ButtonDepress(1000);

    // The checkpoint hint waits for the end of the level.
    board->QueuePopup(new BoardHintBox(board.get(), board.get(), 105, hintCheckpoint));
    EXPECT_EQ(board->GetCurrentPopup(), nullptr);
    // The checkpoint hint appears only once the finishing progress reaches a point between 1.7,
    // still held, and 1.8, shown.
    board->mLevelFinishing = true;
    board->mLevelFinishingProgress = 1.7f;
    EXPECT_FALSE(board->ShowNextPopup());
    board->mLevelFinishingProgress = 1.8f;
    EXPECT_TRUE(board->ShowNextPopup());
}

TEST_F(BoardTest, ALostGameAsksForARetryAndReportsItsEndOnce)
{
    GameRulesConfig rules = QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCCW);
    for (LevelSpecificConfig& level : rules.levels)
        level.GeneralConfigFlags |= gcfShowRetryBoxWhenGameEnds;
    // The mode and challenge ID are set so the end report can be checked for carrying them.
    rules.GameMode = 5;
    rules.sChallengeModeID = "C7";
    Start(rules);
    board->score = 1234;
    board->EndLevel("test", false);
    // The retry prompt appears exactly on the 100th update after a lost level, not on the 99th.
    app.Run(99);
    EXPECT_EQ(board->GetCurrentPopup(), nullptr);
    app.Run(1);
    auto* prompt = dynamic_cast<WantRetryPrompt*>(board->GetCurrentPopup());
    ASSERT_NE(prompt, nullptr);
    // While the prompt is open no end-of-game report goes to the host, however many updates pass.
    app.Run(200);
    EXPECT_TRUE(host.levelOvers.empty()) << "the result waits for the answer";
    prompt->ButtonDepress(1000);
    app.Run(100);
    // Answering sends one report carrying the retry answer, the game mode, the challenge key and
    // the score.
    ASSERT_EQ(host.levelOvers.size(), 1u);
    EXPECT_TRUE(host.levelOvers[0].retry);
    EXPECT_EQ(host.levelOvers[0].mode, 5);
    EXPECT_EQ(host.levelOvers[0].key, "C7");
    EXPECT_EQ(host.levelOvers[0].score, 1234);
    app.Run(300);
    EXPECT_EQ(host.levelOvers.size(), 1u) << "once per end of a game";

    // A won game shows no retry question and ends after 150 updates.
    app.mWidgetManager->RemoveWidget(board.get());
    // Detaching and re-adding with a pending new game restarts the board, so the won game below is
    // a separate end.
    board->mPendingNewGame = true;
    app.mWidgetManager->AddWidget(board.get());
    board->EndLevel("test", true);
    // A won game reports on the 150th update, with retry false and dialog 115 never created.
    app.Run(149);
    EXPECT_EQ(host.levelOvers.size(), 1u);
    app.Run(1);
    ASSERT_EQ(host.levelOvers.size(), 2u);
    EXPECT_FALSE(host.levelOvers[1].retry);
    EXPECT_EQ(app.GetDialog(115), nullptr);
}

TEST_F(BoardTest, PausingHidesTheButtonsAndTheGrid)
{
    GameRulesConfig rules = QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCCW);
    rules.SpecialButtonFlags = sbfShowScrambleButton | sbfShowResetButton;
    rules.nScrambleButtonUsesPerLevel = 3;
    Start(rules);
    EXPECT_TRUE(board->mScrambleButton->mVisible);
    EXPECT_FALSE(board->mScrambleButton->mDisabled);
    EXPECT_TRUE(board->mResetButton->mVisible);

    MemoryImage screen;
    screen.Create(800, 600);
    auto pieceShown = [&]
    {
        Graphics g(&screen);
        board->Draw(&g);
        // A pixel of exactly this value at square (0,0)'s centre counts as no piece drawn there.
        return screen.GetBits()[size_t(CellY(0)) * 800 + size_t(CellX(0))] != 0xFF000070u;
    };
    EXPECT_TRUE(pieceShown());
    // The same key both pauses and resumes. Pausing hides both buttons and disables scramble, and
    // hides the grid.
    board->KeyDown(27);
    EXPECT_TRUE(board->IsPaused());
    EXPECT_FALSE(board->mScrambleButton->mVisible);
    EXPECT_TRUE(board->mScrambleButton->mDisabled);
    EXPECT_FALSE(board->mResetButton->mVisible);
    EXPECT_FALSE(pieceShown());
    board->KeyDown(27);
    EXPECT_TRUE(board->mScrambleButton->mVisible);

    // Losing the focus pauses; regaining it goes on.
    board->OnLostFocus();
    EXPECT_TRUE(board->IsPaused());
    board->OnRegainedFocus();
    EXPECT_FALSE(board->IsPaused());
}

TEST_F(BoardTest, AStuckBoardQueuesTheScrambleReminderOncePerLevel)
{
    GameRulesConfig rules = QuietRules(mtSlide, mtSlide);
    rules.SpecialButtonFlags = sbfShowScrambleButtonWhenStuck;
    Start(rules);
    ASSERT_FALSE(board->mScrambleButton->mVisible);
    // Marking the board stuck lets UpdateScrambleButton show the button and queue the scramble
    // reminder hint.
    board->mStuck = true;
    board->UpdateScrambleButton();
    EXPECT_TRUE(board->mScrambleButton->mVisible);
    auto* hint = dynamic_cast<BoardHintBox*>(board->GetCurrentPopup());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->mHintBit, hintScrambleButton);
    EXPECT_TRUE(board->mScrambleReminderQueued);
    hint->ButtonDepress(1000);
    // mScrambleReminderQueued stays set, so a second update in the same level queues nothing more.
    board->UpdateScrambleButton();
    EXPECT_EQ(board->GetCurrentPopup(), nullptr);
}

TEST_F(BoardTest, AGameSavedDuringASlideResumesEqual)
{
    Start(QuietRules(mtSlide, mtSlide));
    int bx, by;
    ASSERT_TRUE(board->FindBlankSquare(bx, by));
    board->MouseDown(CellX(bx == 0 ? 3 : 0), CellY(by), 1);
    // Three updates into the slide, the animation has progress to save.
    app.Run(3);
    ASSERT_EQ(board->GetPlayState(), 1);
    // A popup left in the queue must not go into the save file.
    board->QueuePopup(new BoardQuickMessage(board.get(), 105, "Waiting", "Text"));
    float progress = board->mSlideAnimations.at(0).progress;
    EXPECT_GT(progress, 0.0f);

    std::string name = Board::SavedGameFileName("BOB");
    EXPECT_EQ(name, "savegame_BOB.dat");
    ASSERT_TRUE(board->SaveGame(name));
    EXPECT_TRUE(FileExists(GetAppDataFolder() + name));
    std::string saved = Saved();
    int mode = -1;
    // Loading reports the saved game's mode. The quiet rules leave it at 0.
    EXPECT_TRUE(board->LoadGame(name, mode));
    EXPECT_EQ(mode, 0);

    app.mWidgetManager->RemoveWidget(board.get());
    board.reset();
    // A board with different move types and seed 99 must be fully replaced by the saved state.
    // Saved is then byte-equal to the original.
    board = std::make_unique<Board>(&app, QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCW, 99));
    board->Resize(0, 0, 800, 600);
    // With true, a successful resume deletes the save file.
    ASSERT_TRUE(board->ResumeFromSaveFile(name, true));
    EXPECT_FALSE(FileExists(GetAppDataFolder() + name));
    EXPECT_EQ(Saved(), saved);
    EXPECT_EQ(board->mSlideAnimations.at(0).progress, progress);
    EXPECT_TRUE(board->GetPopupQueue().empty());
    EXPECT_EQ(board->GetCurrentPopup(), nullptr);
    // The origin is recomputed for the restored 7 by 8 grid, the same 320 as in the grid test.
    EXPECT_EQ(board->mGridOriginX, 320);

    // A game that has ended is not saved.
    board->EndLevel("test", false);
    EXPECT_FALSE(board->SaveGame(name));
    EXPECT_FALSE(FileExists(GetAppDataFolder() + name));
}

TEST_F(BoardTest, ADamagedOrForeignSavedGameIsRefusedAndTheBoardStaysAsItWas)
{
    Start(QuietRules(mtSlide, mtSlide));
    ASSERT_TRUE(board->SaveGame("good.dat"));
    std::ifstream in(GetAppDataFolder() + "good.dat", std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A new game gives a board state that differs from the file, so a partial load would show up
    // as a change from before.
    board->NewGame(1, true);
    std::string before = Saved();

    KavoTest::MemorySerializer engineOnly;
    board->GameBoardLogic::Serialize(engineOnly);
    // The test takes the slide list's count to sit 8 bytes past the engine's serialized size. It
    // takes the grid width to sit after 8 + 4 + 4 bytes plus the challenge ID's length, with the
    // height 4 bytes after that.
    const size_t slideCount = 8 + engineOnly.Bytes().size();
    const size_t width = 8 + 4 + 4 + board->rules.sChallengeModeID.size();
    // Returns a copy of the good file with one native 4-byte integer overwritten at the given
    // offset.
    auto with = [&](size_t at, int32_t value)
    {
        std::string bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Truncations, out-of-range sizes (0 and 21 are both refused), impossible slide counts and a
    // slide pointing off the board must all be rejected.
    std::vector<Case> cases = {
        {"empty", ""},
        {"version only", good.substr(0, 4)},
        {"cut in the engine", good.substr(0, good.size() / 3)},
        {"cut in the board", good.substr(0, good.size() - 5)},
        {"width 0", with(width, 0)},
        {"width 21", with(width, 21)},
        {"height 21", with(width + 4, 21)},
        {"huge slide list", with(slideCount, 0x7fffffff)},
        {"negative slide list", with(slideCount, -1)},
        {"slide off the board", with(slideCount + 4, 40)},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(platform::WriteFileAtomically(GetAppDataFolder() + "bad.dat", c.bytes));
        // A refused file leaves the board byte-equal to before. It is kept on disk even though
        // true was passed, since only a successful resume deletes.
        EXPECT_FALSE(board->ResumeFromSaveFile("bad.dat", true)) << c.what;
        EXPECT_EQ(Saved(), before) << c.what;
        EXPECT_TRUE(FileExists(GetAppDataFolder() + "bad.dat")) << c.what << ": the file is kept";
    }

    // Another version: a notice, nothing read.
    ASSERT_TRUE(platform::WriteFileAtomically(GetAppDataFolder() + "old.dat", with(0, 21)));
    int mode = 0;
    EXPECT_FALSE(board->LoadGame("old.dat", mode));
    EXPECT_FALSE(board->ResumeFromSaveFile("old.dat", false));
    auto* notice = dynamic_cast<YesNoDialog*>(app.GetDialog(104));
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->mSecondButton, nullptr) << "a yes/no notice";
    EXPECT_EQ(Saved(), before);
    // A missing file is simply refused.
    EXPECT_FALSE(board->ResumeFromSaveFile("missing.dat", false));
}

// A saved game holds its floating texts to 1,024 bytes, the most its reader takes: a longer
// one (a rules file's message may be) is written cut to that and the game resumes, while a
// file holding a text of 1,025 bytes is refused.
TEST_F(BoardTest, ASavedGameWritesNoTextLongerThanItsReaderTakes)
{
    Start(QuietRules(mtSlide, mtSlide));
    const std::string message(1500, 'w');
    // 1500 bytes is longer than the 1024 a saved text may hold, so saving must cut it and resuming
    // must still succeed.
    board->FloatCentredText(message);
    ASSERT_TRUE(board->SaveGame("long.dat"));
    board->mFloatingTexts.clear();
    ASSERT_TRUE(board->ResumeFromSaveFile("long.dat", false));
    ASSERT_EQ(board->mFloatingTexts.size(), 1u);
    EXPECT_EQ(board->mFloatingTexts[0].text, message.substr(0, 1024));

    // The same file with the text one byte longer.
    std::ifstream in(GetAppDataFolder() + "long.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The saved field is a 4-byte length prefix followed by the 1024 text bytes. The replacement
    // raises the prefix by one and adds one more byte, giving 1025.
    const std::string field = std::string("\x00\x04\x00\x00", 4) + message.substr(0, 1024);
    const size_t at = bytes.find(field);
    ASSERT_NE(at, std::string::npos);
    // replace keeps everything around the field, so only the text's length is out of bounds.
    bytes.replace(at, field.size(), std::string("\x01\x04\x00\x00", 4) + message.substr(0, 1025));
    ASSERT_TRUE(platform::WriteFileAtomically(GetAppDataFolder() + "longer.dat", bytes));
    const std::string before = Saved();
    // The over-long text makes the whole resume fail, with no change to the board.
    EXPECT_FALSE(board->ResumeFromSaveFile("longer.dat", false));
    EXPECT_EQ(Saved(), before);
}

TEST_F(BoardTest, RemovingTheBoardTakesItsStoryTextOffTheScreen)
{
    GameRulesConfig rules = QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCW);
    rules.GetLevelConfig(1).sStartLevelStoryText = "Far away~a planet waits";
    board = std::make_unique<Board>(&app, rules);
    board->Resize(0, 0, 800, 600);
    board->mPendingNewGame = true;
    app.mWidgetManager->AddWidget(board.get());
    // Adding the board with a start story puts a text overlay up at once, parented to the widget
    // manager.
    auto* overlay = dynamic_cast<BoardTextOverlay*>(board->GetCurrentPopup());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->mParent, static_cast<WidgetContainer*>(app.mWidgetManager)) << overlay->mCounter;
    size_t tracks = host.tracks.size();
    // Removing the board detaches the overlay and clears the current popup.
    app.mWidgetManager->RemoveWidget(board.get());
    EXPECT_EQ(overlay->mParent, nullptr);
    EXPECT_EQ(board->GetCurrentPopup(), nullptr);
    // Even 2000 updates later no track reaches the host, because the withdrawn story never
    // finishes.
    app.Run(2000);
    EXPECT_EQ(host.tracks.size(), tracks) << "the withdrawn story tells nobody";
}

TEST_F(BoardTest, AStoryTextClosesAfterItsTimeOrAtAClick)
{
    struct Listener : BoardPopupListener
    {
        void OnPopupClosed(int id, int result) override { closed.push_back({id, result}); }
        std::vector<std::pair<int, int>> closed;
    } listener;
    std::string text(50, 'a');
    text += "~" + std::string(50, 'b');
    auto* overlay = new BoardTextOverlay(&listener, 108, text, nullptr, true);
    // A story closes on exactly the update its lifetime runs out. Nothing is reported after 1149
    // updates, then result 1 for ID 108 after the 1150th.
    EXPECT_EQ(overlay->GetLifetime(), 1150);
    overlay->Show();
    app.Run(1149);
    EXPECT_TRUE(listener.closed.empty());
    app.Run(1);
    EXPECT_EQ(listener.closed, (std::vector<std::pair<int, int>>{{108, 1}}));

    overlay = new BoardTextOverlay(&listener, 106, "Short", nullptr, false);
    overlay->Show();
    // A click anywhere closes a story at once, with result 1.
    app.mWidgetManager->MouseDown(400, 300, 1);
    EXPECT_EQ(listener.closed.back(), (std::pair<int, int>{106, 1}));
    app.Run(2);
}

// A story marks itself when its picture changes (a character typed, the cover's fade, the text's
// fade) and nothing between: at rest the screen sleeps.
TEST_F(BoardTest, AStoryTextMarksItselfOnlyWhenItsPictureChanges)
{
    struct Case
    {
        bool cover;
        int counter; // before the update
        bool marked;
    };
    // "Short": 5 characters, one every 6 updates; a life of 485 updates, the text fading over the last 255.
    const Case cases[] = {
        {false, 5, true},    // the first character
        {false, 6, false},   // between characters
        {false, 29, true},   // the last one
        {false, 30, false},  // typed out, not yet fading
        {false, 200, false}, //
        {false, 230, true},  // the text's fade begins
        {false, 400, true},  //
        {true, 30, false},   // the cover's fade steps every other update
        {true, 31, true},    //
        {true, 600, false},  // the cover gone, the text still
    };
    struct Listener : BoardPopupListener
    {
        void OnPopupClosed(int, int) override {}
    } listener;
    for (const Case& c : cases)
    {
        auto* overlay = new BoardTextOverlay(&listener, 106, "Short", nullptr, c.cover);
        // Cover overlays get a lifetime of 900, so the counter-600 case is still inside the
        // overlay's life.
        overlay->mLifetime = c.cover ? 900 : overlay->GetLifetime();
        overlay->Show();
        // Setting the counter jumps straight to the moment each case tests.
        overlay->mCounter = c.counter;
        // Drawing clears the dirty mark, so what is checked after the update is only what that one
        // update marked.
        app.mWidgetManager->DrawScreen();
        ASSERT_FALSE(overlay->mDirty);
        app.Run(1);
        EXPECT_EQ(overlay->mDirty, c.marked) << c.cover << " " << c.counter;
        // A click closes each overlay before the next case builds a new one.
        app.mWidgetManager->MouseDown(400, 300, 1);
        app.Run(1);
    }
}

TEST_F(BoardTest, ExplosionsWaitByTheirChainStepAndAnimationsRunAtTheirSpeed)
{
    Start(QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCW));
    struct Case
    {
        int mask;
        float delay;
    };
    // Each mask maps to a fixed start delay. The negative mask -2 gets the same 66 as 6.
    for (const Case& c :
         {Case{1, 20}, Case{2, 30}, Case{3, 39}, Case{5, 57}, Case{6, 66}, Case{9, 93}, Case{-2, 66}})
    {
        board->mExplosionAnimations.clear();
        board->AddExplosionAnimation(1, 1, c.mask);
        EXPECT_EQ(board->mExplosionAnimations.at(0).delay, c.delay) << c.mask;
    }
    board->mFastAnimations = true;
    BoardAnimation& explosion = board->mExplosionAnimations.at(0);
    explosion.delay = 0.0f;
    explosion.piece = 1;
    // With fast animations, one unit step advances an explosion to 0.175.
    board->StepAnimations(explosion, 1.0f);
    EXPECT_FLOAT_EQ(explosion.progress, 0.175f);
    board->mExplosionAnimations.clear();
    board->mSlideAnimations.push_back({0, 0, 1, 0, 0.0f, 1, 15, 1, 0.0f, ""});
    // The update must advance this slide to half way in one unit.
    board->UpdateF(1.0f);
    EXPECT_FLOAT_EQ(board->mSlideAnimations.at(0).progress, 0.5f);
    board->mSlideAnimations.clear();
}

// Drawing changes nothing: a slide, an explosion or a floating text drawn at its end is dropped
// once its frame is drawn (FrameDrawn), however often the frame drew it, and what it covered is
// marked for the next frame.
TEST_F(BoardTest, WhatAFrameShowsAtItsEndIsDroppedOnceTheFrameIsDrawn)
{
    Start(QuietRules(mtFourSquareRotateCW, mtSlide));
    int bx, by;
    ASSERT_TRUE(board->FindBlankSquare(bx, by));
    board->MouseDown(CellX(bx == 0 ? 2 : 0), CellY(by), -1);
    ASSERT_FALSE(board->mSlideAnimations.empty());
    // The move's first frame is drawn, so the dirty list is empty before the end-of-animation
    // work.
    app.mWidgetManager->DrawScreen(); // the move's first frame
    ASSERT_TRUE(app.mWidgetManager->DirtyRects().empty());
    for (BoardAnimation& slide : board->mSlideAnimations)
        slide.progress = 1.0f;
    board->mFloatingTexts.push_back({400, 300, 1.0f, "12", true});
    MemoryImage image;
    image.Create(800, 600);
    Graphics g(&image);
    board->Draw(&g);
    // Draw alone never drops anything, however often a frame draws it. Only FrameDrawn does.
    board->Draw(&g); // once for each part of the dirty region
    EXPECT_FALSE(board->mSlideAnimations.empty());
    EXPECT_EQ(board->mFloatingTexts.size(), 1u);
    EXPECT_EQ(app.Count(SOUND_LONGCHAIN), 0);

    // FrameDrawn drops the finished slide and the floating text and plays the chain label's sound
    // once. It clears boardFlagA on every square and marks only the covered areas, each smaller
    // than half the screen.
    board->FrameDrawn();
    EXPECT_TRUE(board->mSlideAnimations.empty());
    EXPECT_TRUE(board->mFloatingTexts.empty());
    EXPECT_EQ(app.Count(SOUND_LONGCHAIN), 1) << "a chain boost's label sounds once, when first shown";
    for (const BoardSquareInfo& square : board->squares)
        EXPECT_FALSE(square.boardFlagA);
    const std::vector<Rect>& marked = app.mWidgetManager->DirtyRects();
    ASSERT_FALSE(marked.empty());
    for (const Rect& rect : marked)
        EXPECT_LT(int64_t(rect.mWidth) * rect.mHeight, 800 * 600 / 2) << "only where they were";
}

// A board in play where nothing moves marks nothing, so the screen stands still; a move marks
// the squares it changes and its animations' places, never the whole screen.
TEST_F(BoardTest, AStillBoardMarksNothingAndAMoveOnlyWhatItChanges)
{
    Start(QuietRules(mtFourSquareRotateCW, mtSlide));
    // Two updates and a drawn screen settle the board first. After that, 50 idle updates must mark
    // nothing and DrawScreen reports that it drew nothing.
    app.Run(2);
    app.mWidgetManager->DrawScreen();
    for (int i = 0; i < 50; ++i)
    {
        app.Run(1);
        ASSERT_TRUE(app.mWidgetManager->DirtyRects().empty()) << "update " << i;
    }
    EXPECT_FALSE(app.mWidgetManager->DrawScreen());

    int bx, by;
    ASSERT_TRUE(board->FindBlankSquare(bx, by));
    board->MouseDown(CellX(bx == 0 ? 2 : 0), CellY(by), -1);
    int frames = 0;
    // Each update that drew anything counts as a frame, and no drawn rect may cover half the
    // screen.
    for (int i = 0; i < 200 && board->GetPlayState() != Kavo::kPlayOpen; ++i)
    {
        app.Run(1);
        const std::vector<Rect>& drawn = app.mWidgetManager->DrawnRects();
        frames += drawn.empty() ? 0 : 1;
        for (const Rect& rect : drawn)
            EXPECT_LT(int64_t(rect.mWidth) * rect.mHeight, 800 * 600 / 2) << "update " << i;
    }
    EXPECT_GT(frames, 5) << "the slide is drawn as it moves";
}

TEST_F(BoardTest, HiddenWordsAreTypedWithoutRegardToCase)
{
    GameRulesConfig rules = QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCW);
    rules.nWinningLevelRequirement = 4;
    Start(rules);
    // The nonzero score shows the second word resets it to 0.
    board->score = 500;
    for (char c : std::string("PEBBLESHINE"))
        board->KeyDown(c);
    EXPECT_TRUE(board->mFastAnimations);
    // The wrong last letter breaks the match, and the typed text restarts from that letter,
    // leaving "X".
    for (char c : std::string("QUILLBENX"))
        board->KeyDown(c);
    EXPECT_EQ(board->mTypedText, "X");
    for (char c : std::string("QUILLBEND"))
        board->KeyDown(c);
    // A completed word finishes the level, zeroes the score and clears the typed text.
    EXPECT_TRUE(board->levelComplete);
    EXPECT_EQ(board->score, 0);
    EXPECT_EQ(board->mTypedText, "");
}

TEST_F(BoardTest, AChallengesDisplayLinesNameTheNextMedal)
{
    GameRulesConfig rules = QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCW);
    rules.sDisplayLine2 = "Next: $next_medal_name at $next_medal_target";
    rules.sNextMedalName = "Gold";
    rules.nNextMedalTarget = 5000;
    board = std::make_unique<Board>(&app, rules);
    // The placeholders are filled from the medal name and target when the Board is built.
    EXPECT_EQ(board->rules.sDisplayLine2, "Next: Gold at 5000");
}

TEST_F(BoardTest, ALevelWithoutPiecesToClearOrColoursDividesByNothing)
{
    GameRulesConfig rules = QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCW);
    for (LevelSpecificConfig& level : rules.levels)
    {
        level.nPiecesInLevel = 0;
        for (int& weight : level.PieceRatio)
            weight = 0;
        // Only walls can appear and no pieces must be cleared, so both the colour count and the
        // piece target are zero.
        level.PieceRatio[prWall] = 1;
        level.GeneralConfigFlags |= gcfDisplayPiecesRemaining;
    }
    board = std::make_unique<Board>(&app, rules);
    board->Resize(0, 0, 800, 600);
    ASSERT_EQ(board->CountColourKinds(), 0);
    board->Square(0, 0).piece = PieceWild;
    board->UpdateF(1.0f);
    // With nothing to clear, the target completion is 1 rather than a division by zero.
    EXPECT_EQ(board->mTargetCompletion, 1.0f);
    MemoryImage screen;
    screen.Create(800, 600);
    Graphics g(&screen);
    board->mUpdateCounter = 77;
    board->Draw(&g); // the wild piece shows no colour inside rather than dividing by zero
}

TEST_F(BoardTest, ANewLevelCrossFadesItsBackgroundOnlyWith3D)
{
    PlainBackgroundLoader loader;
    host.loader = &loader;
    // The same level change is run without and with 3D. The board is rebuilt each time, and is
    // detached and destroyed at the end of each pass.
    for (bool is3D : {false, true})
    {
        app.is3D = is3D;
        GameRulesConfig rules = QuietRules(mtFourSquareRotateCW, mtFourSquareRotateCW);
        Start(rules);
        EXPECT_NE(board->mBackground, nullptr);
        board->AdvanceToNextLevel();
        // Only with 3D does the board keep the old background and cross-fade (state 5), instead of
        // state 3. After 181 updates the old background is released and state 5 is left.
        EXPECT_EQ(board->mBackgroundCrossFade, is3D);
        EXPECT_EQ(board->mPreviousBackground != nullptr, is3D);
        EXPECT_EQ(board->GetPlayState(), is3D ? 5 : 3);
        app.Run(181);
        EXPECT_EQ(board->mPreviousBackground, nullptr);
        EXPECT_NE(board->GetPlayState(), 5);
        app.mWidgetManager->RemoveWidget(board.get());
        board.reset();
    }
    host.loader = nullptr;
}

TEST_F(BoardTest, AResumedGameIsShownOnItsLevelsBackground)
{
    PlainBackgroundLoader loader;
    host.loader = &loader;
    Start(QuietRules(mtSlide, mtSlide));
    std::string name = Board::SavedGameFileName("BOB");
    ASSERT_TRUE(board->SaveGame(name));
    app.mWidgetManager->RemoveWidget(board.get());
    board = std::make_unique<Board>(&app, QuietRules(mtSlide, mtSlide));
    board->Resize(0, 0, 800, 600);
    ASSERT_EQ(board->mBackground, nullptr);
    // A resumed board starts with no background and takes the one the loader holds for its level's
    // background ID.
    ASSERT_TRUE(board->ResumeFromSaveFile(name, true));
    EXPECT_EQ(board->mBackground, loader.GetBackground(board->LevelConfig().nBackgroundID));
    EXPECT_NE(board->mBackground, nullptr);
    app.mWidgetManager->RemoveWidget(board.get());
    board.reset();
    host.loader = nullptr;
}

} // namespace
