// The crash windows on a real desktop: ctest runs these only under a virtual X display (with and
// without a window manager, tests/crash/CMakeLists.txt), where a skip fails the run; started by
// hand without a desktop they are skipped.
// Keys go through the desktop's test extension to whichever window has the keyboard, as the
// player's own would.
// not threaded: it runs only on a virtual desktop, which the ThreadSanitizer run has not;
// CrashWindowsTest runs the windows' upload and its transfer there headless.
#include "../ScratchNames.h"
#include "LoopbackServer.h"
#include "base/PakInterface.h"
#include "crash/CrashHandler.h"
#include "crash/CrashWindows.h"
#include "crash/DesktopCrashWindowHost.h"
#include "crash/HTTPTransfer.h"
#include "platform/fault/LoadedObjects.h"
#include "platform/fault/SymbolReader.h"
#include "platform/files/Files.h"
#include "platform/window/DesktopProbe.h"
#include "platform/window/Messages.h"
#include "platform/window/PrivateDesktop.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>
#include <sstream>
#include <thread>

using crashtest::LoopbackServer;
using Kavo::CrashHandler;
using platform::DesktopProbe;
using namespace platform;

namespace
{

constexpr uint32_t kWaitMs = 15000;
// The game's own report takes longer (its stack names are read from its symbols), the more so
// in the sanitizer build on a busy machine.
constexpr uint32_t kGameWaitMs = 90000;

const LoopbackServer::Script kAccepts = {
    LoopbackServer::ReadRequest(), LoopbackServer::Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"),
    LoopbackServer::Close()};
const LoopbackServer::Script kFails = {LoopbackServer::ReadRequest(),
                                       LoopbackServer::Send("HTTP/1.1 500 Oops\r\n\r\n"),
                                       LoopbackServer::Close()};

class CrashWindowsOnTheDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateDesktop::Available())
            GTEST_SKIP() << "no desktop: these run through tests/crash/on-virtual-desktop.sh";
        // A display just started may refuse the first connects.
        bool connected = probe.Connect();
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             !connected && std::chrono::steady_clock::now() < deadline;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            connected = probe.Connect();
        }
        ASSERT_TRUE(connected) << "the desktop " << std::getenv("DISPLAY") << " refused every connect";
        ASSERT_TRUE(probe.HasTestExtension());
        probe.ScreenSize(screenWidth, screenHeight);
        Kavo::gHTTPTransfer.Reset();
        CrashHandler::UserText.clear();
        CrashHandler::AttachFile = false;
        CrashHandler::DotCount = 0;
        CrashHandler::ReportText.clear();
        for (int i = 0; i < 80; ++i)
            CrashHandler::ReportText += "Report line " + std::to_string(i) + " with some words in it\r\n";
    }
    void TearDown() override
    {
        // Windows a failed test left open end with the next wait.
        if (run.valid() && run.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            CrashHandler::WindowsDone = true;
        CrashHandler::ServerHost.clear();
    }

    // The windows run on a thread of their own, as on the crash watcher.
    void Start(LoopbackServer* server)
    {
        CrashHandler::ServerHost = server ? server->Address() : "";
        run =
            std::async(std::launch::async,
                       [this, server]
                       {
                           Kavo::DesktopCrashWindowHost host;
                           Kavo::CrashWindows windows(host, Kavo::gHTTPTransfer, &CrashHandler::SubmitReport);
                           windows.Run(CrashHandler::ReportText, server != nullptr, true);
                       });
    }
    bool Finished() { return run.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready; }

    // A window of the crash report's of that title opens: it shows inside the screen and takes
    // the keyboard, which the keys pressed next reach; returns it. It gives itself the keyboard
    // once the desktop has told it that it shows, which a busy machine may put off a while.
    DesktopProbe::Shown Opens(const std::string& title, uint32_t waitMs = kWaitMs)
    {
        DesktopProbe::Shown shown = Shows(title, waitMs);
        EXPECT_TRUE(probe.WaitForKeyboard(shown, waitMs)) << title << " did not take the keyboard";
        return shown;
    }
    // The window of that title shows inside the screen; returns it.
    DesktopProbe::Shown Shows(const std::string& title, uint32_t waitMs)
    {
        DesktopProbe::Shown shown;
        EXPECT_TRUE(probe.WaitForWindow(title, shown, waitMs)) << title;
        EXPECT_GE(shown.x, 0) << title;
        EXPECT_GE(shown.y, 0) << title;
        EXPECT_LE(shown.x + shown.width, screenWidth) << title;
        EXPECT_LE(shown.y + shown.height, screenHeight) << title;
        // scripts/crash-screenshots.sh asks for a picture of the screen at each window.
        if (const char* folder = std::getenv("KAVO_CRASH_SCREENSHOTS"))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // drawn by then
            std::string name;
            for (char c : scratch::TestName() + "-" + title)
                name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '-');
            std::string command = "mkdir -p '" + std::string(folder) + "' && import -window root '" +
                                  std::string(folder) + "/" + std::to_string(++shots) + "-" + name + ".png'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
        return shown;
    }

    DesktopProbe probe;
    int screenWidth = 0, screenHeight = 0;
    std::future<void> run;
    static inline int shots = 0;
};

} // namespace

