#pragma once

#include "LocalService/Server/Connection.h"
#include "LocalService/Server/OccasionalLog.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace LocalService::Server {

/// Takes connections on the listening socket and serves them, a bounded number at once, on threads of its own; when
/// the bound is full and a client waits, it makes room by closing the connection that is needed least.
class Listener {
public:
    explicit Listener(TlsServer::Deadlines deadlines);

    Shared& shared() { return m_shared; }
    asio::ssl::context& tls() { return m_tls; }
    void setMostConnections(int most) { m_mostConnections = most; }

    std::optional<int> bind(int port);
    void start(const TlsServer::Admitter& admit, const TlsServer::Responder& respond);
    void stop();

private:
    asio::awaitable<void> acceptAll();
    /// The connection's work, which gives its place back when it ends.
    asio::awaitable<void> serve(std::shared_ptr<Connection> connection);
    /// The places taken: the connections, and the files of bodies that they let go, two to a place, until those are
    /// closed.
    int held();
    /// Whether the bound is reached for the first time since the connections were below half of it.
    bool isBoundNewlyReached();
    /// Closes the connection that is needed least, for a client that waits beyond the bound; none while each is
    /// needed.
    void makeRoom();
    /// Gives the connection's place back. It allocates nothing that may fail, as it also runs as its work is destroyed.
    void release(const std::shared_ptr<Connection>& connection) noexcept;

    Shared m_shared;
    int m_mostConnections;
    asio::ssl::context m_tls{asio::ssl::context::tls_server};

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::shared_ptr<Connection>> m_connections;
    /// Logged when the bound is reached, and again only once the connections have fallen below half of it, so that
    /// connections that take each other's places at the bound log nothing more.
    bool m_isBoundReached = false;
    /// While the accepting's coroutine runs.
    std::atomic<bool> m_isAccepting = false;
    OccasionalLog m_acceptFailures{"A connection could not be accepted"};
    OccasionalLog m_workFailures{"A connection's work failed"};

    // After what its handlers use, so that those it destroys with it, as a connection's work gives its place back,
    // find it all still there.
    asio::io_context m_io;
    asio::strand<asio::io_context::executor_type> m_acceptorStrand = asio::make_strand(m_io);
    tcp::acceptor m_acceptor{m_acceptorStrand};
    asio::steady_timer m_acceptPause{m_acceptorStrand};
    /// Woken when a connection ends, while the accepting waits for a place.
    asio::steady_timer m_placeFreed{m_acceptorStrand};
    std::vector<std::thread> m_threads;
};

} // namespace LocalService::Server
