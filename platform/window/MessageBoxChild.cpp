#include "platform/window/MessageBoxChild.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <mutex>

namespace platform
{

namespace
{

// The forking thread's own state is what its child starts with.
thread_local bool tShowing = false;
thread_local pid_t tProgram = 0;

// In every child, before anything of the forking library's own: only calls a signal handler
// may make.
void InChild()
{
    if (!tShowing) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A program that ended between the fork and the line above left the child to another parent.
    if (getppid() != tProgram) _exit(1);
}

} // namespace

void MessageBoxChild::Prepare()
{
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(nullptr, nullptr, InChild); });
}

MessageBoxChild::MessageBoxChild()
{
    tProgram = getpid();
    tShowing = true;
}

MessageBoxChild::~MessageBoxChild()
{
    tShowing = false;
}

} // namespace platform
