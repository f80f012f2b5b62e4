/*
 * Checks the display layer through a test app: the names of result codes, the log and screen of a
 * windowed start, recovery after failed blits, the fallback from a refused full screen, the
 * software cursor, the debug overlay and full-screen scaling. The cursor and scaling tests run
 * once with Is3D off ("surfaces") and once with it on ("3D"). Each test builds its own TestApp,
 * draws on the screen image, calls Redraw and then reads back what the window shows with
 * platform::ReadShownScreen. TearDown puts the platform's display setup back, so faults set by one
 * test do not carry into the next.
 */
#include "tests/display/DisplayRig.h"

#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/display/DisplaySetup.h"
#include "platform/display/Screen.h"
#include "platform/system/DebugOutput.h"

namespace
{

using apptest::TestApp;
using Kavo::DDInterface;

class DisplayTest : public ::testing::Test
{
protected:
    void TearDown() override { platform::ResetDisplaySetup(); }
    platform::FakeClock clock;
};

TEST_F(DisplayTest, ResultNames)
{
    // Both 7 and -1 lie outside the named codes, one above and one below, and both must come back
    // as RESULT_UNKNOWN.
    const std::vector<std::pair<int, std::string>> names = {{0, "RESULT_OK"},
                                                            {1, "RESULT_FAIL"},
                                                            {2, "RESULT_DD_CREATE_FAIL"},
                                                            {3, "RESULT_SURFACE_FAIL"},
                                                            {4, "RESULT_EXCLUSIVE_FAIL"},
                                                            {5, "RESULT_DISPCHANGE_FAIL"},
                                                            {6, "RESULT_INVALID_COLORDEPTH"},
                                                            {7, "RESULT_UNKNOWN"},
                                                            {-1, "RESULT_UNKNOWN"}};
    for (const auto& n : names)
        EXPECT_EQ(DDInterface::ResultName(n.first), n.second);
}

TEST_F(DisplayTest, AWindowedScreenOfTheGamesSize)
{
    std::string log;
    // The sink gathers the debug output of Initialize only. It is cleared before the checks
    // because the lambda holds a reference to the local log.
    platform::SetDebugOutputSink([&](std::string_view text) { log += text; });
    TestApp app;
    app.Initialize();
    platform::SetDebugOutputSink({});
    // The padding in these lines must match the log exactly, because find compares whole strings.
    EXPECT_NE(log.find("Application requests  320 x  240 [ 4: 3]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Window is             320 x  240 [ 4: 3]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Draw buffer is        320 x  240 [ 4: 3]\n"), std::string::npos) << log;
    DDInterface* display = app.mDDInterface;
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->mInitialized);
    EXPECT_TRUE(app.mIsPhysWindowed);
    EXPECT_EQ(display->GetScreenImage()->GetWidth(), 320);
    EXPECT_EQ(display->GetScreenImage()->GetHeight(), 240);
    EXPECT_EQ(display->redShift, 16); // 8 bits per channel, red highest
    EXPECT_GE(display->mRefreshRate, 60);
    EXPECT_LE(display->mRefreshRate, 100);
    // The frame time is whole milliseconds, so a refresh rate of 60 gives 16, not 16.67.
    EXPECT_EQ(display->mMillisecondsPerFrame, 1000 / display->mRefreshRate);
    // What the widgets draw on is what the window shows.
    {
        Kavo::Graphics g(app.mWidgetManager->mScreenImage);
        g.SetColor(Kavo::Color(255, 0, 0));
        g.FillRect(0, 0, 320, 240);
    }
    EXPECT_TRUE(display->Redraw());
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadShownScreen(shown, w, h));
    ASSERT_EQ(shown.size(), size_t(320 * 240));
    // The index is row times width plus column: 120 * 320 + 160 = 38560, the pixel at the window's
    // centre.
    const uint32_t centre = shown[size_t(120 * 320 + 160)];
    // Red is allowed a little below 255, while green and blue, the low 16 bits, must be zero.
    EXPECT_GE((centre >> 16) & 0xFF, 250u) << std::hex << centre;
    EXPECT_EQ(centre & 0xFFFF, 0u) << std::hex << centre;
}