TEST_F(CrashWindowsOnTheDesktop, TheErrorWindowClosesWithEscapeReturnOrAClick)
{
    for (int way = 0; way < 3; ++way)
    {
        Start(nullptr);
        DesktopProbe::Shown error = Opens("Fatal Error!");
        EXPECT_EQ(error.width, 400);
        EXPECT_EQ(error.height, 300);
        if (way == 0) probe.PressKey(VK_ESCAPE);
        if (way == 1) probe.PressKey(VK_RETURN); // Close Now, the only button, has the keyboard
        if (way == 2) probe.Click(error.x + 200, error.y + 280);
        ASSERT_TRUE(Finished()) << way;
        EXPECT_TRUE(probe.WaitUntilGone("Fatal Error!", kWaitMs));
    }
}

// Send Report, a description of two lines, Continue; the server fails, Retry; it takes the
// report: the progress window closes by itself.
TEST_F(CrashWindowsOnTheDesktop, SendingGoesThroughEveryWindowFromTheKeyboard)
{
    LoopbackServer server({kFails, kAccepts});
    Start(&server);
    Opens("Fatal Error!");
    probe.PressKey(VK_RETURN); // Send Report
    Opens("Error Details");
    EXPECT_TRUE(probe.WaitUntilGone("Fatal Error!", kWaitMs));
    probe.Type("It broke");
    probe.PressKey(VK_RETURN);
    probe.Type("twice");
    probe.PressKey(VK_TAB);
    probe.PressKey(VK_RETURN); // Continue
    DesktopProbe::Shown retry = Opens("Connection Failed");
    probe.PressKey(VK_RETURN); // Retry
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(probe.WaitUntilGone("Submitting Report", kWaitMs));
    EXPECT_TRUE(probe.WaitUntilGone("Connection Failed", kWaitMs));
    EXPECT_EQ(CrashHandler::UserText, "It broke\r\ntwice");
    std::vector<std::string> received = server.Finish();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[1].find("name=\"usertext\"\r\n\r\nIt broke\r\ntwice\r\n"), std::string::npos);
}

