// The HTTP client against the loopback server: statuses, bodies, failures, aborts, demos.
// threaded: each transfer runs on a worker thread while the caller polls it.
#include "crash/HTTPTransfer.h"
#include "../app/AppTestSupport.h"
#include "CrashTestSupport.h"
#include "LoopbackServer.h"
#include "platform/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <functional>

using crashtest::LoopbackServer;
using Kavo::HTTPTransfer;

namespace
{

// The one request every exchange sends; Exchange expects the server to have read exactly this
// text, once.
const std::string kRequest = "GET / HTTP/1.1\r\nHost: test\r\n\r\n";

// What a transfer ended with: its final result and, only when that result is not negative, the
// content it received.
struct Outcome
{
    int result;
    std::string content;
};

// One transfer against a server that reads the request and answers with the pieces given.
Outcome Exchange(const LoopbackServer::Script& answer)
{
    // The server reads the whole request before any answer, so the pieces given never cross the
    // request on the wire.
    LoopbackServer::Script script = {LoopbackServer::ReadRequest()};
    script.insert(script.end(), answer.begin(), answer.end());
    LoopbackServer server({script});
    HTTPTransfer transfer;
    transfer.SendRequest(server.Address(), kRequest);
    // The content is read only after the final result. A negative result leaves it empty, so the
    // content of a failed transfer is never read.
    Outcome outcome{crashtest::WaitForFinalResult(transfer), ""};
    if (outcome.result >= 0) outcome.content = transfer.GetContent();
    server.Release();
    // Finish gives the requests the server read: each exchange must have delivered exactly one,
    // the whole of kRequest.
    std::vector<std::string> received = server.Finish();
    EXPECT_EQ(received, std::vector<std::string>{kRequest});
    return outcome;
}

} // namespace

TEST(HTTPTransfer, SplitsTheAddressIntoHostPortAndPath)
{
    // The port falls back to 80 and the path to "/" when either is left out. A port that is not a
    // number gives 0, as in "reports.test:junk". An address beginning with "//" keeps its whole
    // text as the protocol.
    struct Case
    {
        const char* url;
        const char* protocol;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"10.1.2.3", "", "10.1.2.3", 80, "/"},
        {"10.1.2.3:8080", "", "10.1.2.3", 8080, "/"},
        {"http://10.1.2.3:81/a/b", "http", "10.1.2.3", 81, "/a/b"},
        {"//reports.test/x", "//reports.test/x", "reports.test", 80, "/x"},
        {"reports.test:junk", "", "reports.test", 0, "/"},
    };
    for (const Case& c : cases)
    {
        HTTPTransfer transfer;
        transfer.ParseURL(c.url);
        EXPECT_EQ(transfer.GetProtocol(), c.protocol) << c.url;
        EXPECT_EQ(transfer.GetHost(), c.host) << c.url;
        EXPECT_EQ(transfer.GetPort(), c.port) << c.url;
        EXPECT_EQ(transfer.GetPath(), c.path) << c.url;
        // Parsing alone already moves the result to kInProgress; no connection is made here.
        EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress) << c.url;
    }
}

TEST(HTTPTransfer, EveryRequestTakesTwoTransferIds)
{
    HTTPTransfer transfer;
    // A transfer that has sent nothing is idle, which is a different state from in progress.
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kIdle);
    transfer.ParseURL("10.1.2.3");
    int first = transfer.GetTransferId();
    transfer.ParseURL("10.1.2.3");
    // Each ParseURL moves the id on by two, so two parses in a row differ by 2.
    EXPECT_EQ(transfer.GetTransferId(), first + 2);
}

TEST(HTTPTransfer, StatusLines)
{
    // Only a 200 status finishes with a body. 404 is a result of its own. Any other status, or a
    // line too short to hold one, gives kBadStatus and drops the body. A reply with no "HTTP/"
    // line at all is taken as headers and body.
    struct Case
    {
        const char* response;
        int result;
        const char* content;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\nbody", HTTPTransfer::kFinished, "body"},
        {"HTTP/1.1 200 OK\r\n\r\nbody", HTTPTransfer::kFinished, "body"},
        {"HTTP/1.1 404 Not Found\r\n\r\nbody", HTTPTransfer::kNotFound, ""},
        {"HTTP/1.1 301 Moved\r\n\r\nbody", HTTPTransfer::kBadStatus, ""},
        {"HTTP/1.1 500 Oops\r\n\r\nbody", HTTPTransfer::kBadStatus, ""},
        {"HTTP/1.1 \r\n\r\nbody", HTTPTransfer::kBadStatus, ""}, // nine characters: an empty status
        {"HTTP/1.\r\n\r\nbody", HTTPTransfer::kBadStatus, ""},   // too short to hold a status
        {"hello\r\n\r\nbody", HTTPTransfer::kFinished, "body"},  // no status line at all
    };
    for (const Case& c : cases)
    {
        // The server closes after sending, so where no length is given the body ends at the close.
        Outcome outcome = Exchange({LoopbackServer::Send(c.response), LoopbackServer::Close()});
        EXPECT_EQ(outcome.result, c.result) << c.response;
        EXPECT_EQ(outcome.content, c.content) << c.response;
    }
}

