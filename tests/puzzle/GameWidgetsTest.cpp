// threaded: the background loader loads on a worker while the main thread asks for its images.
#include "tests/puzzle/BoardTestSupport.h"

#include "base/StringTable.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "media/ResourceManager.h"
#include "puzzle/BackgroundLoader.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/FancyButton.h"
#include "puzzle/FancyChallengeButton.h"
#include "puzzle/TwinklingStars.h"
#include "puzzle/YesNoDialog.h"
#include "rules/Pieces.h"
#include "tests/ScratchNames.h"
#include "widgets/ButtonListener.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetManager.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace
{

using namespace Kavo;

// SetUp loads the string table, initialises the app, installs the fixture's fake host and creates
// a 200x200 screen, and TearDown uninstalls the host. The tests read dialog labels through
// StringTable::GetString and draw onto screen.
class GameWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StringTable::LoadFile(std::string(KAVO_SOURCE_DIR) + "/data/properties/strings.txt");
        app.Initialize();
        // The host is a member of the fixture, so TearDown sets the board host back to nullptr; no
        // later code is left holding a pointer to a destroyed host.
        SetBoardHost(&host);
        screen.Create(200, 200);
    }
    void TearDown() override { SetBoardHost(nullptr); }
    // Reads the screen's bits row by row with a stride of 200, matching Create(200, 200). For
    // example, (41, 40) reads index 40 * 200 + 41 = 8041. Coordinates are not range-checked, so
    // callers stay within 0..199.
    uint32_t Pixel(int x, int y) { return screen.GetBits()[size_t(y) * 200 + size_t(x)]; }

    platform::FakeClock clock;
    boardtest::FixtureResources resources;
    boardtest::BoardApp app;
    boardtest::FakeHost host;
    MemoryImage screen;
};

// Two colours equal but for blending's rounding.
bool Near(uint32_t a, uint32_t b)
{
    // Walks the four 8-bit channels at shifts 0, 8, 16 and 24 and fails as soon as one differs by
    // more than 2. For example, 0xFF0A000A and 0xFF0C000B differ by 2 and 1, so they count as
    // near.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
}

// The fixture's colour of a cel of a strip.
uint32_t Cel(int column, int row = 0)
{
    // Opaque, with red = column * 20 + 10, green 0 and blue = row * 20 + 10. For example, Cel(3)
    // is 0xFF46000A and Cel(10, 2) is 0xFFD20032.
    return 0xFF000000u | uint32_t(column * 20 + 10) << 16 | uint32_t(row * 20 + 10);
}

TEST(PulseScale, RisesTo115AndComesBack)
{
    struct Case
    {
        float t, scale;
    };
    // Samples PulseScale at four times, each within 1e-5. It reaches 1 at t = 1 and has fallen
    // back to 0.85 by t = 2.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.5f, 0.65f}, Case{1.0f, 1.0f}, Case{2.0f, 0.85f}})
        EXPECT_NEAR(PulseScale(c.t), c.scale, 1e-5) << c.t;
}

