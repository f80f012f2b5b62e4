#pragma once

// An X server of a test's own (Xvfb), which the test may stop under its clients: the end of a
// desktop session, a crashed server. Its number is chosen by the server as it takes it, so
// servers started at once never share one.
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xtest
{

class OwnXServer
{
public:
    OwnXServer()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        mServer = fork();
        if (mServer == 0)
        {
            close(pipeEnds[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL); // a test killed takes its server along
            // What the server says is not the test's: a death test reads its own stderr.
            if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        std::string number;
        char c = 0;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        close(pipeEnds[0]);
        if (!number.empty()) mName = ":" + number;
    }
    ~OwnXServer() { Stop(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":n"; empty when the server did not start.
    const std::string& Name() const { return mName; }
    // The server ends as at the end of a desktop session (SIGTERM). From a child process of the
    // test (a death test's) it is only told to; the test itself then reaps it.
    void Stop()
    {
        if (mServer <= 0) return;
        kill(mServer, SIGTERM);
        if (getpid() == mOwner) waitpid(mServer, nullptr, 0);
        mServer = 0;
    }

private:
    pid_t mOwner = getpid();
    pid_t mServer = 0;
    std::string mName;
};

} // namespace xtest