TEST_F(DisplayTest, ALostDisplayIsInitialisedAgainOnALaterFrame)
{
    displaytest::ExpectTheDisplayComesBackAfterFailedBlits(
        [](TestApp& app)
        {
            // This is how frames are made while the rig checks that the display comes back:
            // mForceDraw is set, then two updates run.
            app.mForceDraw = true;
            app.RunUpdates(2);
        });
}

TEST_F(DisplayTest, RefusedFullScreenFallsBackToAWindow)
{
    // The fault must be in place before Initialize asks for the full-screen mode.
    platform::GetDisplaySetup().faults.refuseMode = true;
    TestApp app;
    app.mIsWindowed = false;
    app.Initialize();
    EXPECT_TRUE(app.mFullScreenFailed);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_TRUE(app.mIsPhysWindowed);
    EXPECT_TRUE(app.mDDInterface->mInitialized);
}

// The 4 x 4 white cursor is shown centred on its position (columns and rows 98 to 101 for 100,
// 100) in the window, on both roads, follows a move, and never stays in the screen image.
TEST_F(DisplayTest, TheSoftwareCursorIsShownButNotLeftInTheScreenImage)
{
    // Is3D is read when Initialize runs, so each road needs a fresh app; Is3DAccelerated confirms
    // which road was taken.
    for (bool threeD : {false, true})
    {
        TestApp app;
        app.RegistryWriteBoolean("Is3D", threeD);
        app.Initialize();
        ASSERT_EQ(app.Is3DAccelerated(), threeD);
        Kavo::MemoryImage cursor;
        cursor.Create(4, 4);
        uint32_t* bits = cursor.GetBits();
        for (int i = 0; i < 16; ++i)
            bits[i] = 0xFFFFFFFF;
        cursor.BitsChanged();
        DDInterface* display = app.mDDInterface;
        {
            Kavo::Graphics g(display->GetScreenImage());
            g.SetColor(Kavo::Color(0, 0, 0));
            g.FillRect(0, 0, 320, 240);
        }
        EXPECT_TRUE(display->SetCursorImage(&cursor));
        // Setting the same cursor image a second time returns false.
        EXPECT_FALSE(display->SetCursorImage(&cursor));
        auto shownAt = [&](int x, int y)
        {
            std::vector<uint32_t> shown;
            int w = 0, h = 0;
            EXPECT_TRUE(platform::ReadShownScreen(shown, w, h));
            EXPECT_EQ(w, 320);
            // Alpha is masked off. If the shown screen has the wrong size, 0xBAD is returned, so
            // the checks fail instead of reading out of range.
            return shown.size() == 320u * 240u ? shown[size_t(y) * 320 + size_t(x)] & 0xFFFFFF : 0xBADu;
        };
        const char* road = threeD ? "3D" : "surfaces";
        display->SetPendingCursorPos(100, 100);
        ASSERT_TRUE(display->Redraw());
        // A 4 x 4 cursor centred on 100 covers 100 - 2 to 100 + 1, which is 98 to 101. The points
        // just outside that, at 97 and 102, must stay black.
        for (auto [x, y] : {std::pair{98, 98}, {101, 98}, {98, 101}, {101, 101}})
            EXPECT_EQ(shownAt(x, y), 0xFFFFFFu) << x << ", " << y << " " << road;
        for (auto [x, y] : {std::pair{97, 100}, {102, 100}, {100, 97}, {100, 102}})
            EXPECT_EQ(shownAt(x, y), 0u) << x << ", " << y << " " << road;
        EXPECT_EQ(display->mCursorOldX, 100);
        display->SetPendingCursorPos(200, 50);
        ASSERT_TRUE(display->Redraw());
        EXPECT_EQ(shownAt(200, 50), 0xFFFFFFu) << road;
        EXPECT_EQ(shownAt(100, 100), 0u) << road; // the old place shows the screen again
        Kavo::DDImage* screen = display->GetScreenImage();
        // The screen image's own pixels are read only on the road where it does not draw through
        // 3D. There they must still be the black fill, with no cursor left in them.
        if (!screen->DrawsThrough3D())
        {
            EXPECT_EQ(screen->GetPixel(100, 100), 0xFF000000u) << road;
            EXPECT_EQ(screen->GetPixel(200, 50), 0xFF000000u) << road;
        }
        // The cursor pointer is cleared before the local image it points to is destroyed at the
        // end of the loop.
        display->SetCursorImage(nullptr);
    }
}

