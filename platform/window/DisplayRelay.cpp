#include "platform/window/DisplayRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <vector>

namespace platform
{

namespace
{

constexpr int kFirstNumber = 4000;
constexpr int kNumbers = 1000; // the numbers tried from kFirstNumber on
// Bytes held for one side, beyond which the relay stops reading from the other.
constexpr size_t kMaxPending = 4u << 20;
constexpr int kPollMs = 50;

// The local socket of display number: its abstract name, which the X libraries try first, or
// its file.
socklen_t DisplayAddress(const std::string& number, bool abstract, sockaddr_un& address)
{
    const std::string path = "/tmp/.X11-unix/X" + number;
    address = {};
    address.sun_family = AF_UNIX;
    const size_t at = abstract ? 1 : 0; // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + at, path.data(), path.size());
    return socklen_t(offsetof(sockaddr_un, sun_path) + at + path.size());
}

int ConnectToDisplay(const std::string& number)
{
    for (bool abstract : {true, false})
    {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_un address;
        socklen_t length = DisplayAddress(number, abstract, address);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            fcntl(fd, F_SETFL, O_NONBLOCK) == 0)
            return fd;
        close(fd);
    }
    return -1;
}

// A client's connection and the relay's own to the display for it, with what each side has sent
// that the other has not taken yet.
struct Link
{
    int client = -1;
    int display = -1;
    std::string toDisplay;
    std::string toClient;
    bool refused = false; // shut for reading on the client's side
};

// Reads what from holds onto pending; false once the connection has ended.
bool Take(int from, std::string& pending)
{
    char buffer[65536];
    ssize_t count = read(from, buffer, sizeof buffer);
    if (count > 0)
    {
        pending.append(buffer, size_t(count));
        return true;
    }
    return count < 0 && (errno == EAGAIN || errno == EINTR);
}

// Writes what pending holds to to, as far as it takes it; false once the connection has ended.
bool Give(int to, std::string& pending)
{
    ssize_t count = send(to, pending.data(), pending.size(), MSG_NOSIGNAL);
    if (count > 0)
    {
        pending.erase(0, size_t(count));
        return true;
    }
    return count < 0 && (errno == EAGAIN || errno == EINTR);
}

short Events(bool read, bool write)
{
    return short((read ? POLLIN : 0) | (write ? POLLOUT : 0));
}

// One side's turn after a poll: false once the link is to end.
bool Serve(const pollfd& side, std::string& in, std::string& out)
{
    if (side.revents & POLLERR) return false;
    if ((side.revents & POLLIN) && !Take(side.fd, in)) return false;
    if ((side.revents & POLLOUT) && !Give(side.fd, out)) return false;
    // Hung up: the link goes on only while there was something to read (poll tells POLLIN only
    // where it was asked); the read that finds the end ends it.
    return !(side.revents & POLLHUP) || (side.revents & POLLIN);
}

} // namespace

DisplayRelay::~DisplayRelay()
{
    mStopping = true;
    if (mThread.joinable()) mThread.join();
    if (mListener >= 0) close(mListener);
}

void DisplayRelay::RefuseWrites()
{
    mRefuse = true;
    // Every connection is shut at the relay's next turn after the one under way.
    const unsigned turn = mTurns.load();
    while (mThread.joinable() && mTurns.load() - turn < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool DisplayRelay::Start(const std::string& display)
{
    if (display.size() < 2 || display[0] != ':' || mListener >= 0) return false;
    const size_t screen = display.find('.');
    mTarget = display.substr(1, screen == std::string::npos ? std::string::npos : screen - 1);
    for (int number = kFirstNumber; number < kFirstNumber + kNumbers && mListener < 0; ++number)
    {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un address;
        socklen_t length = DisplayAddress(std::to_string(number), true, address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 16) == 0)
        {
            mListener = fd;
            mName = ":" + std::to_string(number);
        }
        else
            close(fd);
    }
    if (mListener < 0) return false;
    mThread = std::thread(&DisplayRelay::Run, this);
    return true;
}

void DisplayRelay::Run()
{
    std::vector<Link> links;
    std::vector<pollfd> polled;
    while (!mStopping)
    {
        polled.assign(1, pollfd{mListener, POLLIN, 0});
        for (Link& link : links)
        {
            if (mRefuse && !link.refused)
            {
                shutdown(link.client, SHUT_RD);
                link.refused = true;
            }
            polled.push_back(pollfd{
                link.client,
                Events(!link.refused && link.toDisplay.size() < kMaxPending, !link.toClient.empty()), 0});
            polled.push_back(
                pollfd{link.display, Events(link.toClient.size() < kMaxPending, !link.toDisplay.empty()), 0});
        }
        const int ready = poll(polled.data(), polled.size(), kPollMs);
        ++mTurns;
        if (ready <= 0) continue;
        std::vector<Link> kept;
        for (size_t i = 0; i < links.size(); ++i)
        {
            Link& link = links[i];
            if (Serve(polled[1 + 2 * i], link.toDisplay, link.toClient) &&
                Serve(polled[2 + 2 * i], link.toClient, link.toDisplay))
            {
                kept.push_back(std::move(link));
                continue;
            }
            close(link.client);
            close(link.display);
        }
        links = std::move(kept);
        if (polled[0].revents & POLLIN)
        {
            int client = accept4(mListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0) continue;
            int display = ConnectToDisplay(mTarget);
            if (display < 0)
            {
                close(client);
                continue;
            }
            links.push_back(Link{client, display, {}, {}, false});
        }
    }
    for (Link& link : links)
    {
        close(link.client);
        close(link.display);
    }
}

} // namespace platform
