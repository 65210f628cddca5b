#pragma once

#include "LocalService/Messages.h"

#include <memory>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace LocalService {

/// HTTPS on the loopback address. It throws `std::runtime_error` when it cannot be set up.
class TlsServer {
public:
    static constexpr auto kAddress = "127.0.0.1";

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

    /// Runs on the server's threads, on the request's head: it has no body yet. `length` is what the head declares;
    /// none for a body sent in chunks, whose length is known only at its end.
    using Admitter = std::function<Admission(const Request& head, std::optional<qint64> length)>;
    /// Runs on the server's threads, on the whole request. No reply breaks the connection off.
    using Responder = std::function<std::optional<Reply>(Request)>;

    /// Keeps its certificate and key in `folder`, and makes them if they are not there.
    explicit TlsServer(const QString& folder);
    ~TlsServer();

    QString certificatePath() const { return m_certificatePath; }
    /// Takes the port, or any free one for 0. None when it is in use.
    std::optional<int> bind(int port);
    void start(const Admitter& admit, const Responder& respond);
    /// Waits for the requests that are being answered.
    void stop();

private:
    QString m_certificatePath;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_listener;
};

} // namespace LocalService
