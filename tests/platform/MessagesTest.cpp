// threaded: messages are posted from any thread to the main thread's queue.
#include "platform/window/Messages.h"
#include "platform/display/Screen.h"
#include "platform/system/FakeClock.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{

using namespace platform;
namespace syn = platform::synthetic;

// One message as a case expects it: its number and its wParam, which is compared with the mouse
// flag bits masked off.
struct Expected
{
    uint32_t message;
    uint64_t wParam;
};

// Each test gets a fresh video session and a 320 x 240 main window, and the video session is shut
// down after the test.
class MessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(InitVideo(error)) << error;
        WindowOptions options;
        options.title = "Test";
        options.clientWidth = 320;
        options.clientHeight = 240;
        ASSERT_TRUE(CreateMainWindow(options, error)) << error;
        // Emptied here so that the messages from creating the window are not counted in the first
        // case.
        Drain();
    }
    void TearDown() override { ShutdownVideo(); }

    // Takes every queued message but leaves out paint and activation ones, so a case compares only
    // the messages its own events cause.
    std::vector<Message> Drain()
    {
        std::vector<Message> all;
        Message m;
        while (PeekMessage(m))
            if (m.message != WM_PAINT && m.message != WM_ACTIVATEAPP) all.push_back(m);
        return all;
    }
};

TEST_F(MessagesTest, DesktopEventsBecomeNumberedMessages)
{
    struct Case
    {
        const char* what;
        std::function<void()> send;
        std::vector<Expected> expected;
    };
    // Letters and digits come as their own characters, other keys as VK_ codes; text is turned to
    // 8 bits, so the euro sign becomes 0x80 and a character with no 8-bit form becomes '?'. Two
    // wheel notches down give -240, 120 a notch, in wParam's high 16 bits.
    const std::vector<Case> cases = {
        {"letter", [] { syn::Key(true, "A"); }, {{WM_KEYDOWN, 'A'}}},
        {"digit up", [] { syn::Key(false, "7"); }, {{WM_KEYUP, '7'}}},
        {"arrow", [] { syn::Key(true, "Left"); }, {{WM_KEYDOWN, VK_LEFT}}},
        {"F11", [] { syn::Key(true, "F11"); }, {{WM_KEYDOWN, VK_F11}}},
        {"keypad", [] { syn::Key(true, "Keypad 7"); }, {{WM_KEYDOWN, VK_NUMPAD0 + 7}}},
        {"shift", [] { syn::Key(true, "Right Shift"); }, {{WM_KEYDOWN, VK_SHIFT}}},
        {"enter types a character",
         [] { syn::Key(true, "Return"); },
         {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
        {"backspace", [] { syn::Key(true, "Backspace"); }, {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}}},
        {"ctrl+c",
         []
         {
             // With Ctrl held, C also types character 3, between its down and its up.
             syn::Key(true, "Left Ctrl");
             syn::Key(true, "C");
             syn::Key(false, "C");
             syn::Key(false, "Left Ctrl");
         },
         {{WM_KEYDOWN, VK_CONTROL},
          {WM_KEYDOWN, 'C'},
          {WM_CHAR, 3},
          {WM_KEYUP, 'C'},
          {WM_KEYUP, VK_CONTROL}}},
        {"alt keys are system keys",
         []
         {
             // While Alt is held, both keys and both releases come as system key messages.
             syn::Key(true, "Left Alt");
             syn::Key(true, "F4");
             syn::Key(false, "F4");
             syn::Key(false, "Left Alt");
         },
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_F4}, {WM_SYSKEYUP, VK_F4}, {WM_SYSKEYUP, VK_MENU}}},
        {"F10 is a system key", [] { syn::Key(true, "F10"); }, {{WM_SYSKEYDOWN, VK_F10}}},
        {"text in 8 bits",
         [] { syn::Text("a\u00E9\u20AC\u4E2D"); },
         {{WM_CHAR, 'a'}, {WM_CHAR, 0xE9}, {WM_CHAR, 0x80}, {WM_CHAR, '?'}}},
        {"move", [] { syn::MouseMove(10, 20); }, {{WM_MOUSEMOVE, 0}}},
        {"clicks",
         []
         {
             // The third value is the click count: count 2 on the left button is a double click,
             // and count 3 is a plain press again; the right button's count 2 is also a double
             // click.
             syn::MouseButton(1, true, 1, 5, 6);
             syn::MouseButton(1, false, 1, 5, 6);
             syn::MouseButton(1, true, 2, 5, 6);
             syn::MouseButton(1, true, 3, 5, 6);
             syn::MouseButton(3, true, 2, 5, 6);
             syn::MouseButton(3, false, 2, 5, 6);
             syn::MouseButton(2, true, 1, 5, 6);
             syn::MouseButton(2, false, 1, 5, 6);
             syn::MouseButton(2, true, 2, 5, 6); // a second middle press is a press again
         },
         {{WM_LBUTTONDOWN, 0},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDBLCLK, 0},
          {WM_LBUTTONDOWN, 0},
          {WM_RBUTTONDBLCLK, 0},
          {WM_RBUTTONUP, 0},
          {WM_MBUTTONDOWN, 0},
          {WM_MBUTTONUP, 0},
          {WM_MBUTTONDOWN, 0}}},
        {"wheel", [] { syn::Wheel(-2); }, {{WM_MOUSEWHEEL, uint64_t(uint16_t(-240)) << 16}}},
        {"minimise and restore",
         []
         {
             // Each window state comes as WM_SIZE with its SIZE_ kind in wParam.
             syn::Window(syn::WindowEvent::Minimized);
             syn::Window(syn::WindowEvent::Restored);
             syn::Window(syn::WindowEvent::Maximized);
         },
         {{WM_SIZE, SIZE_MINIMIZED}, {WM_SIZE, SIZE_RESTORED}, {WM_SIZE, SIZE_MAXIMIZED}}},
        {"move window", [] { syn::Window(syn::WindowEvent::Moved, 30, 40); }, {{WM_MOVE, 0}}},
        {"close button", [] { syn::Window(syn::WindowEvent::Close); }, {{WM_CLOSE, 0}}},
        {"SIGTERM", [] { syn::Window(syn::WindowEvent::Quit); }, {{WM_CLOSE, 0}}},
    };
    for (const Case& c : cases)
    {
        // The whole queue is drained after each case, so nothing from one case is left over for
        // the next.
        c.send();
        std::vector<Message> got = Drain();
        // ASSERT, not EXPECT, since the loop below indexes both vectors by got's size.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].message, c.expected[i].message) << c.what << " #" << i;
            // Mouse messages carry button and key flags in the low bits.
            bool mouse = got[i].message >= WM_MOUSEMOVE && got[i].message <= WM_MOUSEWHEEL;
            // Only the low five bits are cleared. The wheel's delta sits in the high 16 bits and
            // stays in the comparison: -2 notches is 0xFF10 shifted up by 16.
            uint64_t wParam = mouse ? got[i].wParam & ~uint64_t(0x1F) : got[i].wParam;
            EXPECT_EQ(wParam, c.expected[i].wParam) << c.what << " #" << i;
            // Every desktop event is addressed to the main window.
            EXPECT_EQ(got[i].window, kMainWindow) << c.what;
        }
    }
}

