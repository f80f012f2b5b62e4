#pragma once

// An X server of a test's own (Xvfb), which the test may stop under its clients: the end of a
// desktop session, a crashed server. Its number is chosen by the server as it takes it, so
// servers started at once never share one. The server is the test's own child, given a death
// signal: a test killed takes it along.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace xtest
{

class OwnXServer
{
public:
    OwnXServer()
    {
        // The shell says its pid, then becomes the server, which writes its number on the pipe
        // once it takes connections. What the server says besides is not the test's.
        mPipe = popen("echo $$; exec setpriv --pdeathsig KILL Xvfb -displayfd 1 -screen 0 1280x1024x24 "
                      "-nolisten tcp -noreset 2>/dev/null",
                      "r");
        if (!mPipe) return;
        mPid = Line();
        const std::string number = Line();
        if (!mPid.empty() && !number.empty()) mName = ":" + number;
    }
    ~OwnXServer() { Stop(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":n"; empty when the server did not start.
    const std::string& Name() const { return mName; }
    // The server ends as at the end of a desktop session (SIGTERM), and is reaped; one that was
    // held goes on first.
    void Stop()
    {
        if (!mPipe) return;
        if (!mPid.empty()) [[maybe_unused]]
            int ignored = std::system(("kill -CONT " + mPid + "; kill -TERM " + mPid).c_str());
        pclose(mPipe);
        mPipe = nullptr;
    }
    // The server stops answering (a desktop that hangs), or answers again.
    void Hold(bool held)
    {
        if (mPipe && !mPid.empty()) [[maybe_unused]]
            int ignored = std::system(("kill -" + std::string(held ? "STOP " : "CONT ") + mPid).c_str());
    }

private:
    std::string Line()
    {
        std::string line;
        for (int c = 0; (c = std::fgetc(mPipe)) != EOF && c != '\n';)
            line.push_back(char(c));
        return line;
    }

    FILE* mPipe = nullptr;
    std::string mPid;
    std::string mName;
};

} // namespace xtest
