// The game started where no desktop can be reached: it says why on stderr and ends with code 1.
#include "../ScratchNames.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(NoDisplay, TheGameSaysWhyItCannotStart)
{
    const std::string failed = "FATAL ERROR: Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL "
                               "DirectDrawCreateEx: DDERR_GENERIC; No display available (";
    const struct
    {
        const char* environment; // for env(1), after the desktop's own variables are cleared
        const char* why;
    } cases[] = {
        {"", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"DISPLAY=unix:59999", "the display \"unix:59999\" that DISPLAY names cannot be reached"},
    };
    const std::string folder = std::string(KAVO_TEST_WORKDIR) + "/nodisplay-" + scratch::TestName() + "/";
    for (const auto& c : cases)
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "runtime");
        std::filesystem::permissions(folder + "runtime", std::filesystem::perms::owner_all);
        std::string command =
            "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME='" +
            folder + "data' XDG_RUNTIME_DIR='" + folder + "runtime' SDL_AUDIODRIVER=dummy " + c.environment +
            " '" + KAVO_GAME_PROGRAM + "' >out.txt 2>err.txt; echo $? >status.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string status, err;
        platform::ReadFile(folder + "status.txt", status);
        platform::ReadFile(folder + "err.txt", err);
        EXPECT_EQ(status, "1\n") << c.why;
        // Its first line (the sanitizer build's leak check may add its own after it).
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), failed + c.why + ")\n");
    }
    std::filesystem::remove_all(folder);
}
