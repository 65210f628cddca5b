#pragma once

#include "LocalService/BodyReader.h"
#include "LocalService/Server/Asio.h"
#include "LocalService/Server/Bodies.h"
#include "LocalService/Server/Room.h"
#include "LocalService/Server/WatchedStream.h"
#include "LocalService/TlsServer.h"

#include <atomic>
#include <mutex>

namespace LocalService::Server {

/// What the connections share: the server's rules, the budget of bodies in flight, and the threads that answer.
struct Shared {
    explicit Shared(TlsServer::Deadlines deadlines) : deadlines(deadlines) {}

    /// Runs `work` on the answering threads, and comes back to the caller's own. GCC 12 may destroy a temporary of a
    /// co_await expression twice, so `work` holds references alone, and so do the other temporaries there.
    template <typename Work>
    asio::awaitable<std::invoke_result_t<Work>> answering(Work work)
    {
        co_return co_await asio::co_spawn(
            *answerers,
            [work = std::move(work)]() mutable -> asio::awaitable<std::invoke_result_t<Work>> { co_return work(); },
            asio::use_awaitable);
    }

    const TlsServer::Deadlines deadlines;
    TlsServer::Probes probes;
    QString spoolFolder;
    MemoryBudget inFlight{TlsServer::kLargestInFlight};
    TlsServer::Admitter admit;
    TlsServer::Responder respond;
    std::unique_ptr<asio::thread_pool> answerers;
    std::atomic<bool> isStopping = false;
};

/// One client's connection, which takes one request and answers it, each stage within its deadline: the TLS handshake,
/// the head, its admission, the body, the answer, and a close that the client can bear.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, asio::ssl::context& tls, Shared& shared);

    auto executor() { return m_stream.get_executor(); }
    /// From the handshake to the close; whoever starts it holds the connection until it ends.
    asio::awaitable<void> serve();
    /// What it waits for and has done so far, for the choice of whom to close; from any thread.
    Place place() const;
    /// On its strand: closes the socket, which ends whatever it waits for.
    void close();
    /// On its strand: while its request is being answered and its reply written, which stopping waits for.
    bool isAnswering() const { return m_isAnswering; }

private:
    using Parser = http::request_parser<HandedOnBody>;

    // The steps of `serve`. Each one either hands on to the next, or ends the request, with the reply owed in `m_reply`
    // where there is one.
    asio::awaitable<bool> handshake();
    asio::awaitable<bool> readHead();
    /// Asks the route whether it takes the request and how large a body, from the head alone.
    asio::awaitable<bool> admit();
    asio::awaitable<bool> readBody();
    /// Has the request answered; with no reply, it breaks the connection off.
    asio::awaitable<void> respond();

    /// Reads the body into `take` until it refuses a piece, within the body's deadlines.
    asio::awaitable<boost::system::error_code> receiveBody(HandedOnBody::value_type take);
    /// Reads until the parser takes a step, adding the bytes that it took to `parsed`, as Beast's read does; but a
    /// head longer than `kLargestHead` in all, counted from `parsed` on, is refused, as is a chunked body whose line or
    /// trailer outgrows its bound, where that would read into the buffer for as long as the client sends.
    asio::awaitable<boost::system::error_code> readSome(size_t& parsed);
    /// Waits for the body's deadline, as it moves with what arrives, and cuts the body off once it has passed.
    void watchBody();
    /// Writes the reply, then ends the connection as `linger` does.
    asio::awaitable<void> answer(const Reply& reply);
    /// Writes `response` a piece at a time, allowing the client the reply's deadline to take each, however long the
    /// whole takes.
    template <typename Body>
    asio::awaitable<boost::system::error_code> write(http::response<Body>& response);
    /// Ends the connection after its reply as a client that is still sending can bear: TLS's close and TCP's, and then
    /// what the client still sends read and dropped until it closes, falls silent, or has sent more than the route
    /// takes or for longer than the lingering's deadline. (A connection closed on unread data is reset, and the client
    /// may lose the reply.)
    asio::awaitable<void> linger();
    /// Gives back the head and the buffer, which a client that is slow to take its reply would else keep.
    void letGo();

    void enter(Stage next);
    /// Counts bytes moved in the stage.
    void move(qint64 bytes);
    /// As OpenSSL takes a step of the handshake, which counts as a move.
    static void onTlsStep(const SSL* tls, int where, int);
    /// As OpenSSL sends or takes a message of the handshake: the server's ServerHello ends the watch of the client's.
    static void onTlsMessage(int isSent, int, int type, const void* message, size_t length, SSL* tls, void*);
    beast::tcp_stream& lower() { return beast::get_lowest_layer(m_stream); }

    Shared& m_shared;
    Stream m_stream;
    Steady::time_point m_connected;
    mutable std::mutex m_placeMutex;
    Place m_place = placeIn(Stage::handshake, Steady::now());

    // Used on the connection's strand alone.
    beast::flat_buffer m_buffer;
    /// Refuses a chunk's line, or the last one's trailer, that came whole but longer than is taken. Before the parser,
    /// which holds it.
    std::function<void(uint64_t, beast::string_view, boost::system::error_code&)> m_onChunkLine;
    std::optional<Parser> m_parser;
    /// While the body arrives the head is kept as it came, out of the parser, whose trailers then go nowhere, and its
    /// Request, with text twice the size, is made again after: a connection holds one copy of the head.
    http::request_header<> m_head;
    unsigned m_version = 11;
    QString m_address;
    std::optional<Request> m_request;
    TlsServer::Admission m_admission;
    /// What a lingering close drops at most, by the route's largest body once it is known.
    qint64 m_mostLingered;
    /// Ended before the reply, which a client may be slow to take, so that the budget is not held for it.
    std::optional<BodyReader> m_body;
    std::optional<Reply> m_reply;
    /// Cuts a body off when nothing of it comes for too long or it falls behind the least rate. A wait on it holds the
    /// connection, and looks again at what has come when it ends.
    asio::steady_timer m_bodyDeadline;
    /// Whether the body is cut off at its deadline.
    bool m_isLate = false;
    bool m_isAnswering = false;
    /// Whether the request is a HEAD, whose reply is its head alone.
    bool m_isHead = false;
};

} // namespace LocalService::Server