TEST_F(DisplayTest, TheDebugOverlayIsDrawnInTheCorner)
{
    TestApp app;
    app.RegistryWriteBoolean("Is3D", false);
    app.Initialize();
    // All three flags are set so that this one DrawFrame draws with the FPS overlay on.
    app.mShowFPS = true;
    app.mForceDraw = true;
    app.mHasPendingDraw = true;
    ASSERT_TRUE(app.DrawFrame());
    Kavo::DDImage* screen = app.mDDInterface->GetScreenImage();
    bool marked = false;
    // The overlay is looked for in the lower-right block, x 250 to 314 and y 200 to 234, of the
    // 320 x 240 screen. At least one pixel there must not be black, while (5, 5) in the other
    // corner stays black.
    for (int y = 200; y < 235; ++y)
        for (int x = 250; x < 315; ++x)
            marked = marked || (screen->GetPixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_TRUE(marked);
    EXPECT_EQ(screen->GetPixel(5, 5) & 0xFFFFFF, 0u);
}

} // namespace

// Full screen shows the game's screen scaled to the desktop (1024 x 768 on the dummy driver) with
// its shape kept, bars above and below a wider screen, on both roads: fills, images and lines land
// where they lie on the screen.
TEST_F(DisplayTest, FullScreenShowsTheScreenScaledToTheDesktop)
{
    for (bool threeD : {false, true})
    {
        TestApp app;
        // A 400 x 240 screen is wider than the 4:3 desktop. Its scale is 1024 / 400 = 2.56, so its
        // height becomes 614.4, which leaves bars of (768 - 614.4) / 2 = 76.8 rows above and
        // below.
        app.mWidth = 400;
        app.RegistryWriteBoolean("Is3D", threeD);
        app.mIsWindowed = false;
        app.Initialize();
        ASSERT_FALSE(app.mIsPhysWindowed);
        ASSERT_EQ(app.Is3DAccelerated(), threeD);
        Kavo::MemoryImage blue;
        blue.Create(40, 40);
        // 1600 is 40 * 40, every pixel of the image set to opaque blue.
        std::fill(blue.GetBits(), blue.GetBits() + 1600, 0xFF0000FFu);
        blue.BitsChanged();
        {
            Kavo::Graphics g(app.mDDInterface->GetScreenImage());
            g.SetColor(Kavo::Color(64, 64, 64));
            g.FillRect(0, 0, 400, 240);
            g.SetColor(Kavo::Color(255, 0, 0));
            g.FillRect(0, 0, 200, 120);
            g.DrawImage(&blue, 300, 160);
            g.SetColor(Kavo::Color(0, 255, 0));
            g.DrawLine(0, 239, 399, 239);
        }
        ASSERT_TRUE(app.mDDInterface->Redraw());
        std::vector<uint32_t> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::ReadShownScreen(shown, w, h));
        ASSERT_EQ(w, 1024);
        ASSERT_EQ(h, 768);
        // Screen point (x, y) shows at (2.56 x, 76.8 + 2.56 y); the 16-bit screen and the scaling's
        // filter leave a few steps of each channel.
        auto near = [](uint32_t a, uint32_t b)
        {
            // Alpha is not compared; each colour channel may differ by up to 16.
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 16) return false;
            return true;
        };
        // For example, (850, 580) maps back to screen (332, 196.6), inside the blue image at 300
        // to 340, 160 to 200. Row 690 holds the line at 239, since 76.8 + 2.56 * 239 = 688.6, and
        // rows 30 and 750 fall in the bars.
        const struct
        {
            int x, y;
            uint32_t rgb;
        } expected[] = {{512, 30, 0x000000},  {512, 750, 0x000000}, {10, 90, 0xFF0000},
                        {500, 370, 0xFF0000}, {530, 400, 0x404040}, {850, 580, 0x0000FF},
                        {760, 520, 0x404040}, {512, 690, 0x00FF00}};
        for (const auto& e : expected)
            EXPECT_TRUE(near(shown[size_t(e.y) * size_t(w) + size_t(e.x)], e.rgb))
                << std::hex << shown[size_t(e.y) * size_t(w) + size_t(e.x)] << (threeD ? " 3D" : " surfaces")
                << " at " << std::dec << e.x << ", " << e.y;
    }
}
