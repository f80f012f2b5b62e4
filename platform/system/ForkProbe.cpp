/*
 * Forks a child that reads its parent-death signal with prctl, writes it into one pipe, then
 * blocks reading a second pipe until the parent closes its end. The parent reads that report in
 * DeathSignal and checks for the child's end in Running. Finish, which the destructor calls with a
 * ten-second wait, closes the hold pipe, waits for the child and reaps it, killing it once the
 * wait runs out.
 */
#include "platform/system/ForkProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform
{

namespace
{

constexpr uint32_t kFinishWaitMs = 10000;

} // namespace

ForkProbe::ForkProbe()
{
    int report[2], hold[2];
    if (pipe2(report, O_CLOEXEC) != 0) return;
    if (pipe2(hold, O_CLOEXEC) != 0)
    {
        close(report[0]);
        close(report[1]);
        return;
    }
    pid_t pid = fork();
    if (pid == 0)
    {
        // Only calls a signal handler may make: the test program may have threads.
        int signal = 0;
        prctl(PR_GET_PDEATHSIG, &signal);
        // The child's own copy of the write end would keep the hold pipe open, so its read would
        // never see end of file.
        close(hold[1]);
        bool sent = write(report[1], &signal, sizeof signal) == ssize_t(sizeof signal);
        char byte;
        while (read(hold[0], &byte, 1) < 0 && errno == EINTR)
        {
        }
        _exit(sent ? 0 : 1);
    }
    // With the parent's copy of the report's write end closed, a child that ends without writing
    // leaves the pipe at end of file: DeathSignal's read then gets no bytes and answers -1.
    close(report[1]);
    close(hold[0]);
    mReport = report[0];
    mHold = hold[1];
    if (pid < 0)
    {
        close(mHold);
        mHold = -1;
        return;
    }
    mPid = pid;
}

ForkProbe::~ForkProbe()
{
    Finish(kFinishWaitMs);
    if (mReport >= 0) close(mReport);
}

int ForkProbe::DeathSignal(uint32_t waitMs)
{
    if (mReport < 0) return -1;
    pollfd ready{mReport, POLLIN, 0};
    if (poll(&ready, 1, int(waitMs)) <= 0) return -1;
    int signal = 0;
    if (read(mReport, &signal, sizeof signal) != ssize_t(sizeof signal)) return -1;
    return signal;
}

bool ForkProbe::Running()
{
    if (mPid < 0) return false;
    int status = 0;
    pid_t ended = waitpid(mPid, &status, WNOHANG);
    if (ended == 0) return true;
    // For example, a child ended by SIGKILL (9) yields 137, and one that exits with 1 yields 1.
    if (ended == mPid) mStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    mPid = -1;
    return false;
}

int ForkProbe::Finish(uint32_t waitMs)
{
    if (mHold >= 0)
    {
        close(mHold);
        mHold = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (Running() && std::chrono::steady_clock::now() < deadline)
        poll(nullptr, 0, 5);
    if (mPid >= 0)
    {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
        mStatus = -1;
    }
    return mStatus;
}

} // namespace platform
