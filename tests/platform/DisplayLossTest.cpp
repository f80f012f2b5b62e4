// A display that goes away under the program, found by another thread than the main one: that
// thread saves nothing, and the main thread ends the session with the save at its next message.
// The test stops an X server of its own under a connection of the program's own.
// threaded: a connection on another thread finds the loss while the main thread takes messages.
#include "platform/window/DisplayLoss.h"
#include "platform/display/Screen.h"
#include "platform/window/DisplayRelay.h"
#include "platform/window/Messages.h"
#include "platform/window/PrivateDesktop.h"
#include "platform/window/Window.h"
#include "tests/CommandOutput.h"
#include "tests/OwnXServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

std::thread::id gMainThread;

std::string SaveAndSayWhere(platform::DisplayLoss)
{
    return std::this_thread::get_id() == gMainThread ? "saved on the main thread" : "saved on another thread";
}

// A connection of the program's own on another thread, waiting for its events as the server
// goes: that thread finds the loss.
void LoseTheDisplayOnAnotherThread(xtest::OwnXServer& server)
{
    setenv("DISPLAY", server.Name().c_str(), 1);
    gMainThread = std::this_thread::get_id();
    platform::SetDisplayLossSaver(&SaveAndSayWhere);
    std::atomic<bool> connected{false};
    std::thread(
        [&]
        {
            platform::PrivateDesktop desktop;
            if (!desktop.Connect()) std::_Exit(7);
            connected = true;
            for (;;)
            {
                platform::PrivateDesktop::Event event;
                desktop.NextEvent(event, 100);
            }
        })
        .detach();
    while (!connected)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    server.Stop();
}

// Each case on an X server of its own, in a child process.
class DisplayLoss : public ::testing::Test
{
protected:
    // Starts the server once the tools the case needs are there (scripts/install-deps.sh installs
    // them).
    void StartServer(std::initializer_list<const char*> tools)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        for (const char* tool : tools)
            ASSERT_EQ(std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()), 0)
                << tool << " is missing: scripts/install-deps.sh installs it";
        server = std::make_unique<xtest::OwnXServer>();
        ASSERT_FALSE(server->Name().empty()) << "Xvfb did not start";
    }

    std::unique_ptr<xtest::OwnXServer> server;
};

} // namespace

TEST_F(DisplayLoss, FoundOnAnotherThreadTheMainThreadSaves)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({"Xvfb"}));
    EXPECT_EXIT(
        {
            LoseTheDisplayOnAnotherThread(*server);
            // The main thread's loop; it ends here only through the loss.
            for (int i = 0; i < 3000; ++i)
            {
                platform::Message message;
                platform::PeekMessage(message);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::_Exit(8);
        },
        ::testing::ExitedWithCode(platform::kDisplayLostStatus), "^saved on the main thread\n$");
    // A main thread that never takes a message (stopped on something, say) does not keep the
    // program running: the thread that found the loss ends it after its wait, nothing saved.
    EXPECT_EXIT(
        {
            LoseTheDisplayOnAnotherThread(*server);
            std::this_thread::sleep_for(std::chrono::milliseconds(platform::kDisplayLossWaitMs * 12));
            std::_Exit(8);
        },
        ::testing::ExitedWithCode(platform::kDisplayLostStatus),
        "^The display was lost, and the game could not be saved.\n$");
}

namespace
{

// The program's video on the test's own server, with its main window shown; false when it
// could not come up.
bool MainWindowOn(const std::string& display)
{
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    platform::WindowOptions options;
    options.title = "Session";
    if (!platform::InitVideo(error) || !platform::CreateMainWindow(options, error)) return false;
    platform::ShowMainWindow(true);
    return true;
}

std::string SaveAndSayWhatAndWhere(platform::DisplayLoss what)
{
    return std::string(what == platform::DisplayLoss::Window ? "window lost, " : "display lost, ") +
           SaveAndSayWhere(what);
}

} // namespace

