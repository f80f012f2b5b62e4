/*
 * Implements the HTTP client: ParseURL prepares a request by stopping any running worker, clearing
 * state, taking a fresh transfer id and splitting the URL, then StartTransfer runs ThreadProc on a
 * worker thread that resolves the host, connects, sends the request and hands off to
 * ReceiveResponse. The worker and the polling threads share atomics (mResult, mStop, mAborted,
 * mBusy and mThreadRunning), and Fail both sets a result and asks for a stop. Abort and Reset
 * coordinate through mPhase, so an abort that comes before the request is made still applies to
 * it. UpdateStatus runs on every poll and either records result changes as demo events or replays
 * them.
 */
#include "crash/HTTPTransfer.h"

#include "app/KavoAppBase.h"
#include "base/StringUtils.h"
#include "base/TextHelpers.h"
#include "platform/net/TcpSocket.h"
#include "platform/system/Clock.h"

#include <algorithm>
#include <chrono>

namespace Kavo
{

HTTPTransfer gHTTPTransfer;

namespace
{

// Every request takes two ids (one in Reset, one in ParseURL).
std::atomic<int> gNextTransferId{1};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

// Each instance takes a transfer id from the shared counter, so demo events of different transfers
// can be told apart.
HTTPTransfer::HTTPTransfer() : mTransferId(gNextTransferId++) {}

HTTPTransfer::~HTTPTransfer()
{
    // After the abort, the loop waits until the worker no longer touches this object, and only
    // then is its handle joined.
    Abort();
    // The clock object may already be gone at exit: a plain sleep.
    while (mThreadRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    JoinWorker();
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request)
{
    ParseURL(url);
    // The request is stored only after ParseURL, because the Clear inside it erases mRequest.
    mRequest = request;
    StartTransfer();
}

void HTTPTransfer::ParseURL(const std::string& url)
{
    StopWorker();
    Clear();
    mTransferId = gNextTransferId++;
    mURL = url;
    mStop = false;
    mAborted = false;
    mResult = kInProgress;
    mContent.clear();
    mAnnouncedLength = 0;
    mPort = 80;

    size_t hostStart = 0;
    size_t slashes = url.find("//");
    if (slashes != std::string::npos)
    {
        mProtocol = slashes == 0 ? url : url.substr(0, slashes - 1);
        hostStart = slashes + 2;
    }
    // Continuing the example, the host part is "host:8080" and the path is "/report"; with no '/'
    // after the host the path becomes "/".
    size_t pathStart = url.find('/', hostStart);
    if (pathStart != std::string::npos)
    {
        mHost = url.substr(hostStart, pathStart - hostStart);
        mPath = url.substr(pathStart);
    }
    else
    {
        mHost = url.substr(hostStart);
        mPath = "/";
    }
    size_t colon = mHost.find(':');
    if (colon != std::string::npos)
    {
        // The port follows the first ':' in the host part (8080 here), and the host is cut before
        // it; with no colon the port stays 80.
        mPort = StringToIntBase10(mHost.substr(colon + 1));
        mHost.resize(colon);
    }
    // The flags were cleared above: an abort from then on stops this request, and one that came
    // while the client was idle was meant for it.
    if (mPhase.exchange(kRequested) == kAbortedWhileIdle)
    {
        mAborted = true;
        mStop = true;
    }
}

void HTTPTransfer::StartTransfer()
{
    mBusy = true;
    KavoAppBase* app = gKavoApp;
    // During demo playback no worker starts and mBusy stays set; results then come only from
    // UpdateStatus reading the demo.
    if (app && app->mPlayingDemo) return;
    // A finished worker's handle must be joined before it is reassigned, because assigning to a
    // joinable std::thread ends the program.
    JoinWorker();
    std::lock_guard<std::mutex> lock(mWorkerLock);
    mThreadRunning = true;
    mWorker = std::thread(&HTTPTransfer::ThreadProc, this);
}

void HTTPTransfer::Abort()
{
    int idle = kIdleWaiting;
    // The phase moves to kAbortedWhileIdle only from kIdleWaiting; after a request is made, or on
    // a repeated abort, it is left as it is and the flags alone stop the worker.
    mPhase.compare_exchange_strong(idle, kAbortedWhileIdle);
    mAborted = true;
    mStop = true;
}

void HTTPTransfer::Reset()
{
    StopWorker();
    // An abort from here on is kept for the next request.
    mPhase = kIdleWaiting;
    Clear();
}

void HTTPTransfer::StopWorker()
{
    if (mThreadRunning)
    {
        Abort();
        WaitFinished();
    }
    JoinWorker();
}

void HTTPTransfer::Clear()
{
    mTransferId = gNextTransferId++;
    mResult = kIdle;
    mLastReportedResult = kIdle;
    mContent.clear();
    mURL.clear();
    mRequest.clear();
    mPath.clear();
    mStop = false;
    mAborted = false;
}

int HTTPTransfer::GetResult()
{
    UpdateStatus();
    // The acquire load pairs with the worker's release store, so content written before a final
    // result is visible once that result is read.
    return mResult.load(std::memory_order_acquire);
}

void HTTPTransfer::WaitFinished()
{
    while (mBusy)
    {
        UpdateStatus();
        // Polling through UpdateStatus keeps demo recording and playback going while this thread
        // waits.
        platform::Clock::Get().Sleep(20);
    }
}

void HTTPTransfer::UpdateStatus()
{
    KavoAppBase* app = gKavoApp;
    if (!app) return;
    Buffer& demo = app->mDemo.mBuffer;
    if (app->mPlayingDemo)
    {
        // In playback, the pending demo event is consumed only if it is a result event for this
        // transfer id.
        if (!app->ReadDemoEventHeader()) return;
        if (app->mDemo.PendingIsShort() || app->mDemo.PendingType() != DemoStream::kHttpResult) return;
        int64_t idStart = demo.GetReadBitPos();
        if (demo.ReadLong() != mTransferId)
        {
            // An event for another transfer id is left unread by rewinding to before its id, so
            // the transfer it belongs to can still take it.
            demo.SetReadBitPos(idStart);
            return;
        }
        int result = demo.ReadByte();
        mContent = demo.ReadString();
        mLastReportedResult = result;
        mResult.store(result, std::memory_order_release);
        app->mDemo.TakeHeader();
        return;
    }
    if (!app->mRecordingDemo) return;
    int result = mResult.load(std::memory_order_acquire);
    // Only changes are recorded: a transfer that goes from kIdle to kInProgress to kFinished
    // writes two events, however often it is polled.
    if (result == mLastReportedResult) return;
    app->WriteDemoEventHeader();
    // The event is written as one zero bit and a 5-bit type, then the id, the result byte and the
    // content, which is empty while the transfer is in progress.
    demo.WriteNumBits(0, 1);
    demo.WriteNumBits(DemoStream::kHttpResult, 5);
    demo.WriteLong(mTransferId);
    demo.WriteByte(uint8_t(result));
    // A demo string holds at most kMaxDemoContentBytes: a longer body is kept cut.
    demo.WriteString(result == kInProgress ? std::string() : mContent.substr(0, kMaxDemoContentBytes));
    mLastReportedResult = result;
}

void HTTPTransfer::Fail(int code)
{
    // A later Fail replaces the code; ThreadProc's last step keeps it unless the transfer was
    // aborted.
    mResult.store(code, std::memory_order_release);
    mStop = true;
}

bool HTTPTransfer::WaitForSocket(bool read, bool write)
{
    for (;;)
    {
        if (mStop) return true;
        // Waiting in 100 ms slices bounds how long a stop request goes unseen.
        platform::TcpSocket::Readiness ready = mSocket->Wait(read, write, 100);
        // Waiting to write, an error is a failed connect or a reset; waiting to read, the
        // receive that follows tells the end.
        if (ready.waitFailed || (ready.error && !read))
        {
            Fail(kSocketError);
            return false;
        }
        // An error while waiting to read returns true, so the Receive that follows reports the end
        // of the connection.
        if (ready.readable || ready.writable || ready.error) return true;
    }
}

void HTTPTransfer::ThreadProc()
{
    platform::TcpSocket socket;
    // The socket lives on the worker's stack; mSocket points to it only while this procedure runs,
    // for WaitForSocket and ReceiveResponse.
    mSocket = &socket;
    do
    {
        if (!socket.Open())
        {
            Fail(kSocketError);
            break;
        }
        // A stop asked before connecting, including an abort noted while the client was idle, ends
        // the transfer here with kAborted.
        if (mStop) break;
        // A dotted address is used as it is; all ones is no address.
        uint32_t address = 0;
        if (!platform::ParseIPv4(mHost, address) || address == 0xFFFFFFFF)
        {
            if (!platform::ResolveHost(mHost, address) || address == 0xFFFFFFFF)
            {
                Fail(kHostNotFound);
                break;
            }
        }
        platform::TcpSocket::ConnectStart start = socket.Connect(address, uint16_t(mPort));
        if (start != platform::TcpSocket::ConnectStart::Connected)
        {
            if (start == platform::TcpSocket::ConnectStart::Failed) Fail(kConnectFailed);
            // When the connect does not complete at once, the socket becoming writable marks its
            // end, and ConnectFailed then tells whether it failed.
            if (!WaitForSocket(false, true) || (!mStop && socket.ConnectFailed())) Fail(kConnectFailed);
        }
        size_t sent = 0;
        while (sent < mRequest.size())
        {
            if (mStop) break;
            WaitForSocket(false, true);
            long count = socket.Send(mRequest.data() + sent, mRequest.size() - sent);
            if (count > 0)
                sent += size_t(count);
            else
                Fail(kSendFailed);
        }
        // Bytes already sent are dropped from mRequest.
        mRequest.erase(0, sent);
        if (mStop) break;
        ReceiveResponse();
    } while (false);
    socket.Close();
    mSocket = nullptr;
    // kAborted overrides any failure; otherwise kFinished replaces only kInProgress, so a 404
    // response ends as kNotFound.
    if (mAborted)
        Fail(kAborted);
    else
    {
        int expected = kInProgress;
        mResult.compare_exchange_strong(expected, kFinished, std::memory_order_release);
    }
    // mThreadRunning falls before mBusy, so a WaitFinished that sees mBusy clear can join at once,
    // since JoinWorker needs mThreadRunning to be false.
    mThreadRunning = false;
    mBusy = false;
}

void HTTPTransfer::ReceiveResponse()
{
    // Every position below counts into received; pos may pass its end by the two bytes of a
    // chunk's line end that have not arrived yet, so lengths are taken as signed differences.
    std::string received;
    size_t pos = 0;
    size_t lastPos = 0;
    size_t searchFrom = 0; // the line-end search goes on where the last one stopped
    bool headersDone = false;
    bool chunked = false;
    int64_t chunkLeft = 0;
    int64_t contentLeft = 0;
    // This is negative while pos stands past the end of received, waiting for a chunk's line end.
    auto available = [&]() { return int64_t(received.size()) - int64_t(pos); };
    auto findLineEnd = [&]() -> size_t
    {
        size_t from = std::max(pos, searchFrom);
        if (from >= received.size()) return std::string::npos;
        size_t end = received.find("\r\n", from);
        // On a miss the next search starts at the last byte, so a "\r" that arrived alone is
        // looked at again when its "\n" follows.
        searchFrom = end == std::string::npos ? std::max(pos, received.size() - 1) : end + 2;
        return end;
    };

    for (;;)
    {
        // Bytes are read only when the last pass moved nothing; the first pass always reads, since
        // pos and lastPos both start at 0.
        if (pos == lastPos)
        {
            WaitForSocket(true, false);
            char buffer[256];
            long count = mSocket->Receive(buffer, sizeof(buffer));
            // A closed connection (0) or an error ends the response; with neither a length nor
            // chunks, this is how the body ends.
            if (count <= 0) break;
            if (received.size() + size_t(count) > kMaxResponseBytes)
            {
                Fail(kSocketError);
                break;
            }
            received.append(buffer, size_t(count));
        }
        lastPos = pos;

        if (!headersDone)
        {
            size_t end = findLineEnd();
            if (end != std::string::npos)
            {
                std::string line = received.substr(pos, end - pos);
                pos = end + 2;
                searchFrom = pos;
                if (StartsWith(line, "HTTP/1."))
                {
                    // A status line too short to hold a status reads as a failure.
                    std::string status = line.size() >= 9 ? line.substr(9, 3) : std::string();
                    if (status == "404")
                        Fail(kNotFound);
                    else if (status != "200")
                        Fail(kBadStatus);
                }
                // Header names and values are matched exactly, case included.
                if (line == "Transfer-Encoding: chunked") chunked = true;
                // Any transfer encoding other than "identity" is read as chunked.
                if (StartsWith(line, "Transfer-Encoding: ") && line.substr(19) != "identity") chunked = true;
                if (StartsWith(line, "Content-Length: "))
                    contentLeft = mAnnouncedLength = StringToIntBase10(line.substr(16));
                if (line.empty()) headersDone = true;
            }
        }
        else if (chunked)
        {
            if (chunkLeft == 0)
            {
                size_t end = findLineEnd();
                if (end != std::string::npos)
                {
                    int size = 0;
                    // The size line is hexadecimal: "1a" gives 26 bytes. A size of zero, which is
                    // the last chunk, ends the response, as does a line that does not parse.
                    if (!StringToInt("0x" + StringTrim(received.substr(pos, end - pos)), size) || size <= 0)
                        break;
                    chunkLeft = size;
                    pos = end + 2;
                    searchFrom = pos;
                }
            }
            int64_t count = std::min(chunkLeft, available());
            if (count > 0)
            {
                mContent.append(received, pos, size_t(count));
                pos += size_t(count);
                chunkLeft -= count;
                if (chunkLeft == 0) pos += 2; // the line end after the data, unseen
            }
        }
        else if (contentLeft > 0)
        {
            int64_t count = std::min(contentLeft, available());
            if (count > 0)
            {
                mContent.append(received, pos, size_t(count));
                pos += size_t(count);
                contentLeft -= count;
                // The response ends as soon as the announced length has been read, without waiting
                // for the connection to close.
                if (contentLeft == 0) break;
            }
        }
        else if (available() > 0)
        {
            // With neither chunks nor a remaining length, which includes a Content-Length of 0,
            // everything that arrives is content until the connection closes.
            mContent.append(received, pos, std::string::npos);
            pos = received.size();
        }
        if (mStop) break;
    }
}

void HTTPTransfer::JoinWorker()
{
    std::lock_guard<std::mutex> lock(mWorkerLock);
    // Only a finished worker is joined, under the same lock that StartTransfer holds while it
    // assigns the handle.
    if (mWorker.joinable() && !mThreadRunning) mWorker.join();
}

} // namespace Kavo