// Messages come in the order of their events: the press first, then WM_ACTIVATEAPP with 0 for the
// lost focus and 1 for the gained one.
TEST_F(MessagesTest, MousePositionsAndActivation)
{
    syn::MouseButton(1, true, 1, 123, 45);
    syn::Window(syn::WindowEvent::FocusLost);
    syn::Window(syn::WindowEvent::FocusGained);
    Message m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, WM_LBUTTONDOWN);
    // lParam packs the press's x in its low word and its y in its high word.
    EXPECT_EQ(LowWord(m.lParam), 123);
    EXPECT_EQ(HighWord(m.lParam), 45);
    int x = 0, y = 0;
    // The last position is the press's, taken before any message was read.
    LastMousePosition(x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, WM_ACTIVATEAPP);
    EXPECT_EQ(m.wParam, 0u);
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, WM_ACTIVATEAPP);
    EXPECT_EQ(m.wParam, 1u);
}

// The dummy desktop is 1024 x 768; game screens of other sizes stand for desktops smaller than,
// equal to and larger than the game. Full screen scales the screen to the desktop with bars
// (1280 x 1024 shows at 0.75 from x = 32); a window shows it unscaled. Both roads map alike: the
// renderer's logical size, and the window's surface without a renderer.
TEST(MouseMapping, ClicksAtCornersAndCentreLandOnTheGameScreen)
{
    // Worked example: 1280 x 1024 on the 1024 x 768 desktop scales by 0.75 to 960 wide, leaving
    // (1024 - 960) / 2 = 32 for each bar. A click at 991 gives (991 - 32) / 0.75 = 1278.67, cut to
    // 1278, and y 767 gives 1022. The 800 x 600 game scales by 1.28 with no bars, so 512 gives
    // 400.
    struct Case
    {
        int width, height;
        bool fullscreen;
        int desktopX, desktopY; // where the player clicks, in window pixels
        int gameX, gameY;
    };
    const Case cases[] = {
        {800, 600, true, 0, 0, 0, 0},
        {800, 600, true, 512, 384, 400, 300},
        {800, 600, true, 1023, 767, 799, 599},
        {1024, 768, true, 0, 0, 0, 0},
        {1024, 768, true, 512, 384, 512, 384},
        {1024, 768, true, 1023, 767, 1023, 767},
        {1280, 1024, true, 32, 0, 0, 0},
        {1280, 1024, true, 512, 384, 640, 512},
        {1280, 1024, true, 991, 767, 1278, 1022},
        {1280, 1024, true, 0, 0, 0, 0},            // over the left bar: the screen's edge
        {1280, 1024, true, 1023, 767, 1279, 1022}, // over the right bar
        {800, 600, false, 0, 0, 0, 0},
        {800, 600, false, 400, 300, 400, 300},
        {800, 600, false, 799, 599, 799, 599},
        {1280, 1024, false, 1279, 1023, 1279, 1023},
    };
    std::string error;
    ASSERT_TRUE(InitVideo(error)) << error;
    // Every case runs through both roads, and each case creates its own main window.
    for (ScreenRoad road : {ScreenRoad::Renderer, ScreenRoad::WindowSurface})
        for (const Case& c : cases)
        {
            WindowOptions options;
            options.clientWidth = c.width;
            options.clientHeight = c.height;
            options.fullscreen = c.fullscreen;
            ASSERT_TRUE(CreateMainWindow(options, error)) << error;
            ShowMainWindow(true);
            ASSERT_TRUE(OpenScreen(road, false, error)) << error;
            // The screen's size is the renderer's from its first showing on.
            std::vector<uint32_t> black(size_t(c.width) * size_t(c.height), 0xFF000000u);
            // The pitch is four bytes for each 32-bit pixel of a row.
            ASSERT_TRUE(PresentScreen(black.data(), c.width, c.height, c.width * 4));
            Message m;
            // Throws away the messages from showing the window and the screen, so only the two
            // mouse messages remain to be checked.
            while (PeekMessage(m))
            {
            }
            // A press and a move at the same point must both land on the same game pixel, and so
            // must LastMousePosition.
            syn::MouseButton(1, true, 1, c.desktopX, c.desktopY);
            syn::MouseMove(c.desktopX, c.desktopY);
            std::vector<Message> mouse;
            while (PeekMessage(m))
                if (m.message == WM_LBUTTONDOWN || m.message == WM_MOUSEMOVE) mouse.push_back(m);
            std::string what =
                std::to_string(c.width) + (c.fullscreen ? " full screen at " : " windowed at ") +
                std::to_string(c.desktopX) + "," + std::to_string(c.desktopY) +
                (road == ScreenRoad::Renderer ? " through the renderer" : " on the window's surface");
            ASSERT_EQ(mouse.size(), 2u) << what;
            for (const Message& got : mouse)
            {
                EXPECT_EQ(LowWord(got.lParam), c.gameX) << what;
                EXPECT_EQ(HighWord(got.lParam), c.gameY) << what;
            }
            int x = 0, y = 0;
            LastMousePosition(x, y);
            EXPECT_EQ(x, c.gameX) << what;
            EXPECT_EQ(y, c.gameY) << what;
        }
    ShutdownVideo();
}

