// The game started where no desktop can be reached: it says why on stderr and ends with code 1.
#include "../ScratchNames.h"
#include "platform/files/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The text's lines, each without its line break.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A folder of its own under /tmp, removed with the object: a runtime folder as short as a
// player's wherever the build tree lies, for the desktop libraries look there for sockets, whose
// paths may not be longer than 108 bytes.
struct ShortRuntimeFolder
{
    ShortRuntimeFolder()
    {
        char name[] = "/tmp/kavo-runtime-XXXXXX";
        if (::mkdtemp(name) != nullptr) path = name;
    }
    ~ShortRuntimeFolder()
    {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    ShortRuntimeFolder(const ShortRuntimeFolder&) = delete;
    ShortRuntimeFolder& operator=(const ShortRuntimeFolder&) = delete;
    std::string path;
};

} // namespace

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
        std::filesystem::create_directories(folder);
        const ShortRuntimeFolder runtime;
        ASSERT_FALSE(runtime.path.empty());
        std::string command =
            "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME='" +
            folder + "data' XDG_RUNTIME_DIR='" + runtime.path + "' SDL_AUDIODRIVER=dummy " + c.environment +
            " '" + KAVO_GAME_PROGRAM + "' >out.txt 2>err.txt; echo $? >status.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string status, err;
        platform::ReadFile(folder + "status.txt", status);
        platform::ReadFile(folder + "err.txt", err);
        EXPECT_EQ(status, "1\n") << c.why;
        // A line of its own, among whatever the desktop libraries it tries may say before it and
        // the sanitizer build's leak check after it.
        EXPECT_THAT(Lines(err), ::testing::Contains(failed + c.why + ")")) << err;
    }
    std::filesystem::remove_all(folder);
}
