#include "LocalService/TlsServer.h"
#include "support/Fixture.h"
#include "support/Service/Wire.h"

#include <QDir>

#include <thread>

using LocalService::Reply;
using LocalService::TlsServer;
using namespace std::chrono;

/// A server of the test's own, which answers with the length of the body that it was given.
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
            [](LocalService::Request request) -> std::optional<Reply> {
                return Reply::content(QByteArray::number(request.content().size()), "text/plain");
            });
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