TEST(HTTPTransfer, BodiesByLengthByCloseAndInChunks)
{
    // The chunk sizes below are hexadecimal. "1a" and "1A" are both 26, one lower-case and one
    // upper-case, and "258" is 600.
    const std::string a26(26, 'a'), b26(26, 'b'), c600(600, 'c');
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    struct Case
    {
        const char* name;
        LoopbackServer::Script answer;
        std::string content;
    };
    // A lower-case "content-length" is not taken as a length, so that body runs to the close. A
    // chunked body still decodes when the coding is "gzip", but not when it is "identity". A chunk
    // size carrying ";x=1" ends with empty content, yet the result is kFinished.
    const std::vector<Case> cases = {
        // The announced length ends the body; the connection stays open meanwhile.
        {"length",
         {LoopbackServer::Send(ok + "Content-Length: 5\r\n\r\nabcdefgh"), LoopbackServer::Hold()},
         "abcde"},
        {"close", {LoopbackServer::Send(ok + "\r\n" + c600), LoopbackServer::Close()}, c600},
        {"lower-case length",
         {LoopbackServer::Send(ok + "content-length: 5\r\n\r\nabcdefgh"), LoopbackServer::Close()},
         "abcdefgh"},
        {"chunked",
         {LoopbackServer::Send(ok + "Transfer-Encoding: chunked\r\n\r\n1a\r\n" + a26 + "\r\n1A\r\n" + b26 +
                               "\r\n0\r\n\r\n"),
          LoopbackServer::Hold()},
         a26 + b26},
        {"other coding",
         {LoopbackServer::Send(ok + "Transfer-Encoding: gzip\r\n\r\n3\r\nxyz\r\n0\r\n\r\n"),
          LoopbackServer::Hold()},
         "xyz"},
        {"identity",
         {LoopbackServer::Send(ok + "Transfer-Encoding: identity\r\n\r\n3\r\nxyz"), LoopbackServer::Close()},
         "3\r\nxyz"},
        {"extension",
         {LoopbackServer::Send(ok + "Transfer-Encoding: chunked\r\n\r\n3;x=1\r\nxyz\r\n0\r\n\r\n"),
          LoopbackServer::Hold()},
         ""},
        // A chunk in several pieces, the line end after its data arriving on its own.
        {"split chunk",
         {LoopbackServer::Send(ok + "Transfer-Encoding: chunked\r\n\r\n258\r\n" + c600.substr(0, 300)),
          LoopbackServer::Pause(20), LoopbackServer::Send(c600.substr(300)), LoopbackServer::Pause(20),
          LoopbackServer::Send("\r\n"), LoopbackServer::Pause(20),
          LoopbackServer::Send("3\r\nxyz\r\n0\r\n\r\n"), LoopbackServer::Hold()},
         c600 + "xyz"},
    };
    for (const Case& c : cases)
    {
        Outcome outcome = Exchange(c.answer);
        // Every body case must finish without error, whichever way its end is found.
        EXPECT_EQ(outcome.result, HTTPTransfer::kFinished) << c.name;
        EXPECT_EQ(outcome.content, c.content) << c.name;
    }
}

TEST(HTTPTransfer, ConnectionFailures)
{
    // Refused: a port nobody listens on.
    platform::TcpSocket closed;
    // Listening on port 0 takes a free port. Closing it straight away leaves a port that refuses
    // connections.
    ASSERT_TRUE(closed.Listen(0));
    std::string refused = "127.0.0.1:" + std::to_string(closed.LocalPort());
    closed.Close();
    HTTPTransfer transfer;
    transfer.SendRequest(refused, kRequest);
    EXPECT_EQ(crashtest::WaitForFinalResult(transfer), HTTPTransfer::kConnectFailed);

    // Names go through the lookup seam; a dotted address never does.
    const LoopbackServer::Script answer = {LoopbackServer::ReadRequest(),
                                           LoopbackServer::Send("HTTP/1.1 200 OK\r\n\r\nhi"),
                                           LoopbackServer::Close()};
    // Two scripts, one per connection: one for reports.test and one for the dotted 127.0.0.1.
    LoopbackServer server({answer, answer});
    // The port with its colon, such as ":40123", appended to each host name below.
    std::string port = server.Address().substr(server.Address().find(':'));
    std::vector<std::string> asked;
    platform::SetHostResolver(
        [&](const std::string& host, uint32_t& address)
        {
            asked.push_back(host);
            return host == "reports.test" && platform::ParseIPv4("127.0.0.1", address);
        });
    transfer.SendRequest("nowhere.test" + port, kRequest);
    EXPECT_EQ(crashtest::WaitForFinalResult(transfer), HTTPTransfer::kHostNotFound);
    transfer.SendRequest("reports.test" + port, kRequest);
    EXPECT_EQ(crashtest::WaitForFinalResult(transfer), HTTPTransfer::kFinished);
    EXPECT_EQ(transfer.GetContent(), "hi");
    transfer.SendRequest("127.0.0.1" + port, kRequest);
    EXPECT_EQ(crashtest::WaitForFinalResult(transfer), HTTPTransfer::kFinished);
    platform::SetHostResolver({});
    EXPECT_EQ(asked, (std::vector<std::string>{"nowhere.test", "reports.test"}));
}

