// The tutorial's scripted demonstration and its screen.
// threaded: the loading thread and the background loader's worker run beside the main thread.
#include "base/StringTable.h"
#include "game/BoardFrameActor.h"
#include "game/ClickActor.h"
#include "game/FadedBoardFrameActor.h"
#include "game/GamePieceActor.h"
#include "game/GlowyBoxActor.h"
#include "game/MouseCursorActor.h"
#include "game/TutorialScreen.h"
#include "game/TutorialScreenListener.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "tests/game/GameTestSupport.h"
#include "widgets/Checkbox.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{

using Kavo::GamePieceActor;
using Kavo::TutorialActor;
using Kavo::TutorialEvent;
using Kavo::TutorialScript;

// Plays a list of actors the way the screen does: each update at time t, then one unit of
// movement.
void Play(Kavo::TutorialActorList& actors, int from, int to)
{
    // Both ends are inclusive, so Play(actors, 0, 0) runs exactly one update at time 0. Each actor
    // is updated and then moved before the next actor is touched.
    for (int t = from; t <= to; ++t)
        for (auto& actor : actors)
        {
            actor->Update(t);
            actor->Move(1.0f);
        }
}

// Actor numbers in this test are 1-based, so actor n is actors[n - 1].
TEST(TutorialScript, CastsFiftyNineActorsInDrawingOrder)
{
    Kavo::TutorialActorList actors = TutorialScript::Build();
    ASSERT_EQ(actors.size(), size_t(TutorialScript::kActorCount));
    // The second argument is a null pointer used only to carry the wanted type. decltype(type)
    // turns it into the pointer type for dynamic_cast, so the check passes only when the actor is
    // that class or one derived from it.
    auto is = [&](size_t number, auto* type)
    { return dynamic_cast<decltype(type)>(actors[number - 1].get()) != nullptr; };
    EXPECT_TRUE(is(1, (Kavo::BoardFrameActor*)nullptr));
    for (size_t n = 2; n <= 35; ++n)
    {
        ASSERT_TRUE(is(n, (GamePieceActor*)nullptr)) << n;
        // Pieces 2 to 35 all end on the same fade-out, lasting 2608 - 2559 + 1 = 50 updates. The
        // looping test relies on that length when it checks the fade back in at 25 of 50.
        const TutorialEvent& last = actors[n - 1]->mEvents[actors[n - 1]->mEventCount - 1];
        EXPECT_EQ(last.type, TutorialEvent::kFadeOut) << n;
        EXPECT_EQ(last.start, 2559) << n;
        EXPECT_EQ(last.end, 2608) << n;
    }
    EXPECT_TRUE(is(36, (Kavo::MouseCursorActor*)nullptr));
    EXPECT_TRUE(is(37, (Kavo::ClickActor*)nullptr));
    EXPECT_TRUE(is(38, (Kavo::BoardFrameActor*)nullptr));
    EXPECT_TRUE(is(43, (Kavo::FadedBoardFrameActor*)nullptr));
    EXPECT_TRUE(is(59, (Kavo::GlowyBoxActor*)nullptr));
    // The glowy box, actor 59, is the only actor whose size is checked here.
    EXPECT_EQ(actors[58]->mWidth, 127);
    EXPECT_EQ(actors[58]->mHeight, 125);
    // The right-hand side carries no events; its faded pieces are drawn at alpha 153.
    for (size_t n = 38; n <= 59; ++n)
        EXPECT_EQ(actors[n - 1]->mEventCount, 0) << n;
    // A fade fraction of 0.4 fits the alpha of 153 named above: 255 × (1 - 0.4) = 153.
    auto* faded = static_cast<GamePieceActor*>(actors[43].get()); // actor 44
    EXPECT_TRUE(faded->mFaded);
    EXPECT_FLOAT_EQ(faded->mFadeFraction, 0.4f);
    EXPECT_EQ(faded->mPiece, 3);
}