// While the server says nothing, the dots count the seconds; Escape or Return (on Abort, its
// one button) in the progress window stops the transfer, and the windows end without a retry box.
TEST_F(CrashWindowsOnTheDesktop, EscapeOrReturnAbortsTheUpload)
{
    for (int key : {VK_ESCAPE, VK_RETURN})
    {
        LoopbackServer server({{LoopbackServer::ReadRequest(), LoopbackServer::Hold()}});
        Kavo::gHTTPTransfer.Reset();
        int dots = CrashHandler::DotCount;
        Start(&server);
        Opens("Fatal Error!");
        probe.PressKey(VK_RETURN);
        Opens("Error Details");
        probe.PressKey(VK_RETURN, false, true); // Ctrl+Return: Continue from the text box
        Opens("Submitting Report");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (CrashHandler::DotCount < dots + 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_GE(CrashHandler::DotCount, dots + 2);
        probe.PressKey(key);
        ASSERT_TRUE(Finished());
        EXPECT_EQ(Kavo::gHTTPTransfer.GetResult(), Kavo::HTTPTransfer::kAborted);
        EXPECT_TRUE(probe.WaitUntilGone("Submitting Report", kWaitMs));
        server.Release();
    }
}

TEST_F(CrashWindowsOnTheDesktop, EscapeInTheDetailsAndTheRetryBoxEndsTheWindows)
{
    {
        LoopbackServer server({});
        Start(&server);
        Opens("Fatal Error!");
        probe.PressKey(VK_RETURN);
        Opens("Error Details");
        probe.PressKey(VK_ESCAPE); // Abort
        ASSERT_TRUE(Finished());
        EXPECT_TRUE(probe.WaitUntilGone("Error Details", kWaitMs));
    }
    LoopbackServer failing({kFails});
    Start(&failing);
    Opens("Fatal Error!");
    probe.PressKey(VK_RETURN);
    Opens("Error Details");
    probe.PressKey(VK_TAB);
    probe.PressKey(VK_RETURN);
    Opens("Connection Failed");
    probe.PressKey(VK_ESCAPE); // Cancel
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(probe.WaitUntilGone("Connection Failed", kWaitMs));
    EXPECT_TRUE(probe.WaitUntilGone("Submitting Report", kWaitMs));
}

// Each window of the report destroyed by another program (a window manager's forced close,
// xdotool's windowclose) is that window closed: the error window and the details end the
// windows, nothing sent; the progress window stops the upload, which ends them without a retry
// box; the retry box ends them.
TEST_F(CrashWindowsOnTheDesktop, AWindowDestroyedByAnotherProgramIsThatWindowClosed)
{
    struct Case
    {
        const char* window;
        int steps; // the windows gone through before it from the keyboard: Send Report, Continue
        std::vector<LoopbackServer::Script> scripts;
        bool held; // the upload waits for the server when the window goes
    };
    const Case cases[] = {
        {"Fatal Error!", 0, {}, false},
        {"Error Details", 1, {}, false},
        {"Submitting Report", 2, {{LoopbackServer::ReadRequest(), LoopbackServer::Hold()}}, true},
        {"Connection Failed", 2, {kFails}, false},
    };
    for (const Case& c : cases)
    {
        LoopbackServer server(c.scripts);
        Kavo::gHTTPTransfer.Reset();
        Start(&server);
        Opens("Fatal Error!");
        if (c.steps >= 1) probe.PressKey(VK_RETURN);
        if (c.steps >= 2)
        {
            Opens("Error Details");
            probe.PressKey(VK_RETURN, false, true);
        }
        probe.DestroyWindow(Shows(c.window, kWaitMs));
        ASSERT_TRUE(Finished()) << c.window;
        EXPECT_TRUE(probe.WaitUntilGone("Submitting Report", kWaitMs)) << c.window;
        if (c.steps < 2)
        {
            EXPECT_EQ(server.RequestsRead(), 0u) << c.window << ": a report was sent";
        }
        if (c.held)
        {
            EXPECT_EQ(Kavo::gHTTPTransfer.GetResult(), Kavo::HTTPTransfer::kAborted);
            server.Release();
        }
    }
}

namespace
{

// True when the short report (the only one the game wrote) shows the fault landing inside the
// allocator: a frame in the C library or the sanitizer's runtime whose function is one of the
// allocator's, as this process's own copy of that library names it. why: the frames read.
bool ShortReportShowsTheAllocator(const std::string& report, std::string& why)
{
    static const std::regex frame(
        "^[0-9A-F]{16}  [0-9A-F]{16}  (libc\\.so\\.6|libasan\\.so[.0-9]*)\\+0x([0-9A-F]+)\r?$");
    static const std::regex allocator("alloc|free|quarantine|stackdepot|tcache|arena|morecore|consolidate",
                                      std::regex::icase);
    platform::LoadedObjects::Refresh();
    const platform::LoadedObjectList& objects = platform::LoadedObjects::Current();
    platform::SymbolReader symbols;
    std::istringstream lines(report);
    std::string line;
    bool found = false;
    while (std::getline(lines, line))
    {
        std::smatch m;
        if (!std::regex_match(line, m, frame)) continue;
        for (int i = 0; i < objects.count; ++i)
        {
            if (Kavo::CrashHandler::GetFileNamePart(objects.objects[i].path) != m[1].str()) continue;
            std::string name;
            uint64_t displacement = 0;
            uint64_t address = objects.objects[i].loadAddress + std::stoull(m[2].str(), nullptr, 16);
            if (!symbols.FindSymbol(address, name, displacement)) continue;
            std::string readable = platform::DemangleSymbol(name);
            if (readable.empty()) readable = name;
            why += m[1].str() + ": " + readable + "\n";
            found = found || std::regex_search(readable, allocator);
        }
    }
    return found;
}

} // namespace

namespace
{

// The game itself, started as a script starts it (no terminal, stderr to a file) in a folder of
// its own; its pid and exit status are written there.
class GameOnTheDesktop : public CrashWindowsOnTheDesktop
{
protected:
    // The test's scratch folder, with name added: each virtual desktop's run has its own (ctest
    // runs several at once).
    static std::string ScratchFolder(const std::string& name)
    {
        std::string display = std::getenv("DISPLAY");
        for (char& c : display)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        return std::string(KAVO_TEST_WORKDIR) + "/desktop" + display + "-" + scratch::TestName() + name;
    }
    // again: in the folder of the last start, with what it left there (its lock file among it).
    void Launch(const std::string& arguments, bool again = false)
    {
        folder = ScratchFolder("/");
        if (again)
        {
            for (const char* file : {"pid.txt", "status.txt"})
                std::filesystem::remove(folder + file);
        }
        else
        {
            std::filesystem::remove_all(folder);
        }
        std::filesystem::create_directories(folder + "runtime");
        std::filesystem::permissions(folder + "runtime", std::filesystem::perms::owner_all);
        const std::string game = KAVO_GAME_PROGRAM;
        std::string command = "cd '" + folder + "' && (env -u SDL_VIDEODRIVER XDG_DATA_HOME='" + folder +
                              "data' XDG_RUNTIME_DIR='" + folder +
                              "runtime' SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions='" + KAVO_SOURCE_DIR +
                              "/tests/third-party-leaks.supp' setsid -w '" + game + "' " + arguments +
                              " </dev/null >out.txt 2>err.txt & echo $! >pid.txt; wait $!; "
                              "echo $? >status.txt) >/dev/null 2>&1 &";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Read(const std::string& name)
    {
        std::string text;
        platform::ReadFile(folder + name, text);
        return text;
    }
    // True once the game's crash window shows; false when the game ends without one first.
    bool CrashWindowShows()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGameWaitMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            DesktopProbe::Shown shown;
            if (probe.WaitForWindow("Fatal Error!", shown, 500)) return true;
            if (platform::PathExists(folder + "status.txt")) return false;
        }
        return false;
    }
    // The exit status once the game has ended, "" when it did not within the wait. The shell
    // makes the file before it writes the status in it: only a whole line is the status.
    std::string Status(uint32_t waitMs = kGameWaitMs)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        std::string status = Read("status.txt");
        while (!status.ends_with('\n') && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            status = Read("status.txt");
        }
        return status.ends_with('\n') ? status : "";
    }
    // Waits up to waitMs for every process of the session to end (an ended one that is not yet
    // reaped counts as ended).
    static bool SessionEnds(int session, uint32_t waitMs)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (SessionRuns(session))
        {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    // True when a running process belongs to the session, as the system lists its processes.
    static bool SessionRuns(int session)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
        {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            // "pid (name) state ppid pgrp session ...": the name may hold spaces and brackets.
            std::string stat;
            if (!platform::ReadFile(entry.path().string() + "/stat", stat)) continue;
            size_t close = stat.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream fields(stat.substr(close + 1));
            std::string state;
            int parent = 0, group = 0, itsSession = 0;
            if (fields >> state >> parent >> group >> itsSession && itsSession == session && state != "Z")
                return true;
        }
        return false;
    }
    // A folder of the test's own that the game takes for its program folder (-changedir): the
    // game's files linked into it, and its crash report written there alone.
    std::string LinkedGameFolder()
    {
        const std::string linked = ScratchFolder("-game/");
        std::filesystem::remove_all(linked);
        std::filesystem::create_directories(linked);
        const std::filesystem::path game = std::filesystem::path(KAVO_GAME_PROGRAM).parent_path();
        for (const char* name : {"main.pak", "music", "properties", "sounds", "orlavintide.map"})
            std::filesystem::create_symlink(game / name, linked + name);
        return linked;
    }
    // A fault sent from outside lands wherever the game is. Inside the allocator with its lock
    // held (the sanitizer build's, now and then), the report's first allocation waits for good:
    // the game then ends within the time limit, the short report written and no window shown.
    // Such a fault, and only such, is sent again to a new start, at most three times.
    // Starts the game in a folder of its own (gameFolder), waits for its window and sends it
    // SIGSEGV, and 50 ms later closeSignal when one is named. True once a fault's report was
    // made whole: shown says whether its crash window showed (else the game ended).
    bool FaultReportedWhole(const std::string& closeSignal, bool& shown)
    {
        for (int fault = 1; fault <= 3; ++fault)
        {
            gameFolder = LinkedGameFolder();
            Launch("-changedir=" + gameFolder);
            DesktopProbe::Shown game;
            if (!probe.WaitForWindow("Orlavintide - 1.01", game, kGameWaitMs))
            {
                ADD_FAILURE() << "no game window: " << Read("err.txt");
                return false;
            }
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::string pid = Read("pid.txt");
            EXPECT_EQ(std::system(("kill -SEGV " + pid).c_str()), 0);
            if (!closeSignal.empty())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                EXPECT_EQ(std::system(("kill -" + closeSignal + " " + pid).c_str()), 0);
            }
            shown = CrashWindowShows();
            if (shown) return true;
            EXPECT_EQ(Status(), std::to_string(128 + 11) + "\n") << Read("err.txt");
            std::string report;
            platform::ReadFile(gameFolder + "crash.txt", report);
            EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << report;
            if (report.find("\r\nProduct: Orlavintide\r\n") != std::string::npos) return true;
            std::string frames;
            if (!ShortReportShowsTheAllocator(report, frames))
            {
                ADD_FAILURE() << "the report stopped short, and the fault was not in the allocator:\n"
                              << frames << report << Read("err.txt");
                return false;
            }
        }
        ADD_FAILURE() << "three faults in a row inside the allocator";
        return false;
    }
    // The game showing an error box: one SIGTERM ends it with status 0 within 20 s, no box stays,
    // and no process of its session is left (a game still running then is killed, not left for
    // the next test).
    void ACloseSignalEndsTheGameAndItsBox()
    {
        constexpr uint32_t kCloseWaitMs = 20000;
        ASSERT_FALSE(platform::PathExists(folder + "status.txt")) << "the start ended at once";
        std::string pid = Read("pid.txt");
        ASSERT_FALSE(pid.empty());
        ASSERT_EQ(std::system(("kill -TERM " + pid).c_str()), 0);
        std::string status = Status(kCloseWaitMs);
        EXPECT_EQ(status, "0\n") << "the game did not end within " << kCloseWaitMs / 1000
                                 << " s of SIGTERM: " << Read("err.txt");
        if (status.empty())
        {
            EXPECT_EQ(std::system(("kill -KILL " + pid).c_str()), 0);
            Status();
        }
        EXPECT_TRUE(probe.WaitUntilGone("FATAL ERROR", kWaitMs)) << "a box outlived the game";
        // The game leads a session of its own (setsid): what is left of it is a box's copy.
        EXPECT_TRUE(SessionEnds(std::stoi(pid), kWaitMs)) << "a copy of the game outlived it";
    }
    std::string folder;
    std::string gameFolder;
};

} // namespace

