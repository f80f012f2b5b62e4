#include "platform/system/BrokenPipes.h"

#include <pthread.h>
#include <signal.h>

#include <mutex>

namespace platform
{

namespace
{

// In every child, as it starts: only calls a signal handler may make.
void DefaultInChild()
{
    signal(SIGPIPE, SIG_DFL);
}

} // namespace

void IgnoreBrokenPipes()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       pthread_atfork(nullptr, nullptr, DefaultInChild);
                       signal(SIGPIPE, SIG_IGN);
                   });
}

} // namespace platform
