// A fault inside an allocation, with the allocator's lock held, as the real crash handler meets
// it: the report's first allocation waits for ever.
// threaded: the crash watcher writes the report while the faulting thread waits, and a thread of
// the child bounds it.
#include "GatedAllocator.h"
#include "../CrashTestSupport.h"
#include "../DeathTestSupport.h"
#include "crash/CrashHandler.h"
#include "platform/fault/CrashSignals.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

// The plain words written at once stay in crash.txt, and the process ends with the fault's
// signal once the report has taken no step within the limit, its window not shown; a line on
// stderr says where the plain words are. They place the faulting code in the program, whose
// load address they give.
TEST(GatedAllocator, AFaultInsideTheAllocatorEndsWithinTheLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = crashtest::DeathFolder();
    EXPECT_EXIT(
        {
            platform::SetCurrentFolder(folder);
            crashtest::EndIfStillRunningAfter(std::chrono::seconds(60));
            platform::SetCrashWindowTimeLimit(2000);
            crashtest::FaultInsideAnAllocation();
        },
        ::testing::KilledBySignal(SIGSEGV),
        "The crash report did not finish in time; what it wrote first is in " + folder + "crash.txt\n");
    std::string report = crashtest::ReadText(folder + "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nRIP:"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nFlags:"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("\r\n") + Kavo::CrashHandler::kPlainReportNote + "\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  crash_gated_allocator_tests+0x"), std::string::npos) << report;
    EXPECT_NE(report.find("/crash_gated_allocator_tests\r\n", report.find("\r\nModules:\r\n")),
              std::string::npos)
        << report;
    // What came after the plain words waited at the gate: the report got no further.
    EXPECT_EQ(report.find("Module: "), std::string::npos) << report;
}