TEST(TutorialScript, AMoveOfOneUpdateMovesByItsWholeStepWhateverTheFrame)
{
    // The move event's two values are a per-update step, here (0, 200), and it is active from time
    // 345 to 345. One update at 345 therefore moves the mark from y 132 to 332. The second Move
    // call adds nothing, because the step of that update has already been used up.
    Kavo::ClickActor click(242, 132);
    click.AddEvent(TutorialEvent::kMove, 0, 200, 345, 345);
    click.Update(345);
    click.Move(1.7f);
    click.Move(3.0f);
    EXPECT_FLOAT_EQ(click.mX, 242.0f);
    EXPECT_FLOAT_EQ(click.mY, 332.0f);
    EXPECT_FALSE(click.mVisible) << "a click mark shows only during its show events";

    Kavo::MouseCursorActor pointer(360, 285);
    // The step of (-1, -1) applies over times 80 to 204, which is 125 updates. The end point is
    // (360 - 125, 285 - 125) = (235, 160). Updates outside that range leave the pointer where it
    // is.
    pointer.AddEvent(TutorialEvent::kMove, -1, -1, 80, 204);
    for (int t = 0; t <= 300; ++t)
    {
        pointer.Update(t);
        // Two half moves per update add up to one whole step, so the result matches a single
        // Move(1.0f).
        pointer.Move(0.5f);
        pointer.Move(0.5f);
    }
    EXPECT_FLOAT_EQ(pointer.mX, 235.0f);
    EXPECT_FLOAT_EQ(pointer.mY, 160.0f);
}

TEST(TutorialScript, BlinkingFlipsEveryTwentyUpdatesAndEndsVisible)
{
    Kavo::MouseCursorActor actor(0, 0);
    // The blink runs from 100 to 160. Nothing changes from 90 to 99.
    actor.AddEvent(TutorialEvent::kBlink, 0, 0, 100, 160);
    std::vector<int> flips;
    bool visible = actor.mVisible;
    for (int t = 90; t <= 170; ++t)
    {
        actor.Update(t);
        // A flip is recorded at the first time that shows the new visibility.
        if (actor.mVisible != visible) flips.push_back(t);
        visible = actor.mVisible;
    }
    // The pointer hides at 119, shows at 139 and hides at 159. At 160, the end of the blink, it is
    // forced visible. Four flips bring it back to its starting state, so it started visible.
    EXPECT_EQ(flips, (std::vector<int>{119, 139, 159, 160}));
    EXPECT_TRUE(actor.mVisible);
    // An event without an end runs at every time.
    Kavo::MouseCursorActor placed(0, 0);
    // The start of 5000 is ignored here: with an end of -1 the place event applies already at time
    // 3.
    placed.AddEvent(TutorialEvent::kPlace, 7, 9, 5000, -1);
    placed.Update(3);
    EXPECT_FLOAT_EQ(placed.mX, 7.0f);
}

TEST(TutorialScript, TheGroupExplodesAndTheRefillGrowsIn)
{
    Kavo::TutorialActorList actors = TutorialScript::Build();
    // Actor 13 is the piece that explodes, and actor 33 is the piece that refills the gap it
    // leaves.
    auto* exploding = static_cast<GamePieceActor*>(actors[12].get()); // actor 13 at (142, 262)
    auto* refill = static_cast<GamePieceActor*>(actors[32].get());    // actor 33 at (77, 262)
    // A single update at time 0 is enough to hide the refill, so it is not visible before its
    // growth begins.
    Play(actors, 0, 0);
    EXPECT_FALSE(refill->mVisible);
    Play(actors, 1, 1605);
    EXPECT_TRUE(exploding->mExploding);
    EXPECT_EQ(exploding->mExplosionFrame, 0);
    Play(actors, 1606, 1617);
    // The explosion frame advances every third update counted from 1603: (1617 - 1603) / 3 = 4.
    EXPECT_EQ(exploding->mExplosionFrame, (1617 - 1603) / 3);
    Play(actors, 1618, 1619);
    EXPECT_FALSE(exploding->mVisible);
    EXPECT_FALSE(exploding->mExploding);
    // At 1619 the exploding piece disappears in the same update in which the refill appears with a
    // growth fraction of 0.
    EXPECT_TRUE(refill->mVisible);
    EXPECT_TRUE(refill->mGrowing);
    EXPECT_FLOAT_EQ(refill->mGrowFraction, 0.0f);
    Play(actors, 1620, 1633);
    // After the 14 updates from 1620 to 1633 the fraction is 14/29, so the growth spans 29
    // updates. It ends at 1619 + 29 = 1648, which the next check confirms.
    EXPECT_FLOAT_EQ(refill->mGrowFraction, 14.0f / 29.0f);
    Play(actors, 1634, 1648);
    EXPECT_FALSE(refill->mGrowing) << "drawn normally from the end of its growth";
    Play(actors, 1649, TutorialScript::kLastTime);
    EXPECT_FALSE(exploding->mVisible) << "gone until the loop restarts";
    // The slid piece (actor 9) ended where the pointer moved it.
    EXPECT_FLOAT_EQ(actors[8]->mX, 207.0f + 63.0f);
    EXPECT_FLOAT_EQ(actors[8]->mY, 197.0f);
}

