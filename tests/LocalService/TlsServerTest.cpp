#include "LocalService/TlsServer.h"
#include "LocalService/BodyReader.h"
#include "LocalService/Server/Room.h"
#include "Platform/Core/Folders.h"
#include "support/Fixture.h"
#include "support/Service/Wire.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <future>
#include <mutex>
#include <thread>

#include <openssl/ssl.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using LocalService::Reply;
using LocalService::TlsServer;
using LocalService::Server::kHonestPace;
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
    ~TlsServerTest() override
    {
        // Before the lines are forgotten, as the server's threads may log to the end.
        m_server.reset();
        qInstallMessageHandler(nullptr);
    }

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
                if (head.path == "/refused")
                    return TlsServer::Admission{.refusal = Reply::failure(403, "Refused", 403),
                                                .largestBody = 64 << 20};
                return TlsServer::Admission{.largestBody = head.path == "/small" ? 1 << 20 : 64 << 20};
            },
            [served = servedPath()](LocalService::Request request) -> std::optional<Reply> {
                if (request.path == "/file")
                    return Reply::fileAt(served, "application/octet-stream");
                if (request.path == "/slow")
                    std::this_thread::sleep_for(700ms);
                if (request.path == "/head")
                    return Reply::content(request.header("X-Mark").toUtf8() + ' ' +
                                              QByteArray::number(request.header("X-Pad").size()) + ' ' +
                                              QByteArray::number(request.content().size()),
                                          "text/plain");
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

    /// From here on, the lines that the server logs which hold `text`.
    static void keepLogged(const char* text)
    {
        // The server's threads log meanwhile.
        static std::atomic<const char*> kept = nullptr;
        kept = text;
        const std::lock_guard lock(loggedMutex);
        logged.clear();
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            if (message.contains(kept.load())) {
                const std::lock_guard lock(loggedMutex);
                logged << message;
            }
        });
    }
    static QStringList loggedLines()
    {
        const std::lock_guard lock(loggedMutex);
        return logged;
    }

    /// Whether a small request is answered within `patience`, from its connection on.
    bool isAnsweredWithin(std::chrono::milliseconds patience)
    {
        const auto begun = steady_clock::now();
        const auto wire = connect();
        const auto left = [&] { return duration_cast<milliseconds>(begun + patience - steady_clock::now()); };
        return wire->isEncrypted(patience) && wire->send(headOf("POST /echo", 3) + "abc") &&
               wire->status(std::max(left(), 1ms)) == 200;
    }

    std::unique_ptr<Wire> connect() { return std::make_unique<Wire>(m_server->certificatePath(), m_port); }

    /// Sends 256 KiB to be echoed at 128 KiB/s, as a photo from a phone on a slow uplink, and checks that all of it
    /// is taken.
    void expectAModestUploadTaken()
    {
        const qint64 length = 256 << 10;
        const auto wire = connect();
        ASSERT_TRUE(wire->isEncrypted(5s));
        wire->send(headOf("POST /echo", length));
        const QByteArray piece(16 << 10, 'a');
        for (qint64 sent = 0; sent < length; sent += piece.size()) {
            wire->send(piece);
            std::this_thread::sleep_for(125ms);
        }
        EXPECT_EQ(wire->status(5s), 200) << "An upload at 128 KiB/s";
        EXPECT_EQ(wire->body(), QByteArray::number(length));
    }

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
    static inline std::mutex loggedMutex;
    static inline QStringList logged;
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

TEST_F(TlsServerTest, AHandshakeCostsTheServerLittleWhicheverKeyExchangeTheClientOffersFirst)
{
    // P-384 and P-521 take 7 to 25 times the work of these two, and a stranger chooses what it offers first.
    start();
    for (const char* groups : {"P-384:P-521:P-256:X25519", "P-521:X25519", "X25519:P-256", "P-256"}) {
        BlockingWire wire(m_server->certificatePath(), m_port, 5s, 0, {.groups = groups});
        ASSERT_TRUE(wire.isOpen()) << groups;
        EXPECT_TRUE(wire.group() == "X25519" || wire.group() == "prime256v1") << groups << ": " << wire.group().data();
        ASSERT_TRUE(wire.send(headOf("POST /echo", 3) + "abc")) << groups;
        EXPECT_TRUE(wire.receiveAll().startsWith("HTTP/1.1 200 ")) << groups;
    }
}