TEST_F(GameWidgetsTest, PiecesAreDrawnFromTheirStripsAndOverlays)
{
    Graphics g(&screen);
    // A maturing red piece: darkened, with the black hole at three quarters of its size.
    DrawPiece(&g, 10, 10, 62, 60, 1 | PieceMaturingFlag, 0.25f, 3);
    // The cell at (10, 10) sized 62x60 has its centre at (10 + 31, 10 + 30).
    EXPECT_PRED2(Near, Pixel(41, 40), Cel(0, 0)) << "the black hole's first frame in the middle";
    uint32_t corner = Pixel(11, 11);
    EXPECT_NE(corner, Cel(0));
    // Cel(0)'s red is 10, so the half-darkened corner's red is about 5.
    EXPECT_NEAR(int(corner >> 16 & 0xFF), 5, 1) << "half dark";
    // The hole is 0.75 of the cell, 46.5x45, centred on (41, 40), so it starts near (17.75, 17.5).
    // The pixel (16, 16) therefore still shows the darkened piece, the same as the corner.
    EXPECT_EQ(Pixel(16, 16), corner) << "outside the three-quarter black hole";

    // A supernova of colour 4 drawn small shows colour 4's cel; codes past the strip draw nothing.
    screen.Clear();
    DrawMiniPiece(&g, 0, 0, 4 | PieceSupernovaFlag);
    EXPECT_PRED2(Near, Pixel(5, 5), Cel(3));
    screen.Clear();
    DrawPiece(&g, 0, 0, 62, 60, 20, 1.0f, 0);
    DrawPieceSprite(&g, 0, 0, 62, 60, 20, 1.0f, false);
    DrawMiniPiece(&g, 0, 0, 20);
    DrawPieceOrExploding(&g, 0, 0, 62, 60, 20, 2);
    // Samples a 10x10 grid, 13 pixels apart, over the area the four calls with code 20 could
    // touch; every sample must still be zero.
    for (int y = 0; y < 130; y += 13)
        for (int x = 0; x < 130; x += 13)
            ASSERT_EQ(Pixel(x, y), 0u) << x << "," << y;

    // An explosion cel: column piece - 1 (10 for a black hole), row frame - 1, centred on the cell.
    DrawPieceOrExploding(&g, 31, 30, 62, 60, PieceBlackHole, 3);
    // A black hole uses column 10 and frame 3 uses row 2, hence Cel(10, 2). The screen is not
    // cleared first, so the explosion itself must cover (0, 0).
    EXPECT_PRED2(Near, Pixel(0, 0), Cel(10, 2));
    // A blank or a gap draws nothing.
    screen.Clear();
    DrawPiece(&g, 0, 0, 62, 60, PieceGap, 1.0f, 0);
    EXPECT_EQ(Pixel(30, 30), 0u);
}

TEST_F(GameWidgetsTest, AFadeRunsItsStepsAndShowsTheProgressBeforeEachStep)
{
    // Records one alpha per update while a fade runs. A fade-in inverts the progress, and the
    // result is scaled to 0..255 and rounded half up.
    struct Faded : Widget
    {
        Faded() : fader(this) {}
        void Update() override
        {
            Widget::Update();
            if (fader.fading)
                alphas.push_back(
                    int((fader.fadingIn ? 1.0f - fader.fadeProgress : fader.fadeProgress) * 255 + 0.5f));
            // On the third recorded frame it asks for a second fade, and the result lands in
            // again.
            if (alphas.size() == 3) again = fader.FadeIn(5, Color::White); // a second fade while one runs
        }
        Fader fader;
        std::vector<int> alphas;
        bool again = true;
    } widget;
    app.mWidgetManager->AddWidget(&widget);
    int before = app.mUpdateCount;
    // FadeOut runs all 20 frames itself before it returns, which is why the update count rises by
    // exactly 20.
    EXPECT_TRUE(widget.fader.FadeOut(20, Color::Black));
    EXPECT_FALSE(widget.again) << "refused: its caller is inside the running fade";
    EXPECT_EQ(app.mUpdateCount - before, 20);
    ASSERT_EQ(widget.alphas.size(), 20u);
    EXPECT_EQ(widget.alphas.front(), 0);
    // Each step shows the progress made before it, step / 20. Step 1 gives 12.75 + 0.5, which
    // rounds to 13, and step 19 gives 242.25, which rounds to 242.
    EXPECT_EQ(widget.alphas[1], 13);
    EXPECT_EQ(widget.alphas.back(), 242);
    EXPECT_FALSE(widget.fader.fading);
    EXPECT_EQ(widget.fader.fadeProgress, 1.0f);

    widget.alphas.clear();
    // A fade of zero steps finishes at once and reports true without running any update.
    EXPECT_TRUE(widget.fader.FadeIn(0, Color::Black));
    EXPECT_TRUE(widget.alphas.empty());
    app.mWidgetManager->RemoveWidget(&widget);
}

TEST_F(GameWidgetsTest, AFadeNeverStartsInsideAnUpdatePass)
{
    struct Starter : Widget
    {
        Starter() : fader(this) {}
        void Update() override
        {
            Widget::Update();
            int before = gKavoApp->mUpdateCount;
            goOn = fader.FadeOut(20, Color::Black);
            // Catches either an update run from inside this update or a step count that was set;
            // both stay untouched when the fade is refused.
            ran = gKavoApp->mUpdateCount != before || fader.fadeSteps != 0;
        }
        Fader fader;
        bool ran = true;
        bool goOn = false;
    } widget;
    app.mWidgetManager->AddWidget(&widget);
    app.Run(1);
    EXPECT_FALSE(widget.ran);
    EXPECT_TRUE(widget.goOn) << "what follows the fade is done at once";
    app.mWidgetManager->RemoveWidget(&widget);
}