// The FakeClock replaces real time, so timers fall due only when the test advances it.
TEST_F(MessagesTest, PostedMessagesTimersAndRegisteredNumbers)
{
    FakeClock clock;
    uint32_t notify = RegisterWindowMessage("ProductNotify");
    // Registered messages are numbered from 0xC000 up. The name is matched without regard to case,
    // and other names get other numbers.
    EXPECT_GE(notify, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("productnotify"), notify);
    EXPECT_NE(RegisterWindowMessage("OtherNotify"), notify);

    // Timer 100 on the main window is due every 10 ms of the fake clock.
    SetTimer(kMainWindow, 100, 10);
    Message m;
    EXPECT_FALSE(PeekMessage(m)); // not due yet
    PostMessage(kInvisibleWindow, notify, 0, 0);
    clock.Advance(25);
    ASSERT_TRUE(PeekMessage(m)); // posted messages come before a due timer
    EXPECT_EQ(m.window, kInvisibleWindow);
    EXPECT_EQ(m.message, notify);
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 100u);
    EXPECT_FALSE(PeekMessage(m)); // one waiting timer, however late
    clock.Advance(10);
    // Ten more milliseconds make the timer due again; after KillTimer no amount of time brings it
    // back.
    EXPECT_TRUE(PeekMessage(m));
    KillTimer(kMainWindow, 100);
    clock.Advance(100);
    EXPECT_FALSE(PeekMessage(m));
}

