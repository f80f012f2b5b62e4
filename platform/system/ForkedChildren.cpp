#include "platform/system/ForkedChildren.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace platform
{

namespace
{

std::atomic<pid_t> gForking{0};

void BeforeFork()
{
    gForking = getpid();
}

// In the child, before anything of the library's own: only calls a signal handler may make.
void InChild()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A program that ended between the fork and the line above left the child to another parent.
    if (getppid() != gForking.load()) _exit(1);
}

} // namespace

void EndForkedChildrenWithProgram()
{
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(BeforeFork, nullptr, InChild); });
}

} // namespace platform