// The frames a fade runs may take its owner out of the manager or delete it: the fade stops
// there, reads nothing of a deleted owner, and tells its caller not to go on.
TEST_F(GameWidgetsTest, AFadeStopsWhenItsOwnerLeavesOrIsDeletedAndSaysSo)
{
    struct Owner : Widget
    {
        Owner(int step, bool deletes, bool* deleted, int* steps)
            : fader(this), step(step), deletes(deletes), deleted(deleted), steps(steps)
        {
        }
        ~Owner() override { *deleted = true; }
        // At the chosen step the owner takes itself out of its parent and, for deleting cases,
        // hands itself to SafeDeleteWidget; steps keeps the last step it saw.
        void Update() override
        {
            Widget::Update();
            if (!fader.fading) return;
            *steps = fader.fadeStep;
            if (fader.fadeStep != step) return;
            mParent->RemoveWidget(this);
            if (deletes) gKavoApp->SafeDeleteWidget(this);
        }
        Fader fader;
        int step;
        bool deletes;
        bool* deleted;
        int* steps; // the last step whose update it saw
    };
    struct Case
    {
        int step; // the step whose frame takes the owner away; 0 none
        bool deletes;
        bool goOn;
        int steps;
    };
    // Step 0 never leaves, so the fade runs all 20 steps and says to go on. Every case that leaves
    // stops the fade at its step and says not to go on, whether the owner was removed or deleted.
    for (const Case& c : {Case{0, false, true, 20}, Case{7, false, false, 7}, Case{1, true, false, 1},
                          Case{7, true, false, 7}, Case{20, true, false, 20}})
    {
        SCOPED_TRACE(testing::Message() << c.step << (c.deletes ? " deleted" : " removed"));
        bool deleted = false;
        int steps = 0;
        auto* owner = new Owner(c.step, c.deletes, &deleted, &steps);
        app.mWidgetManager->AddWidget(owner);
        EXPECT_EQ(owner->fader.FadeOut(20, Color::Black), c.goOn);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(deleted, c.deletes);
        // A deleted owner is not touched again; its destructor has already set deleted.
        if (deleted) continue;
        EXPECT_FALSE(owner->fader.fading);
        // A full fade leaves fadeStep one past the last of its 20 steps, at 21.
        EXPECT_EQ(owner->fader.fadeStep, c.step == 0 ? 21 : c.step) << "no step after it left";
        app.mWidgetManager->RemoveWidget(owner);
        // Owners that were only removed are still the loop's to delete.
        delete owner;
    }
}

TEST_F(GameWidgetsTest, StarsLiveAHundredFramesAndAreDrawnByThe3DSetting)
{
    StarList stars;
    SpawnStar(stars);
    // SpawnStar adds nothing while the host's star setting is off.
    EXPECT_TRUE(stars.empty()) << "the setting is off";
    host.stars = true;
    for (int i = 0; i < 200; ++i)
        SpawnStar(stars);
    for (const StarRecord& star : stars)
    {
        // Across 200 spawns every kind lies in 0..7 and every position lies in x 10..789 and y
        // 10..589.
        ASSERT_TRUE(star.kind >= 0 && star.kind < 8);
        ASSERT_TRUE(star.x >= 10 && star.x < 790 && star.y >= 10 && star.y < 590);
    }
    stars.assign(1, StarRecord{0, 20, 20, 0.0f});
    // A star born at phase 0 lasts exactly 99 updates of 1.0 and is removed on the 100th.
    for (int i = 0; i < 99; ++i)
        UpdateStarField(stars, 1.0f);
    EXPECT_EQ(stars.size(), 1u);
    UpdateStarField(stars, 1.0f);
    EXPECT_TRUE(stars.empty());

    // Kind 0: the first star plainly without 3D; with 3D the second star, faint at first.
    IMAGE_COMPLETION_STAR2 = boardtest::MakeImage(16, 16, 1, 1, [](int, int) { return 0xFF00FF00u; });
    std::unique_ptr<Image> star2(IMAGE_COMPLETION_STAR2);
    stars.assign(1, StarRecord{0, 20, 20, 0.0f});
    Graphics g(&screen);
    DrawStarField(stars, &g);
    EXPECT_PRED2(Near, Pixel(28, 28), Cel(0));
    screen.Clear();
    app.is3D = true;
    DrawStarField(stars, &g);
    // With 3D on, kind 0 draws the green STAR2 image. The pixel has green and no red, unlike
    // Cel(0), whose red is 10.
    EXPECT_NE(Pixel(28, 28) & 0x0000FF00u, 0u);
    EXPECT_EQ(Pixel(28, 28) & 0x00FF0000u, 0u);
    IMAGE_COMPLETION_STAR2 = nullptr;
}

