#pragma once

#include "LocalService/Messages.h"

#include <chrono>
#include <memory>

namespace LocalService {

/// HTTPS on the loopback address. It throws `std::runtime_error` when it cannot be set up.
///
/// Connections wait on a few threads of their own, so that a slow or idle client costs a socket and no thread; only a
/// request that has arrived whole is handed to the threads that answer.
class TlsServer {
public:
    static constexpr auto kAddress = "127.0.0.1";

    /// How long a client may take over each stage of its request before the connection is closed.
    struct Deadlines {
        /// From the connection to the end of the TLS handshake.
        std::chrono::milliseconds handshake = std::chrono::seconds(5);
        /// From the connection to the end of the request's head.
        std::chrono::milliseconds head = std::chrono::seconds(10);
        /// For each piece of the body: a body that stops arriving for this long is answered 408.
        std::chrono::milliseconds body = std::chrono::seconds(10);
        /// For the reply to be taken.
        std::chrono::milliseconds reply = std::chrono::seconds(60);
    };

    /// What is made of a request from its head alone, before any of its body is read.
    struct Admission {
        /// Given in place of the route's reply.
        std::optional<Reply> refusal;
        /// A longer body is refused with 413, and not read.
        qint64 largestBody = 0;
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

    QString certificatePath() const { return m_certificatePath; }
    /// Takes the port, or any free one for 0. None when it is in use.
    std::optional<int> bind(int port);
    void start(const Admitter& admit, const Responder& respond);
    /// Closes the connections that are still arriving, and waits for the requests that are being answered.
    void stop();

private:
    struct Core;

    QString m_certificatePath;
    std::unique_ptr<Core> m_core;
};

} // namespace LocalService
