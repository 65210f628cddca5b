#include "LocalService/TlsServer.h"
#include "Platform/Core/Folders.h"
#include "support/Fixture.h"
#include "support/Service/Wire.h"

#include <QDir>

#include <thread>

using LocalService::Reply;
using LocalService::TlsServer;
using namespace std::chrono;

namespace {

/// What follows the head of `reply`.
QByteArray bodyOf(const QByteArray& reply)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.sliced(end + 4);
}

} // namespace

/// A server of the test's own, which answers with the length of the body that it was given, or "/file" with the file
/// at `servedPath()`.
class TlsServerTest : public Fixture {
protected:
    void start(TlsServer::Deadlines deadlines = {}, TlsServer::Probes probes = {}, int mostConnections = 0)
    {
        QDir().mkpath(homePath("server"));
        m_server = std::make_unique<TlsServer>(homePath("server"), deadlines);
        m_server->setProbes(std::move(probes));
        if (mostConnections > 0)
            m_server->setMostConnections(mostConnections);
        m_port = m_server->bind(0).value_or(0);
        ASSERT_GT(m_port, 0);
        m_server->start(
            [](const LocalService::Request& head, std::optional<qint64>) {
                return head.path == "/refused" ? TlsServer::Admission{.refusal = Reply::failure(403, "Refused", 403),
                                                                      .largestBody = 64 << 20}
                                               : TlsServer::Admission{.largestBody = 64 << 20};
            },
            [served = servedPath()](LocalService::Request request) -> std::optional<Reply> {
                if (request.path == "/file")
                    return Reply::fileAt(served, "application/octet-stream");
                return Reply::content(QByteArray::number(request.content().size()), "text/plain");
            });
    }

    QString servedPath() { return homePath("served.bin"); }

    /// Larger than what the sockets' buffers hold between the two ends, so that it takes the client's pace.
    QByteArray serveLargeFile()
    {
        QByteArray content(16 << 20, Qt::Uninitialized);
        for (qsizetype at = 0; at < content.size(); ++at)
            content[at] = char((at * 7919) >> 9);
        EXPECT_TRUE(writeFile(servedPath(), content));
        return content;
    }