// Given their screen, stars mark what they change on it: without 3D a star looks the same all
// its life, so only its birth and its end; with 3D every star at every step, in an area that
// holds it at any turn.
TEST_F(GameWidgetsTest, StarsMarkWhatTheyChangeOnTheirScreen)
{
    host.stars = true;
    Widget sky;
    sky.Resize(0, 0, 800, 600);
    WidgetManager& manager = *app.mWidgetManager;
    manager.AddWidget(&sky);
    // Each call returns the rectangles marked since the last call, then redraws so that the next
    // call starts with none.
    auto marked = [&manager]()
    {
        std::vector<Rect> rects = manager.DirtyRects();
        manager.DrawScreen();
        return rects;
    };
    // Flushes the marks left by adding sky.
    marked();

    StarList stars{StarRecord{3, 100, 120, 0.5f}};
    UpdateStarField(stars, 1.0f, &sky);
    // Without 3D a living star looks the same at every step, so an update marks nothing.
    EXPECT_TRUE(marked().empty());
    SpawnStar(stars, &sky);
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(marked(), std::vector<Rect>{StarArea(stars[1])});
    // The ending star is copied first because the update erases its record, and its area is still
    // needed afterwards.
    const StarRecord ending = stars[0];
    stars[0].phase = 0.995f;
    UpdateStarField(stars, 1.0f, &sky);
    EXPECT_EQ(stars.size(), 1u);
    EXPECT_EQ(marked(), std::vector<Rect>{StarArea(ending)});

    app.is3D = true;
    stars = {StarRecord{1, 300, 200, 0.2f}};
    UpdateStarField(stars, 1.0f, &sky);
    // With 3D a single update marks the star's area at its phase.
    EXPECT_EQ(marked(), std::vector<Rect>{StarArea(StarRecord{1, 300, 200, 0.2f})});
    // Every pixel a turned star draws lies in its area.
    for (float phase : {0.0f, 0.3f, 0.6f, 0.785f, 0.9f}) // turned by phase radians, fading out
    {
        screen.Clear();
        // Each phase is drawn onto a fresh 200x200 screen. The check passes only if every inked
        // pixel lies in StarArea and at least one pixel is inked.
        screen.Create(200, 200);
        StarList one{StarRecord{3, 80, 80, phase}};
        Graphics g(&screen);
        DrawStarField(one, &g);
        const Rect area = StarArea(one[0]);
        int inked = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (Pixel(x, y) != 0)
                {
                    ++inked;
                    EXPECT_TRUE(area.Contains(x, y)) << phase << ": " << x << "," << y;
                }
        EXPECT_GT(inked, 0) << phase;
    }
    manager.RemoveWidget(&sky);
}

struct RecordingListener : DialogListener
{
    void DialogButtonDepress(int dialogId, int buttonId) override
    {
        presses.push_back({dialogId, buttonId});
        // Looks at the buttons at the moment of the press: both must already be disabled, and a
        // dialog without a second button needs only the first.
        bothDisabled =
            dialog->mFirstButton->mDisabled && (!dialog->mSecondButton || dialog->mSecondButton->mDisabled);
    }
    YesNoDialog* dialog = nullptr;
    std::vector<std::pair<int, int>> presses;
    bool bothDisabled = false;
};

