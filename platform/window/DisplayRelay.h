#pragma once

#include <atomic>
#include <string>
#include <thread>

// A display of a test's own in front of a real one: each connection a client makes to it is
// relayed to the real display byte for byte, both ways, on a thread of the relay's, until the
// relay refuses what clients send. The display listens on an abstract local socket (nothing is
// left on disk) under the first free number from 4000 on.
namespace platform
{

class DisplayRelay
{
public:
    DisplayRelay() = default;
    // Closes every connection.
    ~DisplayRelay();
    DisplayRelay(const DisplayRelay&) = delete;
    DisplayRelay& operator=(const DisplayRelay&) = delete;

    // Relays to the display named (":n" or ":n.s", reached by its local socket); false when no
    // number is free.
    bool Start(const std::string& display);
    // ":m", the name clients connect to; empty before a start.
    const std::string& Name() const { return mName; }
    // From now on the relay takes nothing a client sends: each connection, and each one made
    // later, is shut for reading on the relay's side, so that a client's next write meets a
    // connection closed under it, while what the display sends still reaches the client. Returns
    // once the connections there are have been shut.
    void RefuseWrites();

private:
    void Run();

    int mListener = -1;
    std::string mTarget; // the real display's number
    std::string mName;
    std::atomic<bool> mRefuse{false};
    std::atomic<bool> mStopping{false};
    std::atomic<unsigned> mTurns{0}; // the relay thread's turns so far
    std::thread mThread;
};

} // namespace platform
