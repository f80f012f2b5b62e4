// A broken pipe never ends the program: the write fails and the program goes on. A program it
// starts (a web browser through the desktop's URL opener) is ended by one, as programs expect.
// Each case runs in a child process, which ignores SIGPIPE from then on.
// not threaded: the program's own code runs on the test's thread alone.
#include "platform/system/BrokenPipes.h"
#include "platform/files/Files.h"
#include "platform/window/Window.h"
#include "tests/ScratchNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

TEST(BrokenPipes, AWriteToAClosedPipeFailsAndTheProgramGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::IgnoreBrokenPipes();
            // A reader that ends without reading: the writes fill the pipe, then meet it closed.
            FILE* pipe = popen("true", "w");
            if (!pipe) std::_Exit(7);
            const std::string block(1 << 16, 'x');
            bool failed = false;
            for (int i = 0; i < 64 && !failed; ++i)
                failed = std::fwrite(block.data(), 1, block.size(), pipe) != block.size() ||
                         std::fflush(pipe) != 0;
            pclose(pipe);
            std::_Exit(failed ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

// The program started is a stand-in for the desktop's opener (xdg-open, found first on the path):
// it writes down how its own pipeline's writer ended on a pipe closed under it, 141 when SIGPIPE
// ended it as it does by default.
TEST(BrokenPipes, AProgramStartedGetsTheDefaultBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder =
        std::filesystem::absolute(scratch::FreshFolder("broken-pipes-")).lexically_normal().string();
    const std::string opener = folder + "xdg-open";
    ASSERT_TRUE(platform::WriteFileAtomically(
        opener, "#!/bin/bash\n"
                "yes | head -c 1 >/dev/null\n"
                "echo \"${PIPESTATUS[0]}\" >\"$0.tmp\" && mv \"$0.tmp\" \"$0.ended\"\n"));
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    EXPECT_EXIT(
        {
            setenv("PATH", (folder + ":" + std::getenv("PATH")).c_str(), 1);
            std::string error;
            if (!platform::InitVideo(error)) std::_Exit(7);
            platform::IgnoreBrokenPipes();
            if (!platform::OpenURL("https://example.invalid/")) std::_Exit(8);
            std::string ended;
            for (int i = 0; i < 2000 && !platform::ReadFile(opener + ".ended", ended); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::fprintf(stderr, "the writer ended with %s", ended.empty() ? "nothing\n" : ended.c_str());
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "^the writer ended with 141\n$");
    std::filesystem::remove_all(folder);
}