TEST_F(GameWidgetsTest, TheYesNoDialogLaysOutItsButtonsAndOpensBeforeTheyTakeClicks)
{
    auto rect = [](Widget* w) { return std::vector<int>{w->mX, w->mY, w->mWidth, w->mHeight}; };
    {
        YesNoDialog one("Header", "Text", nullptr, true, 104);
        // The single button is 260 wide. With two buttons, each is 104 wide: the first starts at
        // the single button's left edge (270) and the second ends at its right edge (426 + 104 =
        // 530).
        EXPECT_EQ(rect(&one), (std::vector<int>{225, 150, 350, 234}));
        EXPECT_EQ(rect(one.mFirstButton), (std::vector<int>{270, 327, 260, 35}));
        EXPECT_EQ(one.mFirstButton->mLabel, StringTable::GetString(203));
        EXPECT_EQ(one.mSecondButton, nullptr);
        one.SetNoButtonLabel("No");
        // A one-button dialog creates no second button when given a No label.
        EXPECT_EQ(one.mSecondButton, nullptr);
    }
    RecordingListener listener;
    auto* two = new YesNoDialog("Header", "Text", &listener, false, 104);
    listener.dialog = two;
    EXPECT_EQ(rect(two->mFirstButton), (std::vector<int>{270, 327, 104, 35}));
    EXPECT_EQ(rect(two->mSecondButton), (std::vector<int>{426, 327, 104, 35}));
    EXPECT_EQ(two->mFirstButton->mLabel, StringTable::GetString(205));
    EXPECT_EQ(two->mSecondButton->mLabel, StringTable::GetString(206));

    app.AddDialogWithId(104, two);
    // Adding the dialog plays SOUND_ZOOMOUT once.
    EXPECT_EQ(app.Count(SOUND_ZOOMOUT), 1);
    app.Run(14);
    auto clickSecond = [&]
    {
        // (470, 340) lies inside the second button, which spans x 426..529 and y 327..361.
        app.mWidgetManager->MouseDown(470, 340, 1);
        app.mWidgetManager->MouseUp(470, 340, 1);
    };
    clickSecond();
    // After 14 frames the dialog is still opening; one more frame makes the buttons visible.
    EXPECT_TRUE(listener.presses.empty()) << "the buttons are hidden while it opens";
    app.Run(1);
    EXPECT_TRUE(two->mSecondButton->mVisible);
    clickSecond();
    // The press carries the dialog id 104 and the second button's id 1001.
    EXPECT_EQ(listener.presses, (std::vector<std::pair<int, int>>{{104, 1001}}));
    EXPECT_TRUE(listener.bothDisabled);
    clickSecond();
    // The press disabled both buttons, so a further click reports nothing.
    EXPECT_EQ(listener.presses.size(), 1u);
    app.KillDialog(104);
    app.Run(1);
}

TEST_F(GameWidgetsTest, AGreyedButtonNeverReportsAndAChallengeButtonFollowsItsMedal)
{
    struct Listener : ButtonListener
    {
        void ButtonDepress(int id) override { ids.push_back(id); }
        std::vector<int> ids;
    } listener;
    FancyButton button(7, &listener, FancyButton::kMenuStyle);
    button.Resize(10, 10, 100, 30);
    app.mWidgetManager->AddWidget(&button);
    auto click = [&]
    {
        app.mWidgetManager->MouseDown(20, 20, 1);
        app.mWidgetManager->MouseUp(20, 20, 1);
    };
    EXPECT_TRUE(button.mHandCursor);
    // Greying removes the hand cursor and swallows the click; ungreying restores the report of id
    // 7.
    button.SetGreyed(true);
    EXPECT_FALSE(button.mHandCursor);
    click();
    EXPECT_TRUE(listener.ids.empty());
    button.SetGreyed(false);
    click();
    EXPECT_EQ(listener.ids, std::vector<int>{7});
    app.mWidgetManager->RemoveWidget(&button);

    FancyChallengeButton challenge(3, &listener);
    challenge.SetChallenge("1-3", "Title", -1);
    // A medal of -1 disables the button, and medal 3 enables it with a spin speed of 1.5.
    EXPECT_TRUE(challenge.mDisabled);
    challenge.SetMedal(3);
    EXPECT_FALSE(challenge.mDisabled);
    EXPECT_EQ(challenge.mSpinSpeed, 1.5f);
    challenge.UpdateF(10.0f);
    // Speed 1.5 over 10 time units turns the button by 0.075.
    EXPECT_FLOAT_EQ(challenge.mSpinAngle, 0.075f);
    // Only the 3D drawing shows the turn, so only then does a step mark the button.
    challenge.Resize(0, 0, 80, 80);
    app.mWidgetManager->AddWidget(&challenge);
    // Drawing the screen clears the dirty marks, so that the following steps start clean.
    app.mWidgetManager->DrawScreen();
    challenge.UpdateF(1.0f);
    EXPECT_FALSE(challenge.mDirty);
    app.is3D = true;
    challenge.UpdateF(1.0f);
    EXPECT_TRUE(challenge.mDirty);
    app.mWidgetManager->RemoveWidget(&challenge);
    app.is3D = false;
    challenge.SetMedal(0);
    // Setting the medal to 0 leaves the spin speed at 1.5.
    EXPECT_EQ(challenge.mSpinSpeed, 1.5f);
}

