// The fault handler late in the process's exit: a fault after the program's static objects are gone
// (a destructor or a library that faults late in an exit) is still reported, the handler reading
// nothing the exit destroyed; the sanitizer build reports any call on a destroyed object.
// threaded: the handler hands the fault to the crash watcher thread and waits for its report.
#include "platform/fault/CrashSignals.h"
#include "tests/AfterStaticObjects.h"
#include "tests/CrashOnPurpose.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

void SayReported(const platform::CrashRecord& record)
{
    std::fprintf(stderr, "reported signal %d\n", record.signal);
}

void OverflowTheStack()
{
    crashtest::RecurseWithoutEnd(0);
}

} // namespace

// A fault, and a stack overflow (whose report runs on the thread's alternate stack), after the
// exit destroyed the program's static objects.
TEST(CrashSignals, AFaultDuringTheExitIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (void (*fault)() : {&crashtest::CrashByNullWrite, &OverflowTheStack})
        EXPECT_EXIT(
            {
                if (!platform::InstallCrashHandlers(&SayReported)) std::_Exit(7);
                xtest::gAfterStaticObjects = fault;
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGSEGV),
            ::testing::AllOf(::testing::HasSubstr("reported signal " + std::to_string(SIGSEGV) + "\n"),
                             ::testing::Not(::testing::HasSubstr("runtime error"))))
            << (fault == &crashtest::CrashByNullWrite ? "a null write" : "a stack overflow");
}