TEST(HTTPTransfer, AbortWhileTheServerSaysNothing)
{
    // Hold keeps the connection open without a word, so only an abort can end the transfer.
    LoopbackServer server({{LoopbackServer::ReadRequest(), LoopbackServer::Hold()}});
    HTTPTransfer transfer;
    transfer.SendRequest(server.Address(), kRequest);
    // The abort comes only once the request has arrived, so it lands mid-transfer and not before
    // the request.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress);
    transfer.Abort();
    EXPECT_EQ(crashtest::WaitForFinalResult(transfer), HTTPTransfer::kAborted);
}

// An abort while the client is idle (the thread that sends has not made its request yet) stops
// the next request before it connects; a reset lets such an abort go, and an abort of a transfer
// that has ended does not reach the next one.
TEST(HTTPTransfer, AnAbortBeforeTheRequestIsKeptUntilAReset)
{
    const LoopbackServer::Script answers = {LoopbackServer::ReadRequest(),
                                            LoopbackServer::Send("HTTP/1.1 200 OK\r\n\r\n"),
                                            LoopbackServer::Close()};
    struct Case
    {
        const char* name;
        std::function<void(HTTPTransfer&, const std::string& address)> before;
        int result;
    };
    const Case cases[] = {
        {"aborted when idle", [](HTTPTransfer& t, const std::string&) { t.Abort(); }, HTTPTransfer::kAborted},
        {"aborted, then reset",
         [](HTTPTransfer& t, const std::string&)
         {
             t.Abort();
             t.Reset();
         },
         HTTPTransfer::kFinished},
        {"aborted after a transfer ended",
         [](HTTPTransfer& t, const std::string& address)
         {
             t.SendRequest(address, kRequest);
             crashtest::WaitForFinalResult(t);
             t.Abort();
         },
         HTTPTransfer::kFinished},
    };
    for (const Case& c : cases)
    {
        // Two scripts, because the third case makes a request of its own before the one under
        // test.
        LoopbackServer server({answers, answers});
        HTTPTransfer transfer;
        c.before(transfer, server.Address());
        // Counted after the case's own steps, so the earlier request of the third case does not
        // count against the abort.
        const size_t before = server.RequestsRead();
        transfer.SendRequest(server.Address(), kRequest);
        EXPECT_EQ(crashtest::WaitForFinalResult(transfer), c.result) << c.name;
        if (c.result == HTTPTransfer::kAborted)
        {
            // An aborted request must not have reached the server at all.
            EXPECT_EQ(server.RequestsRead(), before) << c.name << ": the request was sent";
        }
    }
}

TEST(HTTPTransfer, ResetDuringALargeSendFailsTheSend)
{
    // The server reads 1000 bytes and then resets. The request is 32 << 20 = 33,554,432 bytes, far
    // more than fits in flight, so the send is still running when the reset comes.
    LoopbackServer server({{LoopbackServer::ReadBytes(1000), LoopbackServer::Reset()}});
    HTTPTransfer transfer;
    transfer.SendRequest(server.Address(), std::string(32u << 20, 'x'));
    EXPECT_EQ(crashtest::WaitForFinalResult(transfer), HTTPTransfer::kSendFailed);
}

TEST(HTTPTransfer, AResponseBeyondTheLimitFails)
{
    // A header line that never ends.
    std::string endless(HTTPTransfer::kMaxResponseBytes + 4096, 'h');
    // The line never ends and the server keeps the connection open, so only the size limit can
    // stop the read.
    Outcome outcome = Exchange({LoopbackServer::Send(endless), LoopbackServer::Hold()});
    EXPECT_EQ(outcome.result, HTTPTransfer::kSocketError);
    EXPECT_EQ(outcome.content, "");
}