TEST_F(TlsServerTest, AClientHelloThatDeclaresMoreThanIsTakenEndsItsConnectionAtOnce)
{
    // TLS would make room for all that the hello declares once its first bytes are there, and wait for the rest.
    start({.handshake = 60s, .head = 60s});
    const struct {
        const char* name;
        int length;
        bool isClosed;
    } cases[] = {{"a hello of 128 KiB", 128 << 10, true}, {"one of 16 KiB", 16 << 10, false}};
    for (const auto& each : cases) {
        QTcpSocket plain;
        plain.connectToHost("127.0.0.1", quint16(m_port));
        ASSERT_TRUE(plain.waitForConnected(1000));
        const int length = each.length;
        const char header[] = {22, 3, 1, 0x40, 0, 1, char(length >> 16), char(length >> 8), char(length)};
        plain.write(header, sizeof header);
        ASSERT_TRUE(plain.waitForBytesWritten(1000));
        EXPECT_EQ(plain.waitForDisconnected(3000), each.isClosed) << each.name;
    }
    EXPECT_EQ(statusOf(headOf("POST /echo", 0)), 200);
}

TEST_F(TlsServerTest, ASecondHelloAfterARetryIsWatchedAsTheFirstAndTls12StillShakesHands)
{
    start({.handshake = 60s, .head = 60s});
    // A hello whose only key share is one that the server does not take, so that it asks for another.
    const QByteArray hello = clientHello("P-384:X25519");
    QTcpSocket plain;
    plain.connectToHost("127.0.0.1", quint16(m_port));
    ASSERT_TRUE(plain.waitForConnected(1000));
    plain.write(hello);
    ASSERT_TRUE(plain.waitForReadyRead(5000)) << "No HelloRetryRequest";
    // The ChangeCipherSpec that clients send for middleboxes, then a second hello that declares 128 KiB.
    const char second[] = {20, 3, 3, 0, 1, 1, 22, 3, 3, 0x40, 0, 1, 2, 0, 0};
    plain.write(second, sizeof second);
    EXPECT_TRUE(plain.waitForDisconnected(3000));

    for (const int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
        BlockingWire wire(m_server->certificatePath(), m_port, 5s, 0, {.newestVersion = version});
        ASSERT_TRUE(wire.isOpen()) << version;
        ASSERT_TRUE(wire.send(headOf("POST /echo", 3) + "abc")) << version;
        EXPECT_TRUE(wire.receiveAll().startsWith("HTTP/1.1 200 ")) << version;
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

    // A client that goes on sending, 6.4 MB/s, never falls silent: what follows a body that was read whole, and the
    // rest of a body that was refused, which it still owes.
    for (const QByteArray& head : {headOf("POST /echo", 0), headOf("POST /refused", 64 << 20)}) {
        BlockingWire endless(m_server->certificatePath(), m_port);
        const auto begun = steady_clock::now();
        bool isOpen = endless.send(head);
        while (isOpen && steady_clock::now() - begun < 5s) {
            isOpen = endless.sendPlain(more);
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_FALSE(isOpen) << head.first(20).constData();
        EXPECT_GT(steady_clock::now() - begun, 800ms) << head.first(20).constData() << ": cut off before its time";
        EXPECT_LT(steady_clock::now() - begun, 2s) << head.first(20).constData();
    }
}

TEST_F(TlsServerTest, ALingeringCloseDropsNoMoreThanTheRoutesLargestBody)
{
    // Refused from its head, 413, a body of 512 MiB for a route that takes 1 MiB, sent as fast as the sockets take it.
    start();
    BlockingWire wire(m_server->certificatePath(), m_port);
    ASSERT_TRUE(wire.send(headOf("POST /small", qint64(512) << 20)));
    const QByteArray piece(1 << 20, 'a');
    qint64 sent = 0;
    while (sent < (64 << 20) && wire.sendPlain(piece))
        sent += piece.size();
    // Beyond what the server dropped, the sockets' buffers on loopback hold some megabytes.
    EXPECT_LT(sent, 24 << 20) << "Still read after " << (sent >> 20) << " MiB";
}

TEST_F(TlsServerTest, ConnectionsBeyondTheBoundWaitUntilAPlaceFrees)
{
    start({}, {}, 2);
    // Being answered, they are needed: none is closed to make room.
    std::vector<std::unique_ptr<Wire>> answered;
    for (int count = 0; count < 2; ++count) {
        answered.push_back(connect());
        ASSERT_TRUE(answered.back()->isEncrypted(5s));
        answered.back()->send(headOf("POST /slow", 0));
    }
    // Until both are being answered.
    std::this_thread::sleep_for(100ms);

    const auto waiting = connect();
    EXPECT_FALSE(waiting->isEncrypted(250ms)) << "Taken beyond the bound";
    for (const auto& each : answered)
        EXPECT_EQ(each->status(3s), 200);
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

TEST_F(TlsServerTest, WhenTheBoundIsFullAConnectionThatWaitsLingersOrSendsItsBodyTooSlowlyMakesRoom)
{
    // Each holder would keep its place for 3 s, and the request beside them is to be answered within 1 s.
    const TlsServer::Deadlines deadlines{
        .handshake = 3s, .head = 3s, .body = 3s, .bodyGrace = 3s, .lingerSilence = 3s, .linger = 3s};
    struct Holders {
        std::vector<std::unique_ptr<QTcpSocket>> plain;
        std::vector<std::unique_ptr<Wire>> encrypted;
        std::vector<std::unique_ptr<BlockingWire>> lingering;
        /// Ended before the lingering connections that they send on.
        std::vector<std::jthread> senders;
    };
    const struct {
        const char* name;
        std::function<void(Holders&)> hold;
    } cases[] = {
        {"connections that never start TLS",
         [this](Holders& holders) {
             holders.plain.push_back(std::make_unique<QTcpSocket>());
             holders.plain.back()->connectToHost("127.0.0.1", quint16(m_port));
             ASSERT_TRUE(holders.plain.back()->waitForConnected(1000));
         }},
        {"connections idle after TLS",
         [this](Holders& holders) {
             holders.encrypted.push_back(connect());
             ASSERT_TRUE(holders.encrypted.back()->isEncrypted(5s));
         }},
        {"bodies that arrive slower than the least rate",
         [this](Holders& holders) {
             holders.encrypted.push_back(connect());
             ASSERT_TRUE(holders.encrypted.back()->isEncrypted(5s));
             holders.encrypted.back()->send(headOf("POST /echo", 1 << 20) + QByteArray(1024, 'a'));
         }},
        {"connections that linger after their reply",
         [this](Holders& holders) {
             holders.lingering.push_back(std::make_unique<BlockingWire>(m_server->certificatePath(), m_port));
             ASSERT_TRUE(holders.lingering.back()->send(headOf("POST /refused", 1 << 20)));
             ASSERT_TRUE(holders.lingering.back()->receiveAll().startsWith("HTTP/1.1 403 "));
         }},
        {"connections that linger after their reply, sending the rest of their body at an honest pace",
         [this](Holders& holders) {
             holders.lingering.push_back(std::make_unique<BlockingWire>(m_server->certificatePath(), m_port));
             BlockingWire& wire = *holders.lingering.back();
             ASSERT_TRUE(wire.send(headOf("POST /refused", 64 << 20)));
             ASSERT_TRUE(wire.receiveAll().startsWith("HTTP/1.1 403 "));
             // 320 KiB a second, while the connection lasts.
             holders.senders.emplace_back([&wire](std::stop_token stop) {
                 const QByteArray piece(16 << 10, 'a');
                 while (!stop.stop_requested() && wire.sendPlain(piece))
                     std::this_thread::sleep_for(50ms);
             });
         }},
    };
    for (const auto& each : cases) {
        start(deadlines, {}, 2);
        Holders holders;
        for (int count = 0; count < 2; ++count)
            each.hold(holders);
        // Past the first second, in which none is closed.
        std::this_thread::sleep_for(1100ms);
        EXPECT_TRUE(isAnsweredWithin(1s)) << each.name;
        EXPECT_TRUE(isAnsweredWithin(1s)) << each.name << ", again";
    }

    // Those that give least go first: the body is older, and slow, but kept.
    start(deadlines, {}, 2);
    Holders holders;
    cases[2].hold(holders);
    std::this_thread::sleep_for(1100ms);
    cases[1].hold(holders);
    std::this_thread::sleep_for(1100ms);
    EXPECT_TRUE(isAnsweredWithin(1s));
    EXPECT_TRUE(holders.encrypted[1]->closes(1s)) << "The idle connection";
    EXPECT_FALSE(holders.encrypted[0]->closes(100ms)) << "The slow body";
}

TEST_F(TlsServerTest, WhenTheBoundIsFullAHandshakeThatTakesAStepEachSecondKeepsItsPlace)
{
    // A client that waits 0.7 s before each of its flights, whose handshake thus lasts past its first second, as one
    // held up by load would; beside it, from a moment later, a connection that never starts TLS.
    start({}, {}, 2);
    QByteArray farReply;
    std::thread far([this, &farReply] {
        BlockingWire wire(m_server->certificatePath(), m_port, 5s, 0, {.pause = 700ms});
        if (wire.send(headOf("POST /echo", 3) + "abc"))
            farReply = wire.receiveAll();
    });
    std::this_thread::sleep_for(100ms);
    QTcpSocket silent;
    silent.connectToHost("127.0.0.1", quint16(m_port));
    ASSERT_TRUE(silent.waitForConnected(1000));
    // Past the first second of both, within a second of the far client's hello.
    std::this_thread::sleep_for(1100ms);

    EXPECT_TRUE(isAnsweredWithin(2s));
    far.join();
    EXPECT_TRUE(farReply.startsWith("HTTP/1.1 200 ")) << "The far client, closed in its handshake";
}

TEST_F(TlsServerTest, WhenTheBoundIsFullOfRepliesASlowReaderMakesRoomAndAFastOneKeepsItsPlace)
{
    const QByteArray content = serveLargeFile();
    const struct {
        const char* name;
        qint64 rates[2];
    } cases[] = {
        {"two readers that take 16 KiB a second", {16 << 10, 16 << 10}},
        // Taking all of it in 8 s, so that its place would not free meanwhile.
        {"one of them beside one that takes 2 MiB a second", {16 << 10, 2 << 20}},
    };
    for (const auto& each : cases) {
        start({.stopping = 500ms}, {}, 2);
        QByteArray taken[2];
        std::vector<std::thread> readers;
        for (int index = 0; index < 2; ++index) {
            readers.emplace_back([&, index, wire = askForFile()] {
                // A slow reader stops by itself, as what its buffers hold would take it long after it is closed;
                // not before the new client has had its time, so that only a place made for it lets it in.
                const qint64 rate = each.rates[index];
                taken[index] = wire->receiveAll(rate, rate > kHonestPace ? 20s : 9s);
            });
        }
        // Past the first seconds of their replies. What filled the sockets' buffers at the start counts as taken
        // until the pace is reckoned over a window of its own, which a slow reply may take some 5 s to reach (1.0 to
        // 2.1 s past the first two here, with or without the sanitizers): hence the patience.
        std::this_thread::sleep_for(2s);
        EXPECT_TRUE(isAnsweredWithin(4s)) << each.name;
        for (std::thread& reader : readers)
            reader.join();
        if (each.rates[1] > kHonestPace) {
            EXPECT_TRUE(bodyOf(taken[1]) == content)
                << each.name << ": of the fast reader, " << bodyOf(taken[1]).size() << " bytes";
        }
    }
}

TEST_F(TlsServerTest, WhenTheBoundIsFullOfRepliesTakenAtAnHonestPaceTheNewClientWaits)
{
    // Taken at the honest pace, and a little above it: their bytes move in bursts as the clients' TCP windows open,
    // some 2 s apart, after a first that filled the buffers.
    serveLargeFile();
    for (const qint64 rate : {kHonestPace, kHonestPace * 5 / 4}) {
        start({}, {}, 2);
        qint64 taken[2] = {};
        std::vector<std::thread> readers;
        for (int index = 0; index < 2; ++index)
            readers.emplace_back([&, index, wire = askForFile()] { taken[index] = wire->receiveAll(rate, 8s).size(); });
        std::this_thread::sleep_for(1500ms);
        EXPECT_FALSE(isAnsweredWithin(5s)) << rate << " B/s";
        for (std::thread& reader : readers)
            reader.join();
        for (const qint64 each : taken)
            EXPECT_GE(each, rate * 8 - (16 << 10)) << rate << " B/s";
    }
}

TEST_F(TlsServerTest, ConnectionsThatChurnAtAFullBoundTakeNoPlaceOfAnHonestClient)
{
    start({}, {}, 4);
    // Eight plain connections at a time, each reset before a quarter second is out, as from a churning stranger.
    std::atomic<bool> isChurning = true;
    std::thread churner([this, &isChurning] {
        struct Held {
            int socket;
            steady_clock::time_point until;
        };
        std::vector<Held> held;
        const sockaddr_in address{
            .sin_family = AF_INET, .sin_port = htons(quint16(m_port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        while (isChurning) {
            while (held.size() < 8) {
                const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
                ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
                held.push_back(
                    {socket, steady_clock::now() + milliseconds(100 + QRandomGenerator::global()->bounded(140))});
            }
            std::this_thread::sleep_for(10ms);
            std::erase_if(held, [](const Held& each) {
                if (steady_clock::now() < each.until)
                    return false;
                const linger reset{.l_onoff = 1, .l_linger = 0};
                setsockopt(each.socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(each.socket);
                return true;
            });
        }
        for (const Held& each : held)
            ::close(each.socket);
    });
    // Until the churn fills the bound.
    std::this_thread::sleep_for(300ms);

    expectAModestUploadTaken();

    const auto late = connect();
    ASSERT_TRUE(late->isEncrypted(5s));
    std::this_thread::sleep_for(400ms);
    late->send(headOf("POST /echo", 3) + "abc");
    EXPECT_EQ(late->status(5s), 200) << "A head sent 0.4 s after the handshake";

    isChurning = false;
    churner.join();
}

TEST_F(TlsServerTest, ABodyThatArrivesSlowerThanTheLeastRateIsAnswered408OnceItsGraceHasPassed)
{
    // Each piece comes well within the time between reads, but 4 KiB every 0.1 s falls behind 64 KiB a second by
    // half a second after some 1.3 s.
    start({.body = 1s, .bodyRate = 64 << 10, .bodyGrace = 500ms});
    const struct {
        qsizetype piece;
        int status;
    } cases[] = {{4 << 10, 408}, {128 << 10, 200}};
    for (const auto& [piece, expected] : cases) {
        const qint64 length = 1 << 20;
        const auto wire = connect();
        ASSERT_TRUE(wire->isEncrypted(5s));
        const auto begun = steady_clock::now();
        wire->send(headOf("POST /echo", length));
        std::optional<int> status;
        for (qint64 sent = 0; !status && steady_clock::now() - begun < 4s; sent += piece) {
            if (sent < length)
                wire->send(QByteArray(std::min<qint64>(piece, length - sent), 'a'));
            status = wire->status(100ms);
        }
        EXPECT_EQ(status, expected) << piece;
        if (expected == 408) {
            EXPECT_GT(steady_clock::now() - begun, 1s) << "Cut off within its grace";
            EXPECT_LT(steady_clock::now() - begun, 2500ms);
        }
    }
}

TEST_F(TlsServerTest, ABodyAtAModestPaceIsTakenWholeHoweverLongItTakes)
{
    // Much longer than the grace, at the least rate that a body is held to.
    start({.bodyGrace = 300ms});
    expectAModestUploadTaken();
}

TEST_F(TlsServerTest, ABodyRefusedForItsPaceIsAnswered408ThatAClientStillSendingItReads)
{
    // Refused some 0.6 s in, at half the least rate; the client sends the rest at that pace, which takes some 2.4 s,
    // much longer than the silence allowed between reads, and reads nothing until it has sent it all.
    start({.bodyRate = 64 << 10, .bodyGrace = 300ms, .lingerSilence = 500ms, .linger = 4s});
    const qint64 length = 96 << 10;
    BlockingWire wire(m_server->certificatePath(), m_port);
    ASSERT_TRUE(wire.send(headOf("POST /echo", length)));
    const QByteArray piece(4 << 10, 'a');
    for (qint64 sent = 0; sent < length; sent += piece.size()) {
        ASSERT_TRUE(wire.send(piece)) << "Cut off after " << sent << " bytes";
        std::this_thread::sleep_for(125ms);
    }
    EXPECT_TRUE(wire.receiveAll().startsWith("HTTP/1.1 408 "));
}

TEST_F(TlsServerTest, TheRefusalOfAHeadThatCannotBeReadIsNotCutToMakeRoom)
{
    // Its writing is held until a new client waits at the full bound, and for some rounds of the room-making after.
    std::atomic<bool> isReplying = false;
    std::atomic<bool> isWaiting = false;
    start({},
          {.replying =
               [&] {
                   isReplying = true;
                   while (!isWaiting)
                       std::this_thread::sleep_for(5ms);
                   std::this_thread::sleep_for(300ms);
               }},
          1);
    BlockingWire wire(m_server->certificatePath(), m_port);
    ASSERT_TRUE(wire.isOpen());
    // Past the first second of its head, in which none is closed.
    std::this_thread::sleep_for(1100ms);
    std::optional<bool> isSent;
    std::thread client([&] {
        // A field with no colon, and then more, which a client that sends all before it reads still sends.
        bool isOpen = wire.send("GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nNo colon\r\n\r\n");
        for (int count = 0; isOpen && count < 64; ++count) {
            isOpen = wire.send(QByteArray(64 << 10, 'a'));
            std::this_thread::sleep_for(20ms);
        }
        isSent = isOpen;
    });
    while (!isReplying)
        std::this_thread::sleep_for(5ms);
    QTcpSocket waiting;
    waiting.connectToHost("127.0.0.1", quint16(m_port));
    EXPECT_TRUE(waiting.waitForConnected(1000));
    isWaiting = true;
    client.join();
    EXPECT_EQ(isSent, true) << "Cut off as it sent";
    EXPECT_TRUE(wire.receiveAll().startsWith("HTTP/1.1 400 "));
}

TEST_F(TlsServerTest, ALeastRateOfBodiesOfNoBytesIsRefusedWhereTheDeadlinesAreSet)
{
    QDir().mkpath(homePath("server"));
    for (const qint64 rate : {0, -1})
        EXPECT_THROW(TlsServer(homePath("server"), {.bodyRate = rate}), std::invalid_argument) << rate;
}

TEST_F(TlsServerTest, AConnectionWhoseWorkFailsToStartOrInItsHandshakeGivesItsPlaceBack)
{
    const struct {
        const char* name;
        std::function<void()> TlsServer::Probes::*probe;
    } cases[] = {{"its work cannot start", &TlsServer::Probes::starting},
                 {"its handshake's handler fails", &TlsServer::Probes::handshakeEnded}};
    for (const auto& each : cases) {
        keepLogged("bad_alloc");
        std::atomic<int> calls = 0;
        TlsServer::Probes probes;
        probes.*each.probe = [&calls] {
            if (calls++ == 0)
                throw std::bad_alloc();
        };
        start({}, probes, 1);
        EXPECT_EQ(statusOf(headOf("POST /echo", 0)), std::nullopt) << each.name;
        EXPECT_EQ(statusOf(headOf("POST /echo", 0)), 200) << each.name << ": the next client";
        const auto begun = steady_clock::now();
        m_server.reset();
        EXPECT_LT(steady_clock::now() - begun, 1s) << each.name << ": stopping";
        EXPECT_EQ(loggedLines().size(), 1) << each.name << ": " << loggedLines().join('\n').toStdString();
    }
}

TEST_F(TlsServerTest, ReachingTheBoundAndFailingToAcceptAreLoggedWithoutAFlood)
{
    keepLogged("connections");
    start({}, {}, 2);
    for (int round = 1; round <= 2; ++round) {
        std::vector<std::unique_ptr<Wire>> idle;
        for (int count = 0; count < 3; ++count) {
            idle.push_back(connect());
            idle.back()->isEncrypted(1s);
        }
        EXPECT_EQ(loggedLines().size(), round)
            << "Reached in round " << round << ": " << loggedLines().join('\n').toStdString();
        idle.clear();
        // Until they have ended, and so fallen below half the bound.
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_THAT(loggedLines().value(0).toStdString(), testing::HasSubstr("Holding 2 connections"));

    // Out of descriptors: the service's accept fails each time it tries until the limit is raised again.
    keepLogged("accepted");
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    ::close(lowestFree);
    rlimit lowered = limit;
    lowered.rlim_cur = rlim_t(lowestFree + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(quint16(m_port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    const bool isConnected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    ::close(client);
    ASSERT_TRUE(isConnected);
    EXPECT_EQ(loggedLines().size(), 1) << loggedLines().join('\n').toStdString();
    EXPECT_THAT(loggedLines().value(0).toStdString(), testing::HasSubstr("Too many open files"));
    EXPECT_EQ(statusOf(headOf("POST /echo", 0)), 200) << "Once descriptors are free again";
}

TEST_F(TlsServerTest, TheResponderSeesTheHeadAsItCameWhateverItsLengthAndTheBodysTrailers)
{
    start();
    const QByteArray pad(30'000, 'p');
    const QByteArray head = "POST /head HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Mark: head\r\nX-Pad: " + pad + "\r\n";
    const QByteArray body(100'000, 'a');
    const struct {
        const char* name;
        QByteArray request;
    } cases[] = {
        {"a long head and a body", head + "Content-Length: 100000\r\n\r\n" + body},
        {"a chunked body whose trailer names a field of the head", head + "Transfer-Encoding: chunked\r\n\r\n" +
                                                                       QByteArray::number(body.size(), 16) + "\r\n" +
                                                                       body + "\r\n0\r\nX-Mark: trailer\r\n\r\n"},
    };
    for (const auto& each : cases) {
        const auto wire = connect();
        ASSERT_TRUE(wire->isEncrypted(5s));
        wire->send(each.request);
        EXPECT_EQ(wire->status(5s), 200) << each.name;
        EXPECT_EQ(wire->body(), "head 30000 100000") << each.name;
    }
    EXPECT_EQ(statusOf(headOf("POST /head", 0, "X-Pad: " + QByteArray(40'000, 'p') + "\r\n")), 400)
        << "A head longer than is taken";

    // The whole head counts, its request line and fields, however long the line and whether it comes first.
    for (const qsizetype target : {100, 16'000}) {
        const QByteArray line = "POST /head?" + QByteArray(target, 'q');
        const QByteArray shortest = headOf(line, 0, "X-Pad: \r\n");
        for (const qsizetype length : {qsizetype(32 << 10), qsizetype((32 << 10) + 1)}) {
            const QByteArray head = headOf(line, 0, "X-Pad: " + QByteArray(length - shortest.size(), 'p') + "\r\n");
            for (const bool isLineFirst : {false, true}) {
                const auto wire = connect();
                ASSERT_TRUE(wire->isEncrypted(5s));
                const qsizetype cut = isLineFirst ? head.indexOf("\r\n") + 2 : length;
                wire->send(head.first(cut));
                if (cut < length)
                    wire->send(head.sliced(cut));
                EXPECT_EQ(wire->status(5s), length > (32 << 10) ? 400 : 200)
                    << "A target of " << target << ", a head of " << length << (isLineFirst ? ", its line first" : "");
            }
        }
    }

    // Each field costs the server far more than its bytes while the head is kept: of a field with no value, some 80.
    const auto fields = [](int count) {
        QByteArray lines;
        for (int index = 0; index < count; ++index)
            lines += "X-" + QByteArray::number(index) + ":\r\n";
        return lines;
    };
    EXPECT_EQ(statusOf(headOf("POST /head", 0, fields(98))), 200) << "A hundred fields, with Host and Content-Length";
    EXPECT_EQ(statusOf(headOf("POST /head", 0, fields(99))), 431) << "A field more";
    EXPECT_EQ(statusOf(headOf("POST /head", 0, fields(3500))), 431) << "As many as the longest head holds";
}

TEST_F(TlsServerTest, AChunksLineOrTheTrailerLongerThanIsTakenIsAnswered400AtOnce)
{
    start();
    const QByteArray head = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray endless(256 << 10, 'a');
    const QByteArray longestLine = "1;" + QByteArray(4094, 'e');
    const struct {
        const char* name;
        QByteArray body;
        int status;
        /// Where the body is cut into two records, which the server reads apart.
        qsizetype cut = 0;
    } cases[] = {
        {"a chunk's line that never ends", "1;" + endless, 400},
        {"a chunk's line past 4 KiB", "1;" + QByteArray(4095, 'e') + "\r\na\r\n0\r\n\r\n", 400},
        {"a trailer that never ends", "1\r\na\r\n0\r\nX-Endless: " + endless, 400},
        {"a trailer past 32 KiB", "0\r\nX-Long: " + QByteArray(33 << 10, 't') + "\r\n\r\n", 400},
        // Each at its most: the line's size and extensions, and the trailer's fields with their line ends.
        {"a chunk's line of 4 KiB, then a trailer of 32",
         longestLine + "\r\na\r\n0\r\nX-Long: " + QByteArray((32 << 10) - 12, 't') + "\r\n\r\n", 200},
        {"a chunk's line of 4 KiB whose line end is cut", longestLine + "\r\na\r\n0\r\n\r\n", 200, 4097},
        {"a trailer of 32 KiB whose last line end is cut",
         "0\r\nX-Long: " + QByteArray((32 << 10) - 12, 't') + "\r\n\r\n", 200, (32 << 10) + 2},
    };
    for (const auto& each : cases) {
        const auto wire = connect();
        ASSERT_TRUE(wire->isEncrypted(5s));
        const qsizetype cut = each.cut > 0 ? each.cut : each.body.size();
        wire->send(head + each.body.first(cut));
        if (cut < each.body.size())
            wire->send(each.body.sliced(cut));
        EXPECT_EQ(wire->status(1s), each.status) << each.name;
    }
}

TEST_F(TlsServerTest, TheFileOfABodyThatWasLetGoHoldsAPlaceUntilItIsClosed)
{
    // Its closing is held, as by a disk that is slow to discard its blocks.
    std::promise<void> release;
    LocalService::fileClosings().add({{}, 0, [held = release.get_future().share()] { held.wait(); }});
    start({}, {}, 1);
    {
        // More than is kept in memory, so that it goes to a file; then the client goes, and the file waits.
        BlockingWire wire(m_server->certificatePath(), m_port);
        ASSERT_TRUE(wire.send(headOf("POST /echo", 2 << 20) + QByteArray(3 << 19, 'a')));
        std::this_thread::sleep_for(200ms);
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(isAnsweredWithin(500ms)) << "Taken while the file held the place's descriptors";
    release.set_value();
    EXPECT_TRUE(isAnsweredWithin(2s));
}