// Records each listener call by name and in order, so a test can compare the whole sequence at
// once.
class RecordingListener : public Kavo::TutorialScreenListener
{
public:
    void OnTutorialFinished() override { calls.push_back("finished"); }
    void SetSkipTutorial() override { calls.push_back("skip"); }
    void ClearSkipTutorial() override { calls.push_back("clear"); }
    std::vector<std::string> calls;
};

class TutorialScreenTest : public ::testing::Test
{
protected:
    // The folder has to be prepared before StartUp, which loads the images. The looping test reads
    // the mouse cursor image through its global handle.
    void SetUp() override
    {
        gametest::PrepareGameFolder();
        app.StartUp(); // the images are loaded
    }

    platform::FakeClock clock;
    gametest::TestGameApp app;
    RecordingListener listener;
};

TEST_F(TutorialScreenTest, TheLoopRestartsAfterItsLastTimeAndThePiecesFadeBackIn)
{
    // Passing true builds the first-run screen, which has the skip check box. The help screen,
    // built with false in the last test, has no check box.
    Kavo::TutorialScreen screen(&listener, true);
    screen.CreateControls();
    screen.Resize(0, 0, 800, 600);
    app.mWidgetManager->AddWidget(&screen);
    // Adding the widget already plays time 0, so the script stands at 1 before any Update call.
    EXPECT_EQ(screen.mScriptTime, 1) << "time 0 plays before the first draw";
    EXPECT_FALSE(TutorialActor::sTutorialLooped);
    while (screen.mScriptTime <= TutorialScript::kLastTime)
        screen.Update();
    EXPECT_EQ(screen.mScriptTime, TutorialScript::kLastTime + 1);
    // One Update past kLastTime wraps the time back to 1 and sets the static looped flag.
    screen.Update();
    EXPECT_EQ(screen.mScriptTime, 1);
    EXPECT_TRUE(TutorialActor::sTutorialLooped);
    // Actor 3 has its own events, actor 2 has only the final fade-out, and actor 39 belongs to the
    // right-hand side, which has no events.
    auto* scripted = static_cast<GamePieceActor*>(screen.mActors[2].get());   // has events
    auto* unscripted = static_cast<GamePieceActor*>(screen.mActors[1].get()); // only the fade
    auto* rightSide = static_cast<GamePieceActor*>(screen.mActors[38].get());
    EXPECT_TRUE(scripted->mFaded);
    EXPECT_FLOAT_EQ(scripted->mFadeFraction, 1.0f);
    EXPECT_TRUE(unscripted->mFaded) << "the fade-out counts as an event";
    EXPECT_FALSE(rightSide->mFaded);
    for (int i = 0; i < 25; ++i)
        screen.Update();
    // After the restart the pieces start fully faded and lose 1/50 of the fade per update. After
    // 25 updates the fraction is 0.5, and after 50 the pieces are no longer faded.
    EXPECT_FLOAT_EQ(scripted->mFadeFraction, 1.0f - 25.0f / 50.0f);
    for (int i = 0; i < 25; ++i)
        screen.Update();
    EXPECT_FALSE(scripted->mFaded);

    // Every frame of the loop shows the actors as they are: the pointer where it has moved to
    // (unless the click marker covers it), and the right-hand block, which never moves, in
    // its place in every frame.
    Kavo::MemoryImage image;
    image.Create(800, 600);
    Kavo::Graphics g(&image);
    // The image is stored row-major with a stride of 800 pixels.
    auto pixel = [&](int x, int y) { return image.GetBits()[y * 800 + x]; };
    auto* cursorImage = dynamic_cast<Kavo::MemoryImage*>(Kavo::IMAGE_TUTORIAL_MOUSECURSOR);
    ASSERT_NE(cursorImage, nullptr);
    // The first pixel of the cursor image is the reference colour for the pointer.
    const uint32_t cursorColour = cursorImage->GetBits()[0];
    TutorialActor* cursor = screen.mActors[35].get();
    TutorialActor* click = screen.mActors[36].get();
    const TutorialActor* block = screen.mActors[38].get();
    // The sample point lies 31 by 30 pixels inside the block's top-left corner. The block never
    // moves, so that point should keep one colour in every frame.
    const int blockX = int(block->mX) + 31, blockY = int(block->mY) + 30;
    screen.Draw(&g);
    const uint32_t blockColour = pixel(blockX, blockY);
    EXPECT_NE(blockColour, pixel(5, 300)) << "the block is not the background";
    int cursorSeen = 0;
    std::set<std::pair<int, int>> cursorPlaces;
    // The script starts at 51 after the 50 updates above. Then 67 × 37 = 2479 more updates bring
    // it to 2530, which is before the fade-out at 2559.
    for (int step = 0; step < 67; ++step) // to time 2530, before the loop restarts
    {
        for (int i = 0; i < 37; ++i)
        {
            screen.Update();
            screen.UpdateF(1.0f);
        }
        screen.Draw(&g);
        EXPECT_EQ(pixel(blockX, blockY), blockColour) << screen.mScriptTime;
        // The pointer is sampled 8 pixels in from its corner. The click mark is treated as a
        // 16-by-16 square that can hide that point.
        const int x = int(cursor->mX) + 8, y = int(cursor->mY) + 8;
        cursorPlaces.insert({x, y});
        const bool covered = click->mVisible && x >= int(click->mX) && y >= int(click->mY) &&
                             x < int(click->mX) + 16 && y < int(click->mY) + 16;
        if (!cursor->mVisible || covered) continue;
        // Placed at fractions of a pixel, the pointer's colour comes out within rounding.
        const uint32_t seen = pixel(x, y);
        // Only the three low bytes are compared; the top byte is left out of the comparison.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((seen >> shift) & 0xFF), int((cursorColour >> shift) & 0xFF), 3)
                << screen.mScriptTime;
        ++cursorSeen;
    }
    // The pointer has to be seen in at least 41 of the 67 frames, and at more than 10 different
    // places.
    EXPECT_GT(cursorSeen, 40);
    EXPECT_GT(cursorPlaces.size(), 10u) << "the pointer moves";
    // Removing the screen releases its actors and takes the OK button out of the widget manager.
    app.mWidgetManager->RemoveWidget(&screen);
    EXPECT_TRUE(screen.mActors.empty());
    EXPECT_FALSE(app.mWidgetManager->HasWidget(screen.mOkButton));
}