// While a demo is recorded, each result change a poll sees becomes event 18.
TEST(HTTPTransfer, RecordsResultChangesAsDemoEvents)
{
    apptest::TestApp app;
    // Recording sends every result change a poll sees into app.mDemo.
    app.mRecordingDemo = true;
    // 70,000 bytes is more than a demo string holds, so the stored content is cut.
    std::string body(70000, 'z');
    LoopbackServer server(
        {{LoopbackServer::ReadRequest(), LoopbackServer::Send("HTTP/1.1 200 OK\r\n\r\n" + body),
          LoopbackServer::Close()}});
    HTTPTransfer transfer;
    transfer.SendRequest(server.Address(), kRequest);
    ASSERT_EQ(crashtest::WaitForFinalResult(transfer), HTTPTransfer::kFinished);
    ASSERT_EQ(transfer.GetContent(), body);
    // The result has not changed, so this poll must write no event.
    transfer.GetResult(); // no change: nothing more is written

    Kavo::Buffer& demo = app.mDemo.mBuffer;
    demo.SeekFront();
    std::vector<int> results;
    while (!demo.AtEnd())
    {
        // The layout of each event: 4 bits read without a check, a 1-bit flag that must be 0, the
        // 5-bit kind, the transfer's id, the result byte, then the content string.
        demo.ReadNumBits(4, false);
        ASSERT_EQ(demo.ReadNumBits(1, false), 0);
        ASSERT_EQ(demo.ReadNumBits(5, false), Kavo::DemoStream::kHttpResult);
        EXPECT_EQ(demo.ReadLong(), transfer.GetTransferId());
        results.push_back(demo.ReadByte());
        std::string content = demo.ReadString();
        // A demo string holds 32,767 bytes: the body is kept cut, and the stream stays whole.
        EXPECT_EQ(content, results.back() == HTTPTransfer::kInProgress ? "" : body.substr(0, 32767));
    }
    // The loop must stop exactly on the stream's last bit; anything left over would show a wrongly
    // sized event.
    EXPECT_EQ(demo.GetReadBitPos(), demo.GetBitSize());
    // The last event recorded is the finish.
    EXPECT_EQ(results.back(), HTTPTransfer::kFinished);
}

// While a demo plays, no connection is made: the result stays "in progress" until the event of
// this transfer comes due; an event of another transfer stays pending for its own reader.
TEST(HTTPTransfer, ReplaysResultsFromTheDemo)
{
    apptest::TestApp app;
    // While playing, results come only from the demo; the address below is never connected to.
    app.mPlayingDemo = true;
    HTTPTransfer transfer;
    transfer.SendRequest("10.255.255.1", kRequest);
    int id = transfer.GetTransferId();

    // An event of another transfer at update 3, this one's at update 5.
    Kavo::DemoStream stream;
    stream.WriteLongEvent(3, Kavo::DemoStream::kHttpResult);
    // An id no other transfer here has, standing for another transfer's event.
    stream.mBuffer.WriteLong(id + 7);
    stream.mBuffer.WriteByte(HTTPTransfer::kNotFound);
    stream.mBuffer.WriteString("other");
    stream.WriteLongEvent(5, Kavo::DemoStream::kHttpResult);
    stream.mBuffer.WriteLong(id);
    stream.mBuffer.WriteByte(HTTPTransfer::kFinished);
    stream.mBuffer.WriteString("replayed");
    // The demo is reset before the buffer is swapped in, and then read from its front.
    app.mDemo.Reset();
    app.mDemo.mBuffer = stream.mBuffer;
    app.mDemo.mBuffer.SeekFront();

    app.mUpdateCount = 2;
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress);
    app.mUpdateCount = 3;
    // At update 3 the other transfer's event is due but refused. Its header stays pending and the
    // read position is left on its id.
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress);
    ASSERT_TRUE(app.mDemo.HeaderPending());
    int64_t atId = app.mDemo.mBuffer.GetReadBitPos();
    EXPECT_EQ(app.mDemo.mBuffer.ReadLong(), id + 7); // the refused event's id is read again
    // The test takes the other event itself, as that event's own reader would, so this transfer's
    // event can come due.
    app.mDemo.mBuffer.SetReadBitPos(atId);
    app.mDemo.mBuffer.ReadLong();
    app.mDemo.mBuffer.ReadByte();
    app.mDemo.mBuffer.ReadString();
    app.mDemo.TakeHeader();

    app.mUpdateCount = 4;
    // At update 4 this transfer's event, due at 5, is not read early.
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kInProgress);
    app.mUpdateCount = 5;
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::kFinished);
    EXPECT_EQ(transfer.GetContent(), "replayed");
    EXPECT_FALSE(app.mDemo.HeaderPending());
    // Playing is switched off so that later transfers of the same app make real connections.
    app.mPlayingDemo = false;
}