    /// A client whose socket takes little beyond what it reads.
    std::unique_ptr<BlockingWire> askForFile(milliseconds patience = 5s)
    {
        auto wire = std::make_unique<BlockingWire>(m_server->certificatePath(), m_port, patience, 64 << 10);
        EXPECT_TRUE(wire->send("GET /file HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        return wire;
    }

    std::unique_ptr<Wire> connect() { return std::make_unique<Wire>(m_server->certificatePath(), m_port); }

    /// Sends the request and returns its status, or none.
    std::optional<int> statusOf(const QByteArray& request)
    {
        const auto wire = connect();
        if (!wire->isEncrypted(5s) || !wire->send(request))
            return std::nullopt;
        return wire->status();
    }

    std::unique_ptr<TlsServer> m_server;
    int m_port = 0;
};

TEST_F(TlsServerTest, APieceThatArrivesInTimeIsTakenThoughItsDeadlineFallsBeforeItIsLookedAt)
{
    // The connection's thread is held past the deadline after each piece, so that the deadline's wait has ended by
    // the time the piece is looked at. A single piece is the last one, after which that wait once wrote into freed
    // memory; of several, it once cut off the next read.
    start({.body = 50ms}, {.pieceRead = [] { std::this_thread::sleep_for(150ms); }});
    for (const qint64 length : {100, 200'000}) {
        const auto wire = connect();
        ASSERT_TRUE(wire->isEncrypted(5s));
        wire->send(headOf("POST /echo", length) + QByteArray(length, 'a'));
        EXPECT_EQ(wire->status(5s), 200) << length;
        EXPECT_EQ(wire->body(), QByteArray::number(length)) << length;
    }
}

TEST_F(TlsServerTest, AFailureToAcceptOneConnectionLeavesTheServerAcceptingOthers)
{
    std::atomic<int> accepted = 0;
    start({}, {.accepted = [&accepted] {
              if (accepted++ != 1)
                  throw std::bad_alloc();
          }});

    EXPECT_EQ(statusOf(headOf("POST /echo", 0)), std::nullopt);
    EXPECT_EQ(statusOf(headOf("POST /echo", 0)), 200);

    // Stopped while it pauses after a failure.
    EXPECT_EQ(statusOf(headOf("POST /echo", 0)), std::nullopt);
    const auto start = steady_clock::now();
    m_server.reset();
    EXPECT_LT(steady_clock::now() - start, 500ms);
}

TEST_F(TlsServerTest, ARefusalOrAReplyReachesAClientThatSendsAllItHasBeforeItReads)
{
    start();
    const QByteArray body(16 << 20, 'a');
    const struct {
        const char* name;
        QByteArray request;
        QByteArray status;
    } cases[] = {
        {"a refused body", headOf("POST /refused", body.size()) + body, "403"},
        {"a body over the route's limit", headOf("POST /echo", 100 << 20) + body, "413"},
        {"a request followed by more than it declared", headOf("POST /echo", 0) + body, "200"},
    };
    for (const auto& each : cases) {
        const std::optional<QByteArray> reply = sendBeforeReading(m_server->certificatePath(), m_port, each.request);
        ASSERT_TRUE(reply) << each.name << ": the connection broke as it was sent";
        EXPECT_TRUE(reply->startsWith("HTTP/1.1 " + each.status)) << each.name << ": " << reply->left(40).constData();
    }
}

TEST_F(TlsServerTest, WhatFollowsAReplyIsReadForABoundedTime)
{
    start({.lingerSilence = 300ms, .linger = 1s});
    const QByteArray more(64 << 10, 'a');

    // After its reply, the server has closed its side at once: what this client sends is dropped while the server
    // still reads, and reset once it has stopped.
    BlockingWire silent(m_server->certificatePath(), m_port);
    ASSERT_TRUE(silent.send(headOf("POST /refused", 1 << 20)));
    EXPECT_TRUE(silent.receiveAll().startsWith("HTTP/1.1 403 ")) << "A client that sends nothing more";
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(silent.sendPlain(more)) << "Still read within the silence allowed";
    std::this_thread::sleep_for(600ms);
    silent.sendPlain(more);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(silent.sendPlain(more)) << "Still read after a silence longer than allowed";

    BlockingWire endless(m_server->certificatePath(), m_port);
    const auto begun = steady_clock::now();
    bool isOpen = endless.send(headOf("POST /refused", 1 << 30));
    while (isOpen && steady_clock::now() - begun < 5s) {
        isOpen = endless.sendPlain(more);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(isOpen) << "A client that goes on sending";
    EXPECT_GT(steady_clock::now() - begun, 800ms) << "Cut off though it never fell silent";
    EXPECT_LT(steady_clock::now() - begun, 2s);
}

TEST_F(TlsServerTest, ConnectionsBeyondTheBoundWaitUntilAPlaceFrees)
{
    start({.handshake = 500ms, .head = 500ms}, {}, 2);
    std::vector<std::unique_ptr<Wire>> idle;
    for (int count = 0; count < 2; ++count) {
        idle.push_back(connect());
        ASSERT_TRUE(idle.back()->isEncrypted(5s));
    }

    const auto waiting = connect();
    EXPECT_FALSE(waiting->isEncrypted(250ms)) << "Taken beyond the bound";
    // The idle ones end by their deadlines.
    EXPECT_TRUE(waiting->isEncrypted(3s));
    waiting->send(headOf("POST /echo", 3) + "abc");
    EXPECT_EQ(waiting->status(), 200);
    EXPECT_EQ(waiting->body(), "3");
}

TEST_F(TlsServerTest, AReplyIsCutOffOnlyWhenItsClientStopsTakingIt)
{
    start({.reply = 300ms});
    const QByteArray content = serveLargeFile();

    const auto slow = askForFile();
    const auto begun = steady_clock::now();
    const QByteArray reply = slow->receiveAll(8 << 20);
    EXPECT_GT(steady_clock::now() - begun, 1s) << "Taken faster than the deadline allows for the whole";
    EXPECT_TRUE(bodyOf(reply) == content) << "Of a client that reads steadily, " << bodyOf(reply).size() << " bytes";

    const auto idle = askForFile();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(bodyOf(idle->receiveAll()).size(), content.size()) << "Of a client that took nothing for a second";
}

TEST_F(TlsServerTest, StoppingLeavesRepliesUnderWayAGraceToBeTakenThenCutsThemOff)
{
    start({.reply = 10s, .stopping = 2s});
    const QByteArray content = serveLargeFile();
    const auto reader = askForFile();
    const auto idle = askForFile();
    std::this_thread::sleep_for(200ms);

    const auto begun = steady_clock::now();
    std::thread stopping([this] { m_server->stop(); });
    const QByteArray reply = reader->receiveAll(32 << 20);
    EXPECT_TRUE(bodyOf(reply) == content) << "Of a client that reads, " << bodyOf(reply).size() << " bytes";
    stopping.join();
    EXPECT_LT(steady_clock::now() - begun, 5s) << "Waited for a client that takes nothing";
    EXPECT_LT(bodyOf(idle->receiveAll()).size(), content.size());
}

TEST_F(TlsServerTest, AFileCutShortAsItIsSentEndsTheConnectionShortOfItsLength)
{
    start();
    const QByteArray content = serveLargeFile();
    const auto wire = askForFile(3s);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(QFile::resize(servedPath(), 1 << 20));

    const auto begun = steady_clock::now();
    const QByteArray reply = wire->receiveAll();
    EXPECT_LT(steady_clock::now() - begun, 2s) << "Left open";
    EXPECT_TRUE(reply.contains("\r\nContent-Length: " + QByteArray::number(content.size()) + "\r\n"));
    EXPECT_LT(bodyOf(reply).size(), content.size());
    EXPECT_TRUE(content.startsWith(bodyOf(reply))) << "What was sent is the file's";
}