// The answerer takes the place of a shown box: it gets the text, the title and the flags, whose
// low four bits name the buttons.
TEST(MessageBox, AnswererAndHeadlessFallback)
{
    std::vector<std::string> seen;
    SetMessageBoxAnswerer(
        [&](const std::string& text, const std::string& title, unsigned flags)
        {
            seen.push_back(title + "|" + text);
            return (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
        });
    EXPECT_EQ(MessageBox("Keep it?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(seen, std::vector<std::string>{"Question|Keep it?"});
    // An empty function removes the answerer, so the next box takes the headless path.
    SetMessageBoxAnswerer({});
    // No display: the box goes to stderr and the first button answers.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox("Bad \x93thing\x94", "FATAL ERROR", MB_OK | MB_ICONERROR), IDOK);
    // The box prints as title, colon, then text, with the 1252 quote bytes written as UTF-8
    // quotes.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "FATAL ERROR: Bad \u201Cthing\u201D\n");
}

// Once a close signal has come, every box answers at once as Escape would, asked of nobody (an
// answerer stands in for the player), its words on stderr. 3 when so, 4 otherwise.
[[noreturn]] void AskAfterACloseSignal()
{
    // The handler must be installed before the raise, so that SIGTERM is counted as a close and
    // does not end the process.
    CatchCloseSignals();
    std::raise(SIGTERM);
    int asked = 0;
    std::vector<int> answers;
    testing::internal::CaptureStderr();
    // The three boxes are asked twice: once with an answerer that would say Yes and count the
    // call, and once with none.
    for (bool answerer : {true, false})
    {
        if (answerer)
            SetMessageBoxAnswerer(
                [&](const std::string&, const std::string&, unsigned)
                {
                    ++asked;
                    return IDYES;
                });
        else
            SetMessageBoxAnswerer({});
        answers.push_back(MessageBox("Keep it?", "Question", MB_YESNO | MB_ICONQUESTION));
        answers.push_back(MessageBox("Go on?", "Retry", MB_OKCANCEL));
        answers.push_back(MessageBox("Bad \x93thing\x94", "FATAL ERROR", MB_OK | MB_ICONERROR));
    }
    std::string told = testing::internal::GetCapturedStderr();
    const std::string once = "Question: Keep it?\nRetry: Go on?\nFATAL ERROR: Bad \u201Cthing\u201D\n";
    // Escape answers No to yes/no, Cancel to OK/Cancel and OK to an OK box; the list holds these
    // three answers twice, once for each pass.
    const std::vector<int> escape = {IDNO, IDCANCEL, IDOK, IDNO, IDCANCEL, IDOK};
    // Written after the capture has ended, so these lines reach the real stderr and show in the
    // test's output if the exit code is wrong.
    std::fprintf(stderr, "asked %d, answers", asked);
    for (int answer : answers)
        std::fprintf(stderr, " %d", answer);
    std::fprintf(stderr, ", told:\n%s", told.c_str());
    // _Exit ends the child without running destructors or exit handlers, and the exit code is the
    // verdict: 3 passes, 4 fails.
    std::_Exit(asked == 0 && answers == escape && told == once + once ? 3 : 4);
}

// In a process of its own: the handler counts the signals of the whole process.
TEST(MessageBox, AfterACloseSignalEveryBoxAnswersAsEscape)
{
    // The threadsafe style runs the death test in a freshly started copy of the test program, so
    // the signal count starts from nothing there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AskAfterACloseSignal(), ::testing::ExitedWithCode(3), "");
}

} // namespace