// A box up as the display goes (its copy of the program ends with it) is no box the player
// answered: the session ends there with the save, and no answer is taken from it.
TEST_F(DisplayLoss, ABoxTheDisplayTookEndsTheSession)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({"Xvfb", "xwininfo"}));
    EXPECT_EXIT(
        {
            if (!MainWindowOn(server->Name())) std::_Exit(7);
            gMainThread = std::this_thread::get_id();
            platform::SetDisplayLossSaver(&SaveAndSayWhatAndWhere);
            // Once the box shows, the server goes (the box's title is of a type xdotool does not
            // read). No pipe is opened meanwhile: the box's copy of the program, forked at the same
            // time, would keep its end open.
            std::thread(
                [&]
                {
                    [[maybe_unused]] int status =
                        std::system(("export DISPLAY=" + server->Name() +
                                     "; for i in $(seq 600); do xwininfo -root -children | grep -qF '\"Keep "
                                     "it?\"' && break; "
                                     "sleep 0.1; done")
                                        .c_str());
                    server->Stop();
                })
                .detach();
            const int answer = platform::MessageBox("Keep the new setting?", "Keep it?",
                                                    platform::MB_YESNO | platform::MB_ICONQUESTION);
            std::fprintf(stderr, "answered %d\n", answer);
            std::_Exit(8);
        },
        ::testing::ExitedWithCode(platform::kDisplayLostStatus),
        "(^|\n)display lost, saved on the main thread\n$");
}

// A write that meets the display's connection closed (the server gone while the program had
// other calls to make first) is a lost display: the session ends with the save and its line,
// where SIGPIPE would end the program with nothing saved. The program's connection goes through a
// relay that stops taking what it sends; each look at the window writes a request.
TEST_F(DisplayLoss, AWriteThatMeetsTheConnectionClosedEndsTheSessionWithTheSave)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({"Xvfb"}));
    EXPECT_EXIT(
        {
            platform::DisplayRelay relay;
            if (!relay.Start(server->Name()) || !MainWindowOn(relay.Name())) std::_Exit(7);
            gMainThread = std::this_thread::get_id();
            platform::SetDisplayLossSaver(&SaveAndSayWhatAndWhere);
            platform::CheckMainWindow();
            std::fputs("the window answers\n", stderr);
            relay.RefuseWrites();
            platform::CheckMainWindow();
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(platform::kDisplayLostStatus),
        "^the window answers\ndisplay lost, saved on the main thread\n$");
}

// A protocol error about anything but the main window (here the window the desktop layer keeps for
// the clipboard, destroyed by another program) is told once, and the program goes on, where Xlib
// would end it.
TEST_F(DisplayLoss, OtherProtocolErrorsAreToldOnceAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({"Xvfb", "xwininfo", "xdotool"}));
    const auto toldOnce = [](const std::string& err)
    {
        const std::string line =
            "The display refused a request (BadWindow (invalid Window parameter); request ";
        const size_t first = err.find(line);
        return first != std::string::npos && err.find(line, first + 1) == std::string::npos &&
               err.find("); the program goes on.\n", first) != std::string::npos;
    };
    EXPECT_EXIT(
        {
            if (!MainWindowOn(server->Name())) std::_Exit(7);
            if (!platform::SetClipboardText("first")) std::_Exit(8);
            // Every window of the program's but the main one.
            xtest::CommandOutput(
                "export DISPLAY=" + server->Name() +
                "; xwininfo -root -children | awk '/^ +0x[0-9a-f]+ \\(has no name\\)/ { print $1 }' | "
                "xargs -r -n1 xdotool windowclose");
            // Each look at the main window waits for the display's answer, and so for the errors
            // of what was asked before it.
            for (const char* text : {"second", "third"})
            {
                platform::SetClipboardText(text);
                platform::CheckMainWindow();
            }
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), ::testing::Truly(toldOnce));
}

namespace
{

// The program's video on the server with its main window shown and drawn through an OpenGL
// renderer, which makes the window anew (as the 3D road switched on in play does); false when
// either cannot be made.
bool OpenGLWindowOn(const xtest::OwnXServer& server)
{
    if (!MainWindowOn(server.Name())) return false;
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    std::string error;
    if (platform::OpenScreen(platform::ScreenRoad::Renderer, false, error) &&
        platform::ScreenRendererName() == "opengl")
        return true;
    // Mesa's OpenGL (scripts/install-deps.sh installs it) draws on the server.
    std::fprintf(stderr, "no OpenGL renderer: %s\n", error.c_str());
    return false;
}

// The main window destroyed by another program, as xdotool's windowclose does.
void DestroyTheWindowFromOutside(const xtest::OwnXServer& server)
{
    xtest::CommandOutput("export DISPLAY=" + server.Name() +
                         "; xdotool search --name '^Session$' | xargs -r -n1 xdotool windowclose");
}

} // namespace

