// threaded: a critical section is entered from two threads.
#include "base/AutoCrit.h"
#include "base/LeakTracker.h"
#include "base/PerfProfiler.h"
#include "base/PerformanceTimer.h"
#include "base/Ratio.h"
#include "base/SystemInfo.h"
#include "platform/files/Files.h"
#include "platform/system/FakeClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using namespace Kavo;

// Each case gives n/d and the expected reduced parts; e.g. 1280/720 share 80, giving 16/9, and a
// negative denominator moves its sign up, so 4/-6 becomes -2/3.
TEST(Ratio, ReducesByTheGreatestCommonDivisor)
{
    struct Case
    {
        int n, d, rn, rd;
    } cases[] = {
        {640, 480, 4, 3}, {800, 600, 4, 3}, {1280, 720, 16, 9}, {7, 5, 7, 5}, {5, 0, 1, 0}, {-5, 0, 1, 0},
        {0, 7, 0, 1},     {-4, 6, -2, 3},   {4, -6, -2, 3},     {0, 0, 0, 0}, // no divisor: kept as given
                                                                              // instead of dividing by zero
    };
    for (const Case& c : cases)
    {
        Ratio r;
        r.Set(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.rn) << c.n << "/" << c.d;
        EXPECT_EQ(r.mDenominator, c.rd) << c.n << "/" << c.d;
    }
    // A default Ratio compares equal to 1/1.
    EXPECT_EQ(Ratio(), Ratio(1, 1));
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads)
{
    CriticalSection section;
    int counter = 0;
    {
        AutoCrit outer(section);
        // A second entry by the owning thread must not block, or the test would hang here.
        AutoCrit inner(section); // the same thread enters again
        // While this thread holds the section twice, another thread's TryEnter fails.
        std::thread other([&] { EXPECT_FALSE(section.TryEnter()); });
        other.join();
        ++counter;
    }
    // Both guards have left by now, so the other thread entering shows that each of the two
    // entries was released.
    std::thread other(
        [&]
        {
            ASSERT_TRUE(section.TryEnter());
            ++counter;
            section.Leave();
        });
    other.join();
    EXPECT_EQ(counter, 2);
}

TEST(PerformanceTimer, MeasuresWithTheClock)
{
    platform::FakeClock clock;
    PerformanceTimer timer;
    timer.Start();
    clock.Advance(15);
    // While running, GetDuration reads the live time from the fake clock: 15 ms so far.
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 15.0);
    clock.AdvanceMicroseconds(500);
    timer.Stop();
    // Time after Stop is not counted: 15 ms plus 500 µs stays 15.5 after this advance.
    clock.Advance(100);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 15.5);
    EXPECT_FALSE(timer.IsRunning());
    timer.Stop(); // stopping twice changes nothing
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 15.5);
}

TEST(PerfProfiler, NestedSectionsAndReport)
{
    double perMs = double(GetCachedCpuSpeed()) / 1000.0; // cycles per millisecond
    platform::FakeClock clock;                           // one cycle per microsecond
    PerfProfiler profiler;
    profiler.StartSection("ignored"); // not running: nothing noted
    profiler.Start();
    for (int i = 0; i < 2; ++i)
    {
        profiler.StartSection("draw");
        profiler.StartSection("draw"); // nested: counted as a call, timed once
        clock.AdvanceMicroseconds(300);
        profiler.StopSection("draw");
        // Outer draw spans are 300+100=400 and 300+200=500 µs, so draw totals 900 with longest
        // 500, and update's 100 makes the run 1000.
        clock.AdvanceMicroseconds(100 * (i + 1));
        profiler.StopSection("draw");
    }
    profiler.StartSection("update");
    clock.AdvanceMicroseconds(100);
    profiler.StopSection("update");
    profiler.Stop();
    EXPECT_FALSE(profiler.IsRunning());

    const auto& sections = profiler.Sections();
    ASSERT_EQ(sections.size(), 2u);
    const PerfProfiler::Section& draw = sections.at("draw");
    EXPECT_EQ(draw.calls, 4);
    // With one cycle per microsecond, a span in milliseconds is its cycles divided by perMs.
    EXPECT_NEAR(draw.total, 900.0 / perMs, 1e-9);
    EXPECT_NEAR(draw.longest, 500.0 / perMs, 1e-9);
    EXPECT_NEAR(profiler.TotalMilliseconds(), 1000.0 / perMs, 1e-9);

    std::string report = profiler.Report();
    EXPECT_EQ(report.rfind("Total Time: ", 0), 0u);
    // Shares are of the whole run: draw's 900 of 1000 is 90.00, update's 100 is 10.00.
    EXPECT_NE(report.find("draw (4 calls, %90.00 time): "), std::string::npos) << report;
    EXPECT_NE(report.find("update (1 calls, %10.00 time): "), std::string::npos) << report;
    EXPECT_LT(report.find("draw ("), report.find("update ("));
}

TEST(LeakTracker, ReportListsUnfreedAllocations)
{
    LeakTracker tracker;
    int a = 0, b = 0, c = 0;
    tracker.Record(&a, 1, "widget.cpp", 10);
    tracker.Record(&b, 2048, "image.cpp", 20);
    tracker.Record(&c, 5, "gone.cpp", 30);
    // A forgotten allocation leaves both Count and the dumped report.
    tracker.Forget(&c);
    EXPECT_EQ(tracker.Count(), 2u);
    EXPECT_FALSE(tracker.ReportAtExit());

    ASSERT_TRUE(tracker.DumpUnfreedMemory("leaks-test.txt"));
    std::string text;
    ASSERT_TRUE(platform::ReadFile("leaks-test.txt", text));
    EXPECT_EQ(text.rfind("Memory Leak Report for ", 0), 0u);
    // A single byte is written as "byte", larger sizes as "bytes".
    EXPECT_NE(text.find("widget.cpp(10) : Leak 1 byte\n"), std::string::npos) << text;
    EXPECT_NE(text.find("image.cpp(20) : Leak 2048 bytes\n"), std::string::npos);
    EXPECT_EQ(text.find("gone.cpp"), std::string::npos);
    // The total sums the unfreed sizes, 1 + 2048 = 2049.
    EXPECT_NE(text.find("-----------------------------------------------------------\n"
                        "Total Unfreed: 2049 bytes (2KB)\n\n"),
              std::string::npos);
    // Removes the dump so it does not remain after the test.
    platform::RemoveFile("leaks-test.txt");
}

} // namespace