// "-crash": the report's window comes although nothing but the desktop is there to show it. It
// ends with Return, Escape, or destroyed by another program (0), and the game with the fault.
TEST_F(GameOnTheDesktop, CrashOnPurposeShowsTheWindowAndEndsWithTheFault)
{
    for (int key : {VK_RETURN, VK_ESCAPE, 0})
    {
        Launch("-crash");
        DesktopProbe::Shown window = Opens("Fatal Error!", kGameWaitMs);
        if (key != 0)
            probe.PressKey(key);
        else
            probe.DestroyWindow(window);
        const std::string status = Status();
        EXPECT_EQ(status, std::to_string(128 + 11) + "\n") << key << ": " << Read("err.txt");
        if (status.empty())
        {
            EXPECT_EQ(std::system(("kill -KILL " + Read("pid.txt")).c_str()), 0);
        }
        EXPECT_TRUE(probe.WaitUntilGone("Fatal Error!", kWaitMs));
        EXPECT_EQ(Read("crash.txt").rfind("Exception: Access Violation", 0), 0u);
        EXPECT_NE(Read("crash.txt").find("\r\nProduct: Orlavintide\r\n"), std::string::npos) << key;
        EXPECT_EQ(Read("err.txt").find("Fatal Error!"), std::string::npos) << "the report went to stderr";
    }
}