// The window a renderer made anew is the one watched: the window it destroyed is the program's own
// doing, so a look at the window goes on; the new one destroyed by another program ends the
// session, whether a look at it or a frame drawn through the renderer (an error of the 3D
// extension) meets it first, with the saver's line or, without a saver, the line that says so.
TEST_F(DisplayLoss, TheWindowARendererMadeAnewIsTheOneWatched)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({"Xvfb", "xdotool"}));
    struct Case
    {
        bool saver;
        bool drawn; // a frame is drawn through the renderer before the look
        const char* line;
    };
    const Case cases[] = {
        {true, false, "window lost, saved on the main thread\n"},
        {false, false, "The game's window was destroyed by another program.\n"},
        {true, true, "window lost, saved on the main thread\n"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                if (!OpenGLWindowOn(*server)) std::_Exit(7);
                gMainThread = std::this_thread::get_id();
                if (c.saver) platform::SetDisplayLossSaver(&SaveAndSayWhatAndWhere);
                platform::CheckMainWindow();
                std::fputs("the window made anew goes on\n", stderr);
                DestroyTheWindowFromOutside(*server);
                if (c.drawn)
                {
                    const std::vector<uint32_t> frame(64 * 64, 0xFF336699u);
                    platform::PresentScreen(frame.data(), 64, 64, 64 * 4);
                }
                platform::CheckMainWindow();
                std::_Exit(9);
            },
            ::testing::ExitedWithCode(platform::kDisplayLostStatus),
            std::string("^the window made anew goes on\n") + c.line + "$")
            << (c.saver ? "with a saver" : "without one") << (c.drawn ? ", a frame drawn" : "");
}

namespace
{

// A handler at exit of the kind the 3D libraries register: it asks a thread of the program to end
// and waits until it has. A copy of the program (a fork) has only the thread that forked: there
// the handler waits for good.
std::mutex gExitLock;
std::condition_variable gExitChanged;
bool gEndAsked = false;
bool gEnded = false;

void WaitForAThreadAtExit()
{
    // The thread waits without a turn of its own: a fork meanwhile finds it holding nothing.
    std::thread(
        []
        {
            std::unique_lock<std::mutex> guard(gExitLock);
            gExitChanged.wait(guard, [] { return gEndAsked; });
            gEnded = true;
            gExitChanged.notify_all();
        })
        .detach();
    std::atexit(
        []
        {
            std::unique_lock<std::mutex> guard(gExitLock);
            gEndAsked = true;
            gExitChanged.notify_all();
            gExitChanged.wait(guard, [] { return gEnded; });
        });
}

} // namespace

// A message box over the window destroyed once the 3D libraries run: the box's copy of the
// program, refused its window, ends at once, without the program's handlers at exit, and the
// session ends with the save. A copy that ran them (through exit, as Xlib's default handler of
// errors ends a program) would wait for good in one that waits for a thread of the program's (the
// 3D libraries' were seen to under the thread sanitizer), and the program with it for the box:
// the test registers such a handler.
TEST_F(DisplayLoss, ABoxOverTheWindowDestroyedEndsTheSession)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({"Xvfb", "xdotool"}));
    EXPECT_EXIT(
        {
            // The test's threads start long before the box's fork: one starting meanwhile may hold
            // a lock of the allocator's that the copy then waits for (the sanitizer's does).
            std::thread(
                []
                {
                    std::this_thread::sleep_for(std::chrono::seconds(60));
                    std::fputs("the box never ended\n", stderr);
                    std::_Exit(8);
                })
                .detach();
            WaitForAThreadAtExit();
            if (!OpenGLWindowOn(*server)) std::_Exit(7);
            gMainThread = std::this_thread::get_id();
            platform::SetDisplayLossSaver(&SaveAndSayWhatAndWhere);
            const std::vector<uint32_t> frame(64 * 64, 0xFF336699u);
            platform::PresentScreen(frame.data(), 64, 64, 64 * 4);
            platform::CheckMainWindow();
            DestroyTheWindowFromOutside(*server);
            platform::MessageBox("3D-Mode: ON", "Mode Switch", platform::MB_OK);
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(platform::kDisplayLostStatus),
        "(^|\n)window lost, saved on the main thread\n$");
}
