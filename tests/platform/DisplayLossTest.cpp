// A display that goes away under the program, found by another thread than the main one: that
// thread saves nothing, and the main thread ends the session with the save at its next message.
// The test stops an X server of its own under a connection of the program's own.
// threaded: a connection on another thread finds the loss while the main thread takes messages.
#include "platform/window/DisplayLoss.h"
#include "platform/window/Messages.h"
#include "platform/window/PrivateDesktop.h"
#include "tests/OwnXServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{

std::thread::id gMainThread;

std::string SaveAndSayWhere()
{
    return std::this_thread::get_id() == gMainThread ? "saved on the main thread" : "saved on another thread";
}

} // namespace

TEST(DisplayLoss, FoundOnAnotherThreadTheMainThreadSaves)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(std::system("command -v Xvfb >/dev/null"), 0)
        << "Xvfb is missing: scripts/install-deps.sh installs it";
    xtest::OwnXServer server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    EXPECT_EXIT(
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
}