// A fault while the game runs in full screen: its window goes, the crash window takes the
// keyboard.
TEST_F(GameOnTheDesktop, AFaultInPlayShowsTheWindowOverTheGame)
{
    for (int key : {VK_ESCAPE, VK_RETURN})
    {
        bool shown = false;
        ASSERT_TRUE(FaultReportedWhole("", shown));
        ASSERT_TRUE(shown) << "the game ended without its crash window: " << Read("err.txt");
        Opens("Fatal Error!", kGameWaitMs);
        EXPECT_TRUE(probe.WaitUntilGone("Orlavintide - 1.01", kWaitMs));
        probe.PressKey(key);
        EXPECT_EQ(Status(), std::to_string(128 + 11) + "\n") << Read("err.txt");
    }
    std::filesystem::remove_all(gameFolder);
}

// A close signal just after a fault, before the crash window shows (a desktop logging out, a
// player closing a game that stopped answering): the game ends with the fault's signal once its
// report is written whole, its window not waiting for anyone.
TEST_F(GameOnTheDesktop, ACloseSignalJustAfterAFaultEndsTheGameWithItsWholeReport)
{
    bool shown = false;
    ASSERT_TRUE(FaultReportedWhole("TERM", shown));
    EXPECT_EQ(Status(), std::to_string(128 + 11) + "\n") << "the game did not end: " << Read("err.txt");
    EXPECT_TRUE(probe.WaitUntilGone("Fatal Error!", kWaitMs));
    std::string report;
    platform::ReadFile(gameFolder + "crash.txt", report);
    EXPECT_NE(report.find("\r\nLogical Address: "), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nProduct: Orlavintide\r\n"), std::string::npos) << report;
    EXPECT_TRUE(SessionEnds(std::stoi(Read("pid.txt")), kWaitMs)) << "a copy of the game outlived it";
    std::filesystem::remove_all(gameFolder);
}

// A game killed while it shows an error box (its program folder holds none of its files) takes
// the box with it, and its single-instance lock: the next start comes to the same box.
TEST_F(GameOnTheDesktop, AKillDuringAnErrorBoxLeavesTheNextStartFree)
{
    const std::string nothing = ScratchFolder("-nothing");
    std::filesystem::create_directories(nothing);
    for (bool again : {false, true})
    {
        Launch("-changedir=" + nothing, again);
        Shows("FATAL ERROR", kGameWaitMs);
        ASSERT_FALSE(platform::PathExists(folder + "status.txt")) << "the start ended at once";
        std::string pid = Read("pid.txt");
        ASSERT_FALSE(pid.empty());
        ASSERT_EQ(std::system(("kill -KILL " + pid).c_str()), 0);
        EXPECT_EQ(Status(), std::to_string(128 + 9) + "\n") << Read("err.txt");
        EXPECT_TRUE(probe.WaitUntilGone("FATAL ERROR", kWaitMs)) << "the box outlived the game";
    }
    std::filesystem::remove_all(nothing);
}

// A close signal while the game shows an error box (as a desktop's logout sends) ends the box as
// Escape would, and the game with it; the copy of the game the box showed from goes too.
TEST_F(GameOnTheDesktop, ACloseSignalDuringAnErrorBoxEndsTheGame)
{
    const std::string nothing = ScratchFolder("-nothing");
    std::filesystem::create_directories(nothing);
    Launch("-changedir=" + nothing);
    Shows("FATAL ERROR", kGameWaitMs);
    ACloseSignalEndsTheGameAndItsBox();
    std::filesystem::remove_all(nothing);
    std::filesystem::remove_all(folder);
}

// A close signal over the first of two error boxes (a start whose archive holds a damaged font
// picture: the font's box, then the failed load's, which ends the game) ends the game: the
// second box does not show; the words of both go to stderr.
TEST_F(GameOnTheDesktop, ACloseSignalOverTheFirstOfTwoErrorBoxesEndsTheGame)
{
    const std::string damaged = ScratchFolder("-damaged/");
    std::filesystem::remove_all(damaged);
    std::filesystem::create_directories(damaged + "properties");
    const std::filesystem::path installed = std::filesystem::path(KAVO_GAME_PROGRAM).parent_path();
    std::filesystem::copy_file(installed / "properties/strings.txt", damaged + "properties/strings.txt");
    {
        // The game's archive with the picture's bytes zeroed where they lie.
        Kavo::PakInterface pak;
        ASSERT_TRUE(pak.LoadPakIndex((installed / "main.pak").string()));
        const Kavo::PakFileRecord& picture = pak.GetFiles().at("FONTS\\LABEL.PNG");
        std::string archive;
        ASSERT_TRUE(platform::ReadFile((installed / "main.pak").string(), archive));
        archive.replace(picture.start, picture.size, picture.size, char(Kavo::PakInterface::kScrambleKey));
        ASSERT_TRUE(platform::WriteFileAtomically(damaged + "main.pak", archive));
    }
    Launch("-changedir=" + damaged);
    Shows("FATAL ERROR", kGameWaitMs);
    ACloseSignalEndsTheGameAndItsBox();
    // The words of both boxes are on stderr: the first's, which the close ended, and the second's.
    EXPECT_NE(Read("err.txt").find("FATAL ERROR: Font Descriptor Error in fonts/label.txt"),
              std::string::npos)
        << Read("err.txt");
    EXPECT_NE(Read("err.txt").find("FATAL ERROR: Failed to load font: fonts/label.txt\n"), std::string::npos)
        << Read("err.txt");
    std::filesystem::remove_all(damaged);
    std::filesystem::remove_all(folder);
}

// The game as a screen saver on the desktop: the pointer rests where the window appears, three
// moves are swallowed and the fourth ends it.
TEST_F(GameOnTheDesktop, TheScreenSaverEndsAtTheFourthMove)
{
    probe.MovePointer(640, 500);
    Launch("-screensaver");
    DesktopProbe::Shown game;
    ASSERT_TRUE(probe.WaitForWindow("Orlavintide - 1.01", game, kGameWaitMs)) << Read("err.txt");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (int move = 1; move <= 3; ++move)
    {
        probe.MovePointer(640 + 10 * move, 500);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_FALSE(platform::PathExists(folder + "status.txt")) << "ended at move " << move;
    }
    probe.MovePointer(700, 500);
    EXPECT_EQ(Status(), "0\n") << Read("err.txt");
}
