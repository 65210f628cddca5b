#include "LocalService/Server/Listener.h"

#include "LocalService/MemoryReserve.h"

#include <netinet/tcp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace LocalService::Server {

namespace {

using namespace std::chrono_literals;

/// They only move bytes and parse heads; TLS on loopback keeps one busy at a few gigabytes a second.
constexpr int kConnectionThreads = 2;
/// Handlers run side by side, a password's hashing among them, and these are as many as run at once: enough that a
/// held or slow request leaves the others theirs.
constexpr int kAnsweringThreads = 24;
/// How long the accepting waits for the place of a connection that it closed, or for one that it may close.
constexpr auto kRoomPause = 50ms;
/// After a failed accept, as when the descriptors run out; the connections that hold them end by their deadlines.
constexpr auto kAcceptPause = 50ms;
/// After an exception in accepting, as when memory runs out: long enough that a lasting fault is not logged in a flood.
constexpr auto kFailurePause = 1s;
/// What a socket holds of a reply that it has not yet sent, at most: so that a reply is written as its client takes
/// it, and its pace shows, where the kernel would else take megabytes of it at once.
constexpr int kUnsent = int(kPieceSize);
/// Descriptors kept for all but the connections: the database and its journal, tasks' pictures, the person network,
/// the listening socket, and the threads' and Qt's own.
constexpr rlim_t kReservedDescriptors = 256;

/// Raises the soft limit of descriptors to the hard one, and returns the connections that it leaves room for: each
/// holds its socket and may hold one file, a spooled body or one being sent.
int connectionsThatFit(int most)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return most;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    const rlim_t room = limit.rlim_cur > kReservedDescriptors ? (limit.rlim_cur - kReservedDescriptors) / 2 : 1;
    return int(std::clamp<rlim_t>(room, 1, rlim_t(most)));
}

} // namespace

Listener::Listener(TlsServer::Deadlines deadlines)
    : m_shared(deadlines), m_mostConnections(connectionsThatFit(TlsServer::kMostConnections))
{
}

std::optional<int> Listener::bind(int port)
{
    boost::system::error_code error;
    m_acceptor.close(error);
    const tcp::endpoint endpoint(asio::ip::make_address(TlsServer::kAddress), quint16(port));
    m_acceptor.open(endpoint.protocol(), error);
    // Lets a service that starts again take its port while the last one's connections linger; unlike
    // SO_REUSEPORT, it never lets two services share it.
    if (!error)
        m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        m_acceptor.bind(endpoint, error);
    if (!error)
        m_acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        m_acceptor.close(error);
        return std::nullopt;
    }
    return m_acceptor.local_endpoint().port();
}

void Listener::start(const TlsServer::Admitter& admit, const TlsServer::Responder& respond)
{
    m_shared.admit = admit;
    m_shared.respond = respond;
    m_shared.answerers = std::make_unique<asio::thread_pool>(kAnsweringThreads);
    m_isAccepting = true;
    asio::co_spawn(m_acceptorStrand, acceptAll(), asio::detached);
    for (int count = 0; count < kConnectionThreads; ++count) {
        m_threads.emplace_back([this] {
            // A handler that throws, as when memory runs out, is destroyed with the connection's work that waits on
            // it, which ends that connection; the others go on. The accepting's own is destroyed with it, and
            // starts again.
            for (;;) {
                try {
                    m_io.run();
                    return;
                } catch (const std::exception& failure) {
                    m_workFailures.log(failure.what());
                }
                try {
                    if (!m_shared.isStopping && !m_isAccepting.exchange(true))
                        asio::co_spawn(m_acceptorStrand, acceptAll(), asio::detached);
                } catch (const std::exception&) {
                    m_isAccepting = false;
                }
            }
        });
    }
}

void Listener::stop()
{
    if (m_threads.empty())
        return;
    {
        std::unique_lock lock(m_mutex);
        m_shared.isStopping = true;
        asio::post(m_acceptorStrand, [this] {
            boost::system::error_code error;
            m_acceptor.close(error);
            m_acceptPause.cancel();
            m_placeFreed.cancel();
        });
        const auto close = [this](bool isReplyCut) {
            for (const std::shared_ptr<Connection>& connection : m_connections) {
                asio::post(connection->executor(), [connection, isReplyCut] {
                    if (isReplyCut || !connection->isAnswering())
                        connection->close();
                });
            }
        };
        const auto isEmpty = [this] { return m_connections.empty(); };
        close(false);
        // A client that takes nothing of its reply would else hold the service for the reply's deadline.
        if (!m_changed.wait_for(lock, m_shared.deadlines.stopping, isEmpty)) {
            close(true);
            m_changed.wait(lock, isEmpty);
        }
    }
    // The threads end once nothing is left to run: stopping them sooner would leave the accepting coroutine and the
    // connections' last handlers to be destroyed with the io_context, after the members that they use.
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
    m_shared.answerers->join();
}

