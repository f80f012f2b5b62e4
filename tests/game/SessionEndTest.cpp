// Every way a session of the real game ends keeps what its close keeps: the game in progress and
// the settings. The game runs on an X server of the test's own (Xvfb), driven with xdotool as a
// player's mouse; the session ends by SIGTERM, by SIGHUP (the terminal it was started from
// closed), by both together (a logout) or two of one kind (a closed terminal sends SIGHUP twice),
// by the server going away (the desktop session ended, the server crashed), by a write that meets
// the connection to it closed, or by another program destroying the game's window, at the moments
// a player may be at. The files are then read back.
// Needs Xvfb, xdotool and ImageMagick's import (scripts/install-deps.sh installs them): without
// them the test fails.
// threaded: the game program runs its loading and cursor threads, and saves beside them.
#include "base/CFileSerializer.h"
#include "game/UserKeyName.h"
#include "game/UserProfile.h"
#include "platform/files/Files.h"
#include "platform/files/LittleEndian.h"
#include "platform/files/Registry.h"
#include "platform/window/DisplayRelay.h"
#include "puzzle/Board.h"
#include "rules/GameBoardLogic.h"
#include "rules/GameRulesConfig.h"
#include "tests/CommandOutput.h"
#include "tests/OwnXServer.h"
#include "tests/ScratchNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr const char* kRoot = "SOFTWARE\\VelquisGames\\Orlavintide";

enum class Moment
{
    Loading, // the window is up, the game's pictures still loading
    Title,   // loaded, waiting for the click
    Menu,
    Board,  // a game of Untimed with the tutorial's first group made
    Dialog, // the same, with the board's "back to the menu" box open
};

enum class End
{
    DisplayLost,
    // The game's connection to the display stops taking what it sends, so that its next write
    // meets the connection closed, as when the server went while the game had events to read
    // first. The game talks to the server through a relay of the test's.
    WritesRefused,
    WindowDestroyed, // by another client, as a window manager's force close or xdotool does
    // The same after the 3D road was switched on in play (Shift+F8 with the debug keys), which
    // makes the window anew.
    WindowDestroyedAfter3DSwitch,
    Hangup,
    Terminate,
    TerminateThenHangup, // 1 ms apart
    TwoHangups,
    TwoTerminates,
};

// The signals of an end by signals, in the order sent; empty for the other ends.
std::vector<std::string> SignalsOf(End end)
{
    switch (end)
    {
    case End::Hangup:
        return {"HUP"};
    case End::Terminate:
        return {"TERM"};
    case End::TerminateThenHangup:
        return {"TERM", "HUP"};
    case End::TwoHangups:
        return {"HUP", "HUP"};
    case End::TwoTerminates:
        return {"TERM", "TERM"};
    default:
        return {};
    }
}

struct Case
{
    const char* name;
    Moment moment;
    End end;
};

// The mean colour of a part of the game's 800 x 600 window, as the screen shows it.
struct Colour
{
    int r = 0, g = 0, b = 0;
};

class SessionEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            ASSERT_EQ(std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()), 0)
                << tool << " is missing: scripts/install-deps.sh installs it";
    }

    // Starts the game with the player Nova on a display of its own, with a window manager when
    // asked, in a folder of the case's own. A game that may switch to 3D starts on the software
    // road, its 3D test told to accept the virtual display's software rasteriser.
    void Launch(const std::string& name, const std::string& arguments = "", bool windowManager = false,
                bool may3D = false, bool relayed = false)
    {
        folder = scratch::FreshFolder(std::string(KAVO_TEST_WORKDIR) + "/session-") + name + "/";
        std::filesystem::create_directories(folder + "runtime");
        std::filesystem::permissions(folder + "runtime", std::filesystem::perms::owner_all);
        ASSERT_NO_FATAL_FAILURE(StorePlayer(may3D));
        display = std::make_unique<xtest::OwnXServer>();
        ASSERT_FALSE(display->Name().empty()) << "Xvfb did not start";
        std::string gameDisplay = display->Name();
        if (relayed)
        {
            relay = std::make_unique<platform::DisplayRelay>();
            ASSERT_TRUE(relay->Start(display->Name())) << "no relay";
            gameDisplay = relay->Name();
        }
        if (windowManager)
        {
            // It ends with its display.
            ASSERT_FALSE(
                Output(OnDisplay() + "'" + KAVO_SOURCE_DIR + "/tests/start-window-manager.sh' openbox")
                    .empty())
                << "no window manager";
        }
        const std::string command =
            "cd '" + folder + "' && (env -u SDL_VIDEODRIVER DISPLAY=" + gameDisplay + " XDG_DATA_HOME='" +
            folder + "data' XDG_RUNTIME_DIR='" + folder +
            "runtime' SDL_AUDIODRIVER=dummy KAVO_DEBUG_OUTPUT=1 env --default-signal=INT,HUP setsid -w '" +
            KAVO_GAME_PROGRAM + "' " + arguments +
            " </dev/null >out.txt 2>err.txt & echo $! >pid.txt; wait $!; echo $? >status.txt) >/dev/null "
            "2>&1 &";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Runs the game to the moment and ends the session so; the game's folder is left for reading.
    void Play(const Case& c, bool windowManager = false)
    {
        const bool switch3D = c.end == End::WindowDestroyedAfter3DSwitch;
        ASSERT_NO_FATAL_FAILURE(Launch(c.name, "", windowManager, switch3D, c.end == End::WritesRefused));
        ASSERT_NO_FATAL_FAILURE(ReachMoment(c.moment));
        if (switch3D)
        {
            ASSERT_NO_FATAL_FAILURE(SwitchTo3D());
        }
        // The player's files as they were are gone: what is there after the end, the end wrote.
        std::filesystem::remove(SettingsPath());
        std::filesystem::remove(SavedGamePath());
        if (c.end == End::DisplayLost)
        {
            display->Stop();
        }
        else if (c.end == End::WritesRefused)
        {
            relay->RefuseWrites();
        }
        else if (c.end == End::WindowDestroyed || switch3D)
        {
            Xdo("windowclose " + Window(10));
        }
        else
        {
            std::string send;
            for (const std::string& signal : SignalsOf(c.end))
                send += (send.empty() ? "" : "sleep 0.001; ") +
                        ("kill -" + signal + " " + Read("pid.txt") + "; ");
            ASSERT_EQ(std::system(send.c_str()), 0);
        }
        status = Status();
        if (status.empty())
        {
            EXPECT_EQ(std::system(("kill -KILL " + Read("pid.txt")).c_str()), 0);
        }
        relay.reset();
        display.reset();
    }

    // The player Nova, who has seen the tutorial, is the one the game starts with.
    void StorePlayer(bool may3D)
    {
        platform::RegistryStore store;
        if (may3D)
        {
            std::string zero, one;
            platform::AppendLE32(zero, 0);
            platform::AppendLE32(one, 1);
            ASSERT_TRUE(store.CreateKey(std::string(kRoot) + "\\Test3D"));
            store.SetValue(std::string(kRoot) + "\\Test3D", "AcceptSoftwareRenderer", platform::kRegDword,
                           one);
            store.SetValue(kRoot, "Is3D", platform::kRegDword, zero);
        }
        const std::string player = std::string(kRoot) + "\\" + Kavo::UserRegistryPath("Nova");
        std::string skipTutorial;
        platform::AppendLE32(skipTutorial, uint32_t(Kavo::UserProfile::kSkipTutorial));
        ASSERT_TRUE(store.CreateKey(player));
        store.SetValue(player, "DisplayName", platform::kRegString, "Nova");
        store.SetValue(player, "GuiFlags", platform::kRegDword, skipTutorial);
        store.SetValue(std::string(kRoot) + "\\Users", "DefaultName", platform::kRegString,
                       Kavo::UserKeyName("Nova"));
        ASSERT_TRUE(platform::MakeDirectories(SettingsPath().substr(0, SettingsPath().rfind('/'))));
        ASSERT_TRUE(platform::WriteFileAtomically(SettingsPath(), store.Serialize()));
    }

    void ReachMoment(Moment moment)
    {
        // The game starts full screen: into its 800 x 600 window, which takes the keys only when
        // told (there is no window manager).
        ASSERT_FALSE(Window(60).empty()) << "no game window: " << Read("err.txt");
        Xdo("key --window " + Window(10) + " alt+Return");
        // The switch waits for the loading's end.
        if (moment == Moment::Loading) return;
        // The game tells each mode it shows in (its debug output is on): the window is the new one.
        for (int i = 0; i < 1200 && Count(Read("err.txt"), "Display: drawing") < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_GE(Count(Read("err.txt"), "Display: drawing"), 2) << "no window: " << Read("err.txt");
        Xdo("windowfocus " + Window(10));
        // "Ready! Click to play" in yellow.
        ASSERT_TRUE(Shows(
            300, 418, 200, 14, [](Colour c) { return c.r > 70 && c.g > 70 && c.b < c.r; }, 90))
            << "the title screen did not get ready: " << Read("err.txt");
        if (moment == Moment::Title) return;
        // The main menu: "Untimed" in yellow; a click before the title takes it is lost.
        ASSERT_TRUE(
            ClickUntil(400, 300, 90, 187, 60, 14, [](Colour c) { return c.r > 80 && c.g > 80 && c.b < 60; }))
            << "no main menu";
        if (moment == Moment::Menu) return;
        // Untimed: the board, its level and score in yellow where the menu has its frame.
        ASSERT_TRUE(
            ClickUntil(160, 197, 50, 10, 40, 20, [](Colour c) { return c.r > 40 && c.g > 40 && c.b < c.r; }))
            << "no board";
        // The tutorial's first slides: a piece into the empty square below it, then the column
        // above the gap down, and a group of four explodes and scores.
        ASSERT_TRUE(ClickUntilChanged(481, 354, 471, 344, 20, 20)) << "the piece did not slide";
        ASSERT_TRUE(ClickUntilChanged(481, 224, 90, 12, 100, 16)) << "no score";
        if (moment == Moment::Board) return;
        // "Main menu": the box that asks about the game in progress.
        ASSERT_TRUE(ClickUntilChanged(60, 520, 300, 380, 200, 60)) << "no box";
    }

    // In play, the 3D road switched on as a player with the debug keys does it (Ctrl+Alt+D, then
    // Shift+F8): the game draws through the renderer, and the box that says so is answered.
    void SwitchTo3D()
    {
        const std::string window = Window(10);
        Xdo("key --window " + window + " ctrl+alt+d");
        Xdo("key --window " + window + " shift+F8");
        // The box's title is of a type xdotool does not read.
        const std::string box =
            Output(OnDisplay() + "timeout 60 sh -c \"until xwininfo -root -children | grep -F " +
                   "'\\\"Mode Switch\\\"'; do sleep 0.1; done\" | awk '{ print $1 }'");
        ASSERT_FALSE(box.empty()) << "no box: " << Read("err.txt");
        EXPECT_NE(Read("err.txt").find("Display: drawing through the 3D renderer"), std::string::npos)
            << Read("err.txt");
        Xdo("key --window " + box + " Return");
        ASSERT_TRUE(Output(OnDisplay() + "timeout 20 sh -c \"while xwininfo -root -children | grep -qF " +
                           "'\\\"Mode Switch\\\"'; do sleep 0.1; done\" && echo gone") == "gone")
            << "the box stayed";
    }

    // The game's visible window; empty when none shows within the seconds.
    std::string Window(int seconds)
    {
        return Output(OnDisplay() + "timeout " + std::to_string(seconds) +
                      " xdotool search --sync --onlyvisible --name '^Orlavintide' 2>/dev/null | tail -1");
    }
    // Each call to the display is bounded: a server that stopped answering fails the case, it
    // does not hang the test.
    void Xdo(const std::string& arguments) { Output(OnDisplay() + "timeout 20 xdotool " + arguments); }
    std::string OnDisplay() const { return "DISPLAY=" + (display ? display->Name() : std::string()) + " "; }
    void Click(int x, int y)
    {
        Xdo("mousemove --window " + Window(10) + " " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Xdo("click 1");
    }
    // The command that reads the part of the window at (x, y), w x h, from the screen; what to
    // make of it follows.
    std::string Import(int x, int y, int w, int h)
    {
        return OnDisplay() + "timeout 20 import -window " + Window(10) + " -crop " + std::to_string(w) + "x" +
               std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
    }
    Colour Mean(int x, int y, int w, int h)
    {
        const std::string text =
            Output(Import(x, y, w, h) + " -resize '1x1!' -depth 8 txt:- 2>/dev/null | tail -1");
        Colour c;
        size_t open = text.find('(');
        if (open != std::string::npos) std::sscanf(text.c_str() + open, "(%d,%d,%d", &c.r, &c.g, &c.b);
        return c;
    }
    template <typename Seen>
    bool Shows(int x, int y, int w, int h, Seen seen, int seconds)
    {
        for (int i = 0; i < seconds * 2; ++i)
        {
            if (seen(Mean(x, y, w, h))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return false;
    }
    // Clicks at (cx, cy) until the part of the window at (x, y), w x h, differs from how it looked
    // before the click, pixel by pixel; a click is made again only when nothing changed within
    // 10 seconds (one made before the game takes clicks is lost), up to 5 clicks.
    bool ClickUntilChanged(int cx, int cy, int x, int y, int w, int h)
    {
        const std::string before = Snap(x, y, w, h, "before.png");
        for (int click = 0; click < 5; ++click)
        {
            Click(cx, cy);
            for (int i = 0; i < 20; ++i)
            {
                const std::string count = Output("compare -metric AE '" + before + "' '" +
                                                 Snap(x, y, w, h, "now.png") + "' null: 2>&1 >/dev/null");
                if (std::atoi(count.c_str()) > 10) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        }
        return false;
    }
    // A picture of the part of the window, in the case's folder; returns its path.
    std::string Snap(int x, int y, int w, int h, const std::string& name)
    {
        Output(Import(x, y, w, h) + " +repage '" + folder + name + "'");
        return folder + name;
    }
    static int Count(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // Clicks at (cx, cy) until the part of the window looks as seen says, for up to 30 clicks.
    template <typename Seen>
    bool ClickUntil(int cx, int cy, int x, int y, int w, int h, Seen seen)
    {
        for (int i = 0; i < 30; ++i)
        {
            Click(cx, cy);
            if (Shows(x, y, w, h, seen, 2)) return true;
        }
        return false;
    }

    static std::string Output(const std::string& command) { return xtest::CommandOutput(command); }
    std::string Read(const std::string& name)
    {
        std::string text;
        platform::ReadFile(folder + name, text);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    // The exit status once the game has ended, "" when it did not within 30 s.
    // The shell makes the file before it writes the status in it: only a whole line is the status.
    std::string Status()
    {
        std::string line;
        for (int i = 0; i < 600 && !line.ends_with('\n'); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            platform::ReadFile(folder + "status.txt", line);
        }
        if (!line.ends_with('\n')) return "";
        line.pop_back();
        return line;
    }
    std::string SettingsPath() { return folder + "data/VelquisGames/Orlavintide/settings.reg"; }
    std::string SavedGamePath() { return folder + "data/VelquisGames/Orlavintide/savegame_NOVA.dat"; }

    // The settings file as the end left it: read whole, with its run marked ended ("InProgress"
    // 0, which only the close writes) and the player in it.
    void ExpectSettingsSaved(const char* name)
    {
        std::string image, error;
        platform::RegistryStore store;
        ASSERT_TRUE(platform::ReadFile(SettingsPath(), image)) << name << ": no settings file";
        ASSERT_TRUE(store.Deserialize(image, error)) << name << ": " << error;
        uint32_t type = 0;
        std::string value;
        ASSERT_TRUE(store.QueryValue(kRoot, "InProgress", type, value)) << name;
        EXPECT_EQ(value, std::string(4, '\0')) << name;
        ASSERT_TRUE(store.QueryValue(std::string(kRoot) + "\\" + Kavo::UserRegistryPath("Nova"),
                                     "DisplayName", type, value))
            << name;
        EXPECT_EQ(value, "Nova") << name;
    }
    // The score of the saved game of Untimed the end left, read back through the rules engine;
    // -1 when there is none to read.
    int SavedScore(const char* name)
    {
        if (!platform::PathExists(SavedGamePath())) return -1;
        Kavo::CFileSerializer file(SavedGamePath(), true, 0);
        EXPECT_EQ(file.GetVersion(), Kavo::Board::kSavedGameVersion) << name;
        int32_t mode = -1;
        file.SerializeInt(mode);
        EXPECT_EQ(mode, Kavo::kGameModeUntimed) << name;
        Kavo::GameBoardLogic engine;
        EXPECT_TRUE(engine.Serialize(file)) << name;
        return engine.score;
    }

    // Plays each case and checks what its end left; the first case, closed by a SIGTERM, is the
    // measure of the game's save.
    void PlayEach(const std::vector<Case>& cases, bool windowManager = false)
    {
        int closedScore = -1;
        for (const Case& c : cases)
        {
            ASSERT_NO_FATAL_FAILURE(Play(c, windowManager));
            ExpectSavedAsByTheClose(c, closedScore);
            std::filesystem::remove_all(folder);
        }
    }

    // What the end of the case left: its status and stderr, the settings and the game in play
    // read back; the game's score must be the close's own (the first case that closes it with a
    // SIGTERM sets closedScore).
    void ExpectSavedAsByTheClose(const Case& c, int& closedScore)
    {
        const std::string err = Read("err.txt");
        // A sanitizer build's game says what it found on stderr: the session's end skips the
        // checks at exit, not those along the way.
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << c.name << ": " << err;
        const bool displayLost = c.end == End::DisplayLost || c.end == End::WritesRefused;
        if (displayLost || c.end == End::WindowDestroyed || c.end == End::WindowDestroyedAfter3DSwitch)
        {
            EXPECT_EQ(status, "1") << c.name << ": " << err;
            // Its one line, the last (the files' text drops the line end).
            const std::string line =
                displayLost ? "\nThe display was lost; the game and its settings were saved."
                            : "\nThe game's window was destroyed by another program; the game and "
                              "its settings were saved.";
            EXPECT_TRUE(err.ends_with(line)) << c.name << ": " << err;
            EXPECT_EQ(err.find("X connection"), std::string::npos) << c.name << ": " << err;
            EXPECT_EQ(err.find("X Error"), std::string::npos) << c.name << ": " << err;
            EXPECT_FALSE(platform::PathExists(folder + "crash.txt"))
                << c.name << ": a lost display is no crash";
        }
        else
        {
            EXPECT_EQ(status, "0") << c.name << ": " << err;
        }
        ExpectSettingsSaved(c.name);
        const int score = SavedScore(c.name);
        if (c.moment == Moment::Board || c.moment == Moment::Dialog)
        {
            // The close's own save is the measure: the same game, the same group.
            if (c.end == End::Terminate) closedScore = score;
            EXPECT_GT(score, 0) << c.name << ": the game in progress was not saved";
            EXPECT_EQ(score, closedScore) << c.name;
        }
        else
        {
            EXPECT_EQ(score, -1) << c.name << ": a game saved where none was played";
        }
    }

    std::unique_ptr<xtest::OwnXServer> display;
    std::unique_ptr<platform::DisplayRelay> relay;
    std::string folder;
    std::string status;
};

} // namespace

TEST_F(SessionEnd, EveryCloseSignalSavesWhatTheCloseSaves)
{
    const std::vector<Case> cases = {
        {"terminate", Moment::Board, End::Terminate},
        {"hangup", Moment::Board, End::Hangup},
        {"terminate-hangup", Moment::Board, End::TerminateThenHangup},
        {"hangup-hangup", Moment::Board, End::TwoHangups},
        {"terminate-terminate", Moment::Board, End::TwoTerminates},
    };
    PlayEach(cases);
}

TEST_F(SessionEnd, ALostDisplayOrWindowSavesWhatTheCloseSaves)
{
    const std::vector<Case> cases = {
        {"terminate", Moment::Board, End::Terminate},
        {"display-loading", Moment::Loading, End::DisplayLost},
        {"display-title", Moment::Title, End::DisplayLost},
        {"display-menu", Moment::Menu, End::DisplayLost},
        {"display-board", Moment::Board, End::DisplayLost},
        {"display-dialog", Moment::Dialog, End::DisplayLost},
        {"writes-loading", Moment::Loading, End::WritesRefused},
        {"writes-board", Moment::Board, End::WritesRefused},
        {"window-menu", Moment::Menu, End::WindowDestroyed},
        {"window-board", Moment::Board, End::WindowDestroyed},
        {"window-board-3d", Moment::Board, End::WindowDestroyedAfter3DSwitch},
    };
    PlayEach(cases);
}

// Under a window manager too, the game's window destroyed by another program ends the session with
// what the close saves.
TEST_F(SessionEnd, AWindowDestroyedUnderAWindowManagerEndsWithTheSave)
{
    PlayEach({{"wm-terminate", Moment::Board, End::Terminate},
              {"wm-window-board", Moment::Board, End::WindowDestroyed}},
             true);
}

// A close that cannot run its course (here the display hangs, so the game is stuck in its next
// call to it) is not ended by more close signals as they come, nor by a SIGHUP later on; a SIGINT
// once it has been stuck a while (a person's Ctrl+C) ends it.
TEST_F(SessionEnd, AStuckCloseEndsOnALaterInterrupt)
{
    ASSERT_NO_FATAL_FAILURE(Launch("stuck"));
    ASSERT_NO_FATAL_FAILURE(ReachMoment(Moment::Menu));
    const std::string pid = Read("pid.txt");
    display->Hold(true);
    ASSERT_EQ(std::system(("kill -TERM " + pid + "; sleep 0.001; kill -HUP " + pid).c_str()), 0);
    // A little over the 2 seconds after which a close is stuck (the README's).
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_EQ(std::system(("kill -HUP " + pid + "; sleep 0.2; kill -INT " + pid).c_str()), 0);
    status = Status();
    display->Hold(false);
    if (status.empty())
    {
        EXPECT_EQ(std::system(("kill -KILL " + pid).c_str()), 0);
    }
    EXPECT_EQ(status, std::to_string(128 + SIGINT)) << Read("err.txt");
    display.reset();
    std::filesystem::remove_all(folder);
}

// A display lost while a crash is reported leaves the report to end the process, as a close
// signal does: with the fault's signal and the whole report, nothing saved.
TEST_F(SessionEnd, ALostDisplayDuringACrashReportEndsWithTheFault)
{
    ASSERT_NO_FATAL_FAILURE(Launch("crash", "-crash"));
    ASSERT_FALSE(
        Output(OnDisplay() + "timeout 90 xdotool search --sync --onlyvisible --name '^Fatal Error!$'")
            .empty())
        << "no crash window: " << Read("err.txt");
    display->Stop();
    EXPECT_EQ(Status(), std::to_string(128 + SIGSEGV)) << Read("err.txt");
    const std::string report = Read("crash.txt");
    EXPECT_NE(report.find("\r\nLogical Address: "), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nProduct: Orlavintide\r\n"), std::string::npos) << report;
    EXPECT_EQ(Read("err.txt").find("The display was lost"), std::string::npos) << Read("err.txt");
    std::filesystem::remove_all(folder);
}