// A loader whose worker waits at a gate the test opens, counting loads per id and deletions.
class GatedLoader : public BackgroundLoader
{
public:
    // Increments the shared deleted counter when destroyed, so the test can count which
    // backgrounds the loader frees.
    struct Picture : MemoryImage
    {
        explicit Picture(std::atomic<int>* deleted) : mDeleted(deleted) {}
        ~Picture() override { ++*mDeleted; }
        std::atomic<int>* mDeleted;
    };

    GatedLoader() : BackgroundLoader(nullptr) {}
    // Opens the gate and waits for the worker before the members are destroyed, so that a worker
    // blocked at a closed gate can finish.
    ~GatedLoader() override
    {
        Open();
        WaitForWorker();
    }
    void Close()
    {
        std::lock_guard<std::mutex> lock(mGateLock);
        mOpen = false;
    }
    // Sets the flag under the lock and notifies after releasing it; a worker waiting in
    // LoadBackgroundImage wakes up and sees mOpen as true.
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(mGateLock);
            mOpen = true;
        }
        mGate.notify_all();
    }
    int Loads(int id)
    {
        std::lock_guard<std::mutex> lock(mGateLock);
        return mLoads[id];
    }
    std::atomic<int> deleted{0};

protected:
    // Counts the load before waiting at the gate, so another thread can see through Loads that a
    // load has begun while the gate is still closed.
    Image* LoadBackgroundImage(int id) override
    {
        std::unique_lock<std::mutex> lock(mGateLock);
        ++mLoads[id];
        mGate.wait(lock, [this] { return mOpen; });
        return new Picture(&deleted);
    }

private:
    std::mutex mGateLock;
    std::condition_variable mGate;
    // Starts open, so that loads go straight through until Close is called.
    bool mOpen = true;
    std::map<int, int> mLoads;
};

TEST(BackgroundLoader, HandsOutPreloadedBackgroundsAndLoadsEachOnce)
{
    GatedLoader loader;
    // The first request loads synchronously and becomes current; asking again returns the same
    // image without loading it a second time.
    Image* first = loader.GetBackground(1);
    EXPECT_EQ(loader.GetBackground(1), first);
    EXPECT_EQ(loader.Loads(1), 1);
    EXPECT_EQ(loader.GetCurrentId(), 1);

    loader.Preload(2);
    // Preload hands the work to the worker, and the main thread yields until it finishes.
    while (!loader.IsWorkerDone())
        std::this_thread::yield();
    loader.Preload(2);
    EXPECT_TRUE(loader.IsWorkerDone()) << "a preloaded id starts no worker";
    EXPECT_EQ(loader.Loads(2), 1);

    // An id neither current nor preloaded is loaded at once; the preloaded one stays.
    loader.GetBackground(4);
    EXPECT_EQ(loader.Loads(4), 1);
    EXPECT_EQ(loader.deleted, 1) << "the replaced current background";
    loader.GetBackground(2);
    EXPECT_EQ(loader.Loads(2), 1);

    // Asking for the id being loaded waits for the worker and takes its image.
    loader.Close();
    loader.Preload(3);
    // The opener waits until the worker has counted its load of 3 and only then opens the gate,
    // while the main thread blocks inside GetBackground(3) waiting for the worker.
    std::thread opener(
        [&]
        {
            while (loader.Loads(3) == 0)
                std::this_thread::yield();
            loader.Open();
        });
    Image* third = loader.GetBackground(3);
    opener.join();
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(loader.Loads(3), 1);

    // A current background given away survives its replacement.
    int deleted = loader.deleted;
    // With the current background marked as not owned, replacing 3 with 5 deletes nothing, so the
    // test deletes third itself.
    loader.SetCurrentNotOwned(true);
    loader.GetBackground(5);
    EXPECT_EQ(loader.deleted, deleted);
    delete third;
    // Id 0 yields nullptr and leaves 5 as the current id.
    EXPECT_EQ(loader.GetBackground(0), nullptr);
    EXPECT_EQ(loader.GetCurrentId(), 5);
}