// The demonstration marks only its actors whose look changed (a piece moving, exploding or
// growing, the pointer, a blinking mark), where they were and where they are, and all of the
// screen when it begins again; a piece drawn anywhere in its animation stays inside its area.
TEST_F(TutorialScreenTest, OnlyTheActorsThatChangeAreMarked)
{
    Kavo::TutorialScreen screen(&listener, true);
    screen.CreateControls();
    screen.Resize(0, 0, 800, 600);
    Kavo::WidgetManager& manager = *app.mWidgetManager;
    manager.AddWidget(&screen);
    // The first draw settles the screen, so the areas counted afterwards come only from script
    // updates.
    manager.DrawScreen();
    int64_t marked = 0, updates = 0;
    while (screen.mScriptTime <= TutorialScript::kLastTime)
    {
        screen.Update();
        screen.UpdateF(1.0f);
        // The marked areas are summed after each update and before the draw that follows it.
        for (const Kavo::Rect& rect : manager.DirtyRects())
            marked += int64_t(rect.mWidth) * rect.mHeight;
        ++updates;
        manager.DrawScreen();
    }
    // The allowed average is 800 × 600 / 4 = 120000 pixels marked per update.
    EXPECT_LT(marked, updates * 800 * 600 / 4) << "a quarter of the screen an update at most, on average";
    screen.Update(); // the demonstration begins again
    // On restart the whole 800-by-600 screen is marked as a single rectangle.
    EXPECT_EQ(manager.DirtyRects(), std::vector<Kavo::Rect>{Kavo::Rect(0, 0, 800, 600)});

    Kavo::MemoryImage image;
    image.Create(800, 600);
    // This piece stands alone, outside the screen, so that each explosion frame can be drawn on
    // its own.
    GamePieceActor piece(300, 200, 1, false);
    piece.mExploding = true;
    for (int frame = 1; frame <= 5; ++frame)
    {
        // The image is rebuilt for every frame, so any non-zero pixel found must come from the
        // current frame.
        image.Clear();
        image.Create(800, 600);
        Kavo::Graphics g(&image);
        piece.mExplosionFrame = frame;
        piece.Draw(&g);
        const Kavo::Rect area = piece.Area();
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
            {
                if (image.GetBits()[size_t(y) * 800 + size_t(x)] != 0)
                {
                    ASSERT_TRUE(area.Contains(x, y)) << frame << ": " << x << "," << y;
                }
            }
    }
    manager.RemoveWidget(&screen);
}