asio::awaitable<void> Listener::acceptAll()
{
    // Also where a completion that failed destroys the coroutine.
    struct Ended {
        std::atomic<bool>& isAccepting;
        ~Ended() { isAccepting = false; }
    } const ended{m_isAccepting};
    while (m_acceptor.is_open()) {
        boost::system::error_code error;
        auto pause = 0ms;
        // Running detached, the loop would end for good on an exception, while the service seemed to run.
        try {
            // While memory is denied, clients wait in the listen queue, and those being served end in the room
            // kept for them. Once some of it is had again, a client is taken, to be answered busy until all is.
            if (!MemoryReserve::restore() && !MemoryReserve::isPartlyKept()) {
                m_acceptFailures.log("the system denies memory, and clients wait until it is there again");
                m_acceptPause.expires_after(kFailurePause);
                co_await m_acceptPause.async_wait(noting(error));
                continue;
            }
            if (held() >= m_mostConnections) {
                if (isBoundNewlyReached())
                    qWarning("Holding %d connections, the most at once: a new one takes the place of one that gives "
                             "least, past its first second, else waits until one ends",
                             m_mostConnections);
                // Beyond the bound a client waits in the listen queue until there is room for it.
                co_await m_acceptor.async_wait(tcp::acceptor::wait_read, noting(error));
                if (!error && held() >= m_mostConnections) {
                    makeRoom();
                    // Woken when a place frees; else it looks again, as a body may fall behind meanwhile.
                    m_placeFreed.expires_after(kRoomPause);
                    co_await m_placeFreed.async_wait(noting(error));
                }
                continue;
            }
            // With the acceptor's executor, which is copied without allocating as the accept completes: a failure
            // there would end the accepting. The connection's strand is made here instead.
            tcp::socket accepted = co_await m_acceptor.async_accept(noting(error));
            if (error) {
                if (m_acceptor.is_open())
                    m_acceptFailures.log(error.message());
                pause = kAcceptPause;
            } else {
                tcp::socket socket(asio::make_strand(m_io));
                const tcp protocol = accepted.local_endpoint().protocol();
                const tcp::socket::native_handle_type descriptor = accepted.release();
                try {
                    socket.assign(protocol, descriptor);
                } catch (...) {
                    ::close(descriptor);
                    throw;
                }
                if (m_shared.probes.accepted)
                    m_shared.probes.accepted();
                socket.set_option(tcp::no_delay(true), error);
                ::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_NOTSENT_LOWAT, &kUnsent, sizeof kUnsent);
                auto connection = std::make_shared<Connection>(std::move(socket), m_tls, m_shared);
                bool isTaken = false;
                {
                    const std::lock_guard lock(m_mutex);
                    isTaken = !m_shared.isStopping && m_connections.insert(connection).second;
                }
                if (isTaken) {
                    // Until it has started, nothing else gives its place back.
                    try {
                        if (m_shared.probes.starting)
                            m_shared.probes.starting();
                        asio::co_spawn(connection->executor(), serve(connection), asio::detached);
                    } catch (...) {
                        release(connection);
                        throw;
                    }
                }
            }
        } catch (const std::exception& failure) {
            qWarning("A connection could not be taken: %s", failure.what());
            pause = kFailurePause;
        }
        if (pause > 0ms && m_acceptor.is_open()) {
            m_acceptPause.expires_after(pause);
            co_await m_acceptPause.async_wait(noting(error));
        }
    }
}

asio::awaitable<void> Listener::serve(std::shared_ptr<Connection> connection)
{
    struct Forget {
        Listener& listener;
        const std::shared_ptr<Connection>& connection;
        ~Forget() { listener.release(connection); }
    } const forget{*this, connection};
    co_await connection->serve();
}

int Listener::held()
{
    // A connection counts two descriptors, and the file of a body that it let go still holds one until it is closed.
    const std::lock_guard lock(m_mutex);
    return int(m_connections.size()) + (filesWaitingToClose() + 1) / 2;
}

bool Listener::isBoundNewlyReached()
{
    const std::lock_guard lock(m_mutex);
    return !std::exchange(m_isBoundReached, true);
}

void Listener::makeRoom()
{
    std::shared_ptr<Connection> chosen;
    {
        const std::lock_guard lock(m_mutex);
        std::vector<const std::shared_ptr<Connection>*> held;
        std::vector<Place> places;
        held.reserve(m_connections.size());
        places.reserve(m_connections.size());
        for (const std::shared_ptr<Connection>& connection : m_connections) {
            held.push_back(&connection);
            places.push_back(connection->place());
        }
        if (const std::optional<size_t> index = leastNeeded(places, Steady::now()))
            chosen = *held[*index];
    }
    if (!chosen)
        return;
    // On its own strand, where it may have moved on meanwhile.
    asio::post(chosen->executor(), [chosen] {
        if (mayClose(chosen->place(), Steady::now()))
            chosen->close();
    });
}

void Listener::release(const std::shared_ptr<Connection>& connection) noexcept
{
    const std::lock_guard lock(m_mutex);
    m_connections.erase(connection);
    if (int(m_connections.size()) * 2 < m_mostConnections)
        m_isBoundReached = false;
    m_changed.notify_all();
    // Else the accepting finds the place when it next looks.
    try {
        asio::post(m_acceptorStrand, [this] { m_placeFreed.cancel(); });
    } catch (const std::exception&) {
    }
}

} // namespace LocalService::Server
