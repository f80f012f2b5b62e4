// The game itself, started by a script, ends on a close signal through its close: exit code 0,
// the demo it records and its settings written.
// threaded: the game program runs its loading thread and its cursor thread.
#include "../ScratchNames.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

bool AnyFileEndingIn(const std::string& folder, const std::string& ending)
{
    if (!std::filesystem::exists(folder)) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        std::string name = entry.path().filename().string();
        if (name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return false;
}

} // namespace

namespace
{

struct Case
{
    const char* name;
    const char* start; // how the game's signals are set as it starts
    const char* delay;
    const char* send; // once it has its lock and the delay has passed; the game's pid is $pid
};

} // namespace

// The signal comes once the game has taken its single-instance lock (it catches the signals from
// its construction on, just before; what comes sooner finds them as it was started), and again a
// while later, while it loads and shows its title screen. Started from a terminal, SIGINT (Ctrl+C)
// and SIGHUP (the terminal closed) close it; started with them ignored (nohup, a script's job in
// the background) it keeps them ignored: both together leave it running (a caught one would close
// it), and SIGTERM then closes it.
TEST(GameCloseSignal, CloseSignalsEndTheGameAsItsCloseDoes)
{
    const Case cases[] = {
        {"interrupt", "env --default-signal=INT,HUP", "0", "kill -INT $pid"},
        {"interrupt-later", "env --default-signal=INT,HUP", "3", "kill -INT $pid"},
        {"hangup", "env --default-signal=INT,HUP", "3", "kill -HUP $pid"},
        {"ignored", "env --ignore-signal=INT,HUP", "3",
         "kill -INT $pid; kill -HUP $pid; sleep 2; kill -0 $pid || echo ended >early.txt; kill -TERM $pid"},
    };
    for (const Case& c : cases)
    {
        std::string folder =
            std::string(KAVO_TEST_WORKDIR) + "/signal-" + scratch::TestName() + "-" + c.name + "/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "runtime");
        std::filesystem::permissions(folder + "runtime", std::filesystem::perms::owner_all);
        // The game in the background; the signals after the lock and the delay, then up to 60
        // seconds to end.
        std::string command =
            "cd '" + folder + "' || exit 1; XDG_DATA_HOME='" + folder + "data' XDG_RUNTIME_DIR='" + folder +
            "runtime' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + c.start + " '" + KAVO_GAME_PROGRAM +
            "' -record >out.txt 2>err.txt & pid=$!; "
            "for i in $(seq 600); do [ -e runtime/OrlavintideMutex.lock ] && break; sleep 0.1; done; "
            "sleep " +
            c.delay + "; " + c.send +
            "; "
            "for i in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; "
            "kill -KILL $pid 2>/dev/null; wait $pid; echo $? >status.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string status, err;
        platform::ReadFile(folder + "status.txt", status);
        platform::ReadFile(folder + "err.txt", err);
        EXPECT_EQ(status, "0\n") << c.name << ": " << err;
        EXPECT_FALSE(std::filesystem::exists(folder + "early.txt"))
            << c.name << ": a signal left ignored closed it";
        EXPECT_TRUE(AnyFileEndingIn(folder + "data", ".dmo")) << c.name;
        EXPECT_TRUE(AnyFileEndingIn(folder + "data", "settings.reg")) << c.name;
        std::filesystem::remove_all(folder);
    }
}