TEST_F(TutorialScreenTest, TheCheckBoxAndOkTellTheListener)
{
    Kavo::TutorialScreen screen(&listener, true);
    screen.CreateControls();
    screen.Resize(0, 0, 800, 600);
    app.mWidgetManager->AddWidget(&screen);
    EXPECT_EQ(screen.mOkButton->mLabel, Kavo::StringTable::GetString(251));
    // 100 x 36 ending 45 from the right, wider when its label needs it.
    Kavo::Rect ok = screen.mOkButton->GetRect();
    // The right edge at 755 is 800 - 45. With y at 554 and a height of 36, the bottom is at 590.
    EXPECT_EQ(ok.mX + ok.mWidth, 755);
    EXPECT_EQ(ok.mY, 554);
    EXPECT_EQ(ok.mHeight, 36);
    EXPECT_GE(ok.mWidth, 100);
    // The width grows to fit the label plus 24 pixels whenever that comes to more than 100.
    EXPECT_GE(ok.mWidth, Kavo::FONT_LABEL->StringWidth(screen.mOkButton->mLabel) + 24);
    ASSERT_TRUE(app.mWidgetManager->HasWidget(screen.mSkipCheckbox));
    // The check box sits at the same 45-pixel margin, measured from the left.
    EXPECT_EQ(screen.mSkipCheckbox->GetRect(), Kavo::Rect(45, 555, 20, 20));
    app.RunUpdates(2);
    // The first click sets the skip and the second clears it. OK then reports finished, giving the
    // three calls in order.
    app.ClickWidget(screen.mSkipCheckbox);
    app.ClickWidget(screen.mSkipCheckbox);
    app.ClickWidget(screen.mOkButton);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"skip", "clear", "finished"}));
    app.mWidgetManager->RemoveWidget(&screen);

    // As help: OK says "OK", and there is no check box.
    Kavo::TutorialScreen help(&listener, false);
    help.CreateControls();
    help.Resize(0, 0, 800, 600);
    app.mWidgetManager->AddWidget(&help);
    // The help screen uses string 203 for its label, not string 251.
    EXPECT_EQ(help.mOkButton->mLabel, Kavo::StringTable::GetString(203));
    EXPECT_FALSE(app.mWidgetManager->HasWidget(help.mSkipCheckbox));
    app.mWidgetManager->RemoveWidget(&help);
}

} // namespace
