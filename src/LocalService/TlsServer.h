#pragma once

#include "LocalService/Messages.h"

#include <chrono>
#include <memory>

namespace LocalService {

namespace Server {
class Listener;
}

/// HTTPS on the loopback address. It throws `std::runtime_error` when it cannot be set up, and `std::invalid_argument`
/// for deadlines that cannot be kept.
///
/// Connections wait on a few threads of their own, so that a slow or idle client costs a socket and no thread; only a
/// request that has arrived whole is handed to the threads that answer.
///
/// It holds a bounded number of connections at once (`setMostConnections`), so that no number of clients exhausts its
/// memory or descriptors. When the bound is full and a new client connects, the connection that gives least is closed
/// to make room, as the new one may be honest. A connection is never closed while it is being answered, in the first
/// second of its stage (its handshake, head, body, reply or lingering close), while its bytes may be on their way, nor
/// while its body or reply moves 64 KiB a second or more. Of the others, a lingering close goes first, whatever its
/// pace, as nothing that it sends is kept; then the one of the least pace (one that waits for its handshake or head
/// moves nothing), and of those alike the one longest in its stage (see Server/Room.h). Where none may be closed, a new
/// client waits in the kernel's listen queue, in order, its handshake unanswered, until a connection ends or may be
/// closed: a stranger can hold a place only by moving bytes at an honest pace, within its route's limits and the
/// deadlines. Reaching the bound is logged, and again only once the connections have fallen below half of it.
class TlsServer {
public:
    static constexpr auto kAddress = "127.0.0.1";
    /// The most connections held at once where the descriptors allow more: at some 150 KiB each at worst, in any
    /// stage (TLS's buffers, and the largest handshake message, head, or TLS record's worth of the body), about
    /// 450 MB beside the budget of bodies in flight.
    static constexpr int kMostConnections = 3000;

    /// How long a client may take over each stage of its request before the connection is closed.
    struct Deadlines {
        /// From the connection to the end of the TLS handshake.
        std::chrono::milliseconds handshake = std::chrono::seconds(5);
        /// From the connection to the end of the request's head.
        std::chrono::milliseconds head = std::chrono::seconds(10);
        /// Between two reads of the body: a body of which nothing arrives for this long is answered 408.
        std::chrono::milliseconds body = std::chrono::seconds(10);
        /// The least rate, in bytes a second, of a body since it began: one that has come slower, by more than
        /// `bodyGrace`, is answered 408. It is a floor for a client that has all but stopped, far below any uplink's,
        /// so that an honest body is taken whole however long it takes; more than 0. (Whom to close when the
        /// connections run short is another matter: see the class.)
        qint64 bodyRate = 1 << 10;
        std::chrono::milliseconds bodyGrace = std::chrono::seconds(20);
        /// Between two writes of the reply that the client takes: one that reads slowly is served however long the
        /// whole takes, and one that takes nothing is cut off.
        std::chrono::milliseconds reply = std::chrono::seconds(20);
        /// After the reply, for what the client still sends to stop, which is read and dropped: a connection closed on
        /// unread data is reset, and a client that is still sending its body would lose the reply.
        std::chrono::milliseconds lingerSilence = std::chrono::seconds(5);
        /// The same in all, however much of a refused body the client still owes, as with common servers: a client
        /// that reads nothing until it has sent a body of minutes may lose its refusal. It drops no more than the
        /// route's largest body.
        std::chrono::milliseconds linger = std::chrono::seconds(30);
        /// Once `stop` is called, for the replies under way to be taken whole before they are cut off.
        std::chrono::milliseconds stopping = std::chrono::seconds(3);
    };

    /// What is made of a request from its head alone, before any of its body is read.
    struct Admission {
        /// Given in place of the route's reply.
        std::optional<Reply> refusal;
        /// A longer body is refused with 413, and not read.
        qint64 largestBody = 0;
        /// Whether a body typed as a multipart form is read into its parts; else it is kept as it was sent.
        bool takesForm = false;
    };

    /// A refused body no longer than this is read and dropped before the reply: a connection closed on unread data
    /// is reset, and the client could lose the reply.
    static constexpr qint64 kReadBeforeRefusal = 64 << 10;
    /// A longer body, or form's parts together, go to a file as they arrive, so that bodies in flight take little
    /// memory.
    static constexpr qint64 kLargestKeptInMemory = 1 << 20;
    /// What all bodies in flight keep in memory together, however many connections send them; past it they go to
    /// files too.
    static constexpr qint64 kLargestInFlight = 64 << 20;

    /// Runs on the answering threads, on the request's head: it has no body yet. `length` is what the head declares;
    /// none for a body sent in chunks, whose length is known only at its end.
    using Admitter = std::function<Admission(const Request& head, std::optional<qint64> length)>;
    /// Runs on the answering threads, on the whole request. No reply breaks the connection off.
    using Responder = std::function<std::optional<Reply>(Request)>;

    /// Keeps its certificate and key in `folder`, and makes them if they are not there. Large bodies are spooled
    /// below it, in "incoming".
    explicit TlsServer(const QString& folder);
    TlsServer(const QString& folder, Deadlines deadlines);
    ~TlsServer();

    /// Moments that the network brings about rarely, for tests to make happen. Set before `start`.
    struct Probes {
        /// On a connection's thread, each time some of a body has been read, before its deadline is looked at.
        std::function<void()> pieceRead;
        /// On the accepting thread, for each connection taken; what it throws is a failure to accept that one.
        std::function<void()> accepted;
        /// On the accepting thread, as a connection's work is started, once it holds its place; what it throws is a
        /// failure to start it, as when memory runs out for its frames.
        std::function<void()> starting;
        /// On a connection's thread, in the handler that ends its TLS handshake; what it throws escapes that handler,
        /// as memory that runs out there would.
        std::function<void()> handshakeEnded;
        /// On a connection's thread, as it begins to write its reply.
        std::function<void()> replying;
    };
    void setProbes(Probes probes);
    /// Before `start`. Else it is `kMostConnections`, or fewer where the descriptors would not suffice. To make room,
    /// the soft limit of descriptors is raised to the hard one; a few hundred are kept for the rest of the service,
    /// and each connection counts two: its socket, and a file that it may hold (a spooled body, or one being sent);
    /// the file of a body that it let go counts one until it is closed, which may wait for the disk.
    void setMostConnections(int most);

    QString certificatePath() const { return m_certificatePath; }
    /// Takes the port, or any free one for 0. None when it is in use.
    std::optional<int> bind(int port);
    void start(const Admitter& admit, const Responder& respond);
    /// Closes the connections that are still arriving, waits for the requests that are being answered, and leaves
    /// their replies the deadline `stopping` to be taken before it closes them too.
    void stop();

private:
    QString m_certificatePath;
    std::unique_ptr<Server::Listener> m_listener;
};

} // namespace LocalService