TEST_F(GameWidgetsTest, BindingStopsAtTheFirstMissingIdWithTheEarlierOnesBound)
{
    std::string folder = scratch::FreshFolder("binding-");
    const char* names[] = {"IMAGE_LOADER_BACKGROUND", "IMAGE_LOADER_LOGO", "IMAGE_LOADER_MOON",
                           "IMAGE_LOADER_PLANET",     "IMAGE_VELQUIS",     "IMAGE_PUBLISHER",
                           "IMAGE_SPLASH1",           "IMAGE_SPLASH2"};
    // Builds a manifest whose TitleScreen group holds eight 2x1 PNGs, one for each name, written
    // into a fresh folder.
    std::string manifest = "<ResourceManifest><Resources id=\"TitleScreen\">";
    for (const char* name : names)
    {
        ImageLib::Image pixels;
        ASSERT_TRUE(pixels.Allocate(2, 1));
        ASSERT_TRUE(ImageLib::WritePNG(folder + name + ".png", pixels));
        manifest += std::string("<Image id=\"") + name + "\" path=\"" + folder + name + "\"/>";
    }
    manifest += "</Resources></ResourceManifest>";
    std::ofstream(folder + "resources.xml") << manifest;
    ResourceManager& manager = *app.mResourceManager;
    ASSERT_TRUE(manager.LoadManifest(folder + "resources.xml")) << manager.GetErrorText();
    ASSERT_TRUE(manager.LoadResources("TitleScreen")) << "[" << manager.GetErrorText() << "]";

    // IMAGE_SPLASH3 is not in the manifest, so extraction stops there and fails, while the eight
    // images before it are already bound to the manager's images.
    IMAGE_SPLASH3 = nullptr;
    EXPECT_FALSE(ExtractTitleScreenResources(&manager));
    Image* bound[] = {IMAGE_LOADER_BACKGROUND, IMAGE_LOADER_LOGO, IMAGE_LOADER_MOON, IMAGE_LOADER_PLANET,
                      IMAGE_VELQUIS,           IMAGE_PUBLISHER,   IMAGE_SPLASH1,     IMAGE_SPLASH2};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bound[i], manager.GetImageOrThrow(names[i]).GetImage()) << names[i];
    EXPECT_EQ(IMAGE_SPLASH3, nullptr);
    // A second extraction fails the same way and binds the same pointers.
    EXPECT_FALSE(ExtractTitleScreenResources(&manager));
    EXPECT_EQ(IMAGE_LOADER_LOGO, bound[1]) << "binding again gives the same pointers";
    // Clears the eight globals so that none of them points into this test's resource manager
    // afterwards.
    for (Image*& image : {std::ref(IMAGE_LOADER_BACKGROUND), std::ref(IMAGE_LOADER_LOGO),
                          std::ref(IMAGE_LOADER_MOON), std::ref(IMAGE_LOADER_PLANET), std::ref(IMAGE_VELQUIS),
                          std::ref(IMAGE_PUBLISHER), std::ref(IMAGE_SPLASH1), std::ref(IMAGE_SPLASH2)})
        image = nullptr;
}

} // namespace
