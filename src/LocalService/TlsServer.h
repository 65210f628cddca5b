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

    /// Runs on the server's threads. No reply breaks the connection off.
    using Responder = std::function<std::optional<Reply>(Request)>;

    /// Keeps its certificate and key in `folder`, and makes them if they are not there.
    explicit TlsServer(const QString& folder);
    ~TlsServer();

    QString certificatePath() const { return m_certificatePath; }
    /// Takes the port, or any free one for 0. None when it is in use.
    std::optional<int> bind(int port);
    void start(const Responder& responder);
    /// Waits for the requests that are being answered.
    void stop();

private:
    QString m_certificatePath;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_listener;
};

} // namespace LocalService
