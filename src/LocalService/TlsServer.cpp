#include "LocalService/TlsServer.h"

#include "LocalService/BodyReader.h"
#include "LocalService/OwnFiles.h"
#include "Platform/Core/Clock.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

// Boost 1.74's coroutines use std::exchange without including its header, and under clang it looks for them only in
// the experimental header, which GCC's library, as clang-tidy reads it, does not have.
#include <utility>
#if defined(__clang__) && defined(__cpp_impl_coroutine)
#define BOOST_ASIO_HAS_CO_AWAIT 1
#endif

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/pem.h>
#include <sys/resource.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

namespace LocalService {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Stream = beast::ssl_stream<beast::tcp_stream>;
using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// A body that the parser hands on as it parses it, to the function that its value holds: so its bytes are copied
/// once, from the connection's buffer to where they are kept, and a connection keeps no piece of its own.
struct HandedOnBody {
    /// Takes a piece; false when it takes no more.
    using value_type = std::function<bool(QByteArrayView)>;

    class reader {
    public:
        template <bool isRequest, typename Fields>
        reader(http::header<isRequest, Fields>&, value_type& take) : m_take(take)
        {
        }
        void init(const boost::optional<uint64_t>&, boost::system::error_code& error) { error = {}; }
        template <typename Buffers>
        size_t put(const Buffers& buffers, boost::system::error_code& error)
        {
            error = {};
            size_t taken = 0;
            for (const asio::const_buffer piece : beast::buffers_range_ref(buffers)) {
                if (!m_take ||
                    !m_take(QByteArrayView(static_cast<const char*>(piece.data()), qsizetype(piece.size())))) {
                    error = make_error_code(boost::system::errc::operation_canceled);
                    break;
                }
                taken += piece.size();
            }
            return taken;
        }
        void finish(boost::system::error_code& error) { error = {}; }

    private:
        value_type& m_take;
    };
};
using Parser = http::request_parser<HandedOnBody>;

/// They only move bytes and parse heads; TLS on loopback keeps one busy at a few gigabytes a second.
constexpr int kConnectionThreads = 2;
/// Handlers take turns under the service's lock, so more threads would only wait; these let a held or slow request
/// leave the others their turns.
constexpr int kAnsweringThreads = 24;
/// The whole head, request line and fields: what common web servers take by default. A connection keeps it while its
/// body arrives, so at the bound of connections this is some 100 MB.
constexpr uint32_t kLargestHead = 32 << 10;
/// A TLS record's worth: the room that a connection's buffer keeps for its body.
constexpr size_t kPieceSize = 16 << 10;
/// How long a connection may wait for its request or linger, or a body fall behind the least rate, before it may be
/// closed to make room for a new connection: less would close those whose bytes are on their way.
constexpr auto kPaceLeeway = 250ms;
/// How long the accepting waits for the place of a connection that it closed, or for one that it may close.
constexpr auto kRoomPause = 50ms;
/// Between two lines of a failure that recurs, such as a failed accept while the descriptors are out.
constexpr auto kLogInterval = 1min;
/// What a lingering close reads and drops at most: more than the largest body that a route takes (a picture of some
/// 245 MiB), so that a client refused from its head may send all of it.
constexpr qint64 kMostLingered = qint64(512) << 20;
/// What it reads at a time: a TLS record's most.
constexpr size_t kDiscardSize = 16 << 10;
/// After a failed accept, as when the descriptors run out; the connections that hold them end by their deadlines.
constexpr auto kAcceptPause = 50ms;
/// After an exception in accepting, as when memory runs out: long enough that a lasting fault is not logged in a flood.
constexpr auto kFailurePause = 1s;
/// Descriptors kept for all but the connections: the database and its journal, tasks' pictures, the person network,
/// the listening socket, and the threads' and Qt's own.
constexpr rlim_t kReservedDescriptors = 256;
constexpr std::chrono::seconds kCertificateLifetime = std::chrono::years(20);
constexpr std::chrono::seconds kClockTolerance = 24h;

template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

/// Logs a failure that may recur in a flood: the first, and then one line a `kLogInterval` at most, which says how
/// many went unsaid. From any thread.
class OccasionalLog {
public:
    explicit OccasionalLog(const char* what) : m_what(what) {}

    void log(const std::string& reason)
    {
        const std::lock_guard lock(m_mutex);
        const auto now = Steady::now();
        if (m_last && now - *m_last < kLogInterval) {
            ++m_unsaid;
            return;
        }
        if (m_unsaid > 0)
            qWarning("%s: %s (and %d more since the last such line)", m_what, reason.c_str(), m_unsaid);
        else
            qWarning("%s: %s", m_what, reason.c_str());
        m_last = now;
        m_unsaid = 0;
    }

private:
    const char* m_what;
    std::mutex m_mutex;
    std::optional<Steady::time_point> m_last;
    int m_unsaid = 0;
};

void writePem(const QString& path, const std::function<int(BIO*)>& encode)
{
    const Owned<BIO> buffer(BIO_new(BIO_s_mem()), BIO_free_all);
    char* data = nullptr;
    const long size = encode(buffer.get()) ? BIO_get_mem_data(buffer.get(), &data) : 0;
    if (size <= 0 || !writeOwnFile(path, QByteArray(data, size)))
        throw std::runtime_error("Cannot write " + path.toStdString());
}

/// Self-signed, and good for this machine alone.
void makeCertificate(const QString& certificatePath, const QString& keyPath)
{
    const Owned<EVP_PKEY> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const Owned<X509> owner(X509_new(), X509_free);
    X509* certificate = owner.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), QRandomGenerator::system()->generate64());
    X509_gmtime_adj(X509_getm_notBefore(certificate), -kClockTolerance.count());
    X509_gmtime_adj(X509_getm_notAfter(certificate), kCertificateLifetime.count());
    X509_set_pubkey(certificate, key.get());

    X509_NAME* name = X509_get_subject_name(certificate);
    const auto* commonName = reinterpret_cast<const unsigned char*>("Matte Craft local service");
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName, -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    const Owned<X509_EXTENSION> hosts(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"), X509_EXTENSION_free);
    X509_add_ext(certificate, hosts.get(), -1);
    X509_sign(certificate, key.get(), EVP_sha256());

    writePem(keyPath,
             [&](BIO* out) { return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    writePem(certificatePath, [&](BIO* out) { return PEM_write_bio_X509(out, certificate); });
}

QString textOf(beast::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string httpDate(const QDateTime& moment)
{
    return QLocale::c().toString(moment.toUTC(), kHttpDateFormat).toStdString();
}

/// The authority of an absolute target, such as "127.0.0.1:443" of "https://127.0.0.1:443/a?b", which it leaves as
/// "/a?b"; none for a target of the usual form.
std::optional<QByteArray> takeAuthority(QByteArray& target)
{
    const qsizetype scheme = target.indexOf("://");
    const QByteArray name = target.first(std::max<qsizetype>(scheme, 0)).toLower();
    if (name != "http" && name != "https")
        return std::nullopt;
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    while (end < target.size() && target[end] != '/' && target[end] != '?')
        ++end;
    const QByteArray authority = target.sliced(start, end - start);
    target = (end < target.size() && target[end] == '/' ? "" : "/") + target.sliced(end);
    return authority;
}

Request requestOf(const http::request_header<>& head, const QString& address)
{
    QByteArray target(head.target().data(), qsizetype(head.target().size()));
    const std::optional<QByteArray> authority = takeAuthority(target);
    const qsizetype question = target.indexOf('?');
    Request request{
        .method = textOf(head.method_string()),
        .path = QString::fromUtf8(QByteArray::fromPercentEncoding(question < 0 ? target : target.first(question))),
        .target = QString::fromUtf8(target),
        .address = address};
    const auto decoded = [](QByteArray text) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
    };
    for (const QByteArray& item : question < 0 ? QByteArrayList() : target.sliced(question + 1).split('&')) {
        const qsizetype equals = item.indexOf('=');
        if (!item.isEmpty())
            request.query[decoded(item.first(equals < 0 ? item.size() : equals))] =
                equals < 0 ? QString() : decoded(item.sliced(equals + 1));
    }
    for (const auto& field : head)
        request.headers[textOf(field.name_string()).toLower()] = textOf(field.value());
    // HTTP has the target's authority stand for Host then.
    if (authority)
        request.headers["host"] = QString::fromUtf8(*authority);
    return request;
}

/// A request that breaks HTTP's rules, such as a Content-Length that is no number, as opposed to one cut off.
bool isMalformed(const boost::system::error_code& error)
{
    return error.category() == make_error_code(http::error::bad_method).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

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

/// HTTP has a server ignore empty lines before the request line, which the parser would take for a bad method.
asio::awaitable<boost::system::error_code> skipEmptyLines(Stream& stream, beast::flat_buffer& buffer)
{
    boost::system::error_code error;
    for (;;) {
        const std::string_view data(static_cast<const char*>(buffer.data().data()), buffer.size());
        if (data.starts_with('\n')) {
            buffer.consume(1);
        } else if (data.starts_with("\r\n")) {
            buffer.consume(2);
        } else if (!data.empty() && data != "\r") {
            co_return error;
        } else {
            const size_t read = co_await stream.async_read_some(buffer.prepare(kDiscardSize),
                                                                asio::redirect_error(asio::use_awaitable, error));
            if (error)
                co_return error;
            buffer.commit(read);
        }
    }
}

/// What HTTP takes for a Host: nothing, or a name, an IPv4 address or an IP literal in brackets, and maybe a port.
bool isHost(beast::string_view value)
{
    static const QRegularExpression host(QRegularExpression::anchoredPattern(
        R"((\[[0-9A-Za-z:.]+\]|([-0-9A-Za-z._~!$&'()*+,;=]|%[0-9A-Fa-f]{2})*)(:[0-9]*)?)"));
    return host.match(textOf(value)).hasMatch();
}

/// A head that HTTP says is malformed (400), or one whose body comes in a coding that is not done here (501).
std::optional<Reply> framingFault(const Parser::value_type& head)
{
    const size_t hosts = head.count(http::field::host);
    if (hosts > 1 || (hosts == 0 && head.version() >= 11))
        return Reply::failure(400, "A request names its Host once", 400);
    if (hosts == 1 && !isHost(head[http::field::host]))
        return Reply::failure(400, "The request's Host is no host", 400);
    if (head.count(http::field::transfer_encoding) == 0)
        return std::nullopt;
    std::vector<beast::string_view> codings;
    for (auto [field, end] = head.equal_range(http::field::transfer_encoding); field != end; ++field) {
        for (const beast::string_view coding : http::token_list(field->value()))
            codings.push_back(coding);
    }
    const auto isChunked = [](beast::string_view coding) { return beast::iequals(coding, "chunked"); };
    // Only a single chunked at the end tells where the body ends, and HTTP/1.0 has no chunked.
    if (head.version() < 11 || codings.empty() || !isChunked(codings.back()) ||
        std::ranges::count_if(codings, isChunked) > 1)
        return Reply::failure(400, "The request's body is framed in a way that HTTP does not allow", 400);
    if (codings.size() > 1)
        return Reply::failure(501, "A body is taken in the chunked transfer coding alone", 501);
    return std::nullopt;
}

/// The server's side of the TLS handshake, with `probe` run in the handler that ends it.
template <typename Token>
auto asyncHandshake(Stream& stream, const std::function<void()>& probe, Token&& token)
{
    return asio::async_compose<Token, void(boost::system::error_code)>(
        [&stream, &probe, isStarted = false](auto& self, boost::system::error_code error = {}) mutable {
            if (!std::exchange(isStarted, true)) {
                stream.async_handshake(asio::ssl::stream_base::server, std::move(self));
                return;
            }
            if (probe)
                probe();
            self.complete(error);
        },
        token, stream);
}

struct Connection : std::enable_shared_from_this<Connection> {
    /// What it waits for, which the accepting thread reads to choose one to close when the bound is full.
    enum class Stage { request, answer, body, linger };

    Connection(tcp::socket socket, asio::ssl::context& tls)
        : stream(std::move(socket), tls), bodyDeadline(stream.get_executor())
    {
    }

    void enter(Stage next)
    {
        since = Steady::now().time_since_epoch().count();
        stage = next;
    }
    /// When the body's bytes so far would have come at `rate` since it began.
    Steady::time_point paced(qint64 rate) const
    {
        return Steady::time_point(Steady::duration(since)) +
               std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(double(received) / rate));
    }
    /// Whether it may be closed to make room, and if so how soon, by rank and then by how long it has waited for what
    /// it owes or been behind the least rate: first those that have waited for their request or lingered, then bodies
    /// behind, in both cases by more than the leeway, as those that have only just begun to wait are most likely
    /// being served that moment.
    std::optional<std::pair<int, Steady::duration>> closability(Steady::time_point now, qint64 rate) const
    {
        const auto rank = [](int rank, Steady::duration behind) {
            return behind > kPaceLeeway ? std::optional(std::pair(rank, behind)) : std::nullopt;
        };
        switch (stage.load()) {
        case Stage::request:
        case Stage::linger:
            return rank(1, now - Steady::time_point(Steady::duration(since)));
        case Stage::body:
            return rank(0, now - paced(rate));
        case Stage::answer:
            break;
        }
        return std::nullopt;
    }

    Stream stream;
    std::atomic<Stage> stage = Stage::request;
    /// Since when, in the steady clock's ticks: of the stage, and for a body, of its start.
    std::atomic<Steady::rep> since = Steady::now().time_since_epoch().count();
    /// Of the body, what has come so far.
    std::atomic<qint64> received = 0;
    /// When the body's last read ended. Used on its strand alone, as are those below.
    Steady::time_point lastRead;
    /// Cuts a body off when nothing of it comes for too long or it falls behind the least rate. A wait on it holds the
    /// connection, and looks again at what has come when it ends.
    asio::steady_timer bodyDeadline;
    /// Whether the body is cut off at its deadline.
    bool isLate = false;
    /// While its request is being answered and the reply written, which `stop` waits for.
    bool isAnswering = false;
    /// Whether the request is a HEAD, whose reply is its head alone.
    bool isHead = false;
};

/// A file's bytes as a reply's body, read where they lie, so that its descriptor's offset is no one's, and a TLS
/// record's worth at a time, as smaller pieces would cost a record and a write each.
struct OpenFileBody {
    using value_type = std::shared_ptr<const OpenFile>;

    static uint64_t size(const value_type& file) { return uint64_t(file->size()); }

    class writer {
    public:
        using const_buffers_type = asio::const_buffer;

        template <bool isRequest, typename Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& file) : m_file(*file)
        {
        }

        void init(boost::system::error_code& error) { error = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::system::error_code& error)
        {
            const qint64 left = m_file.size() - m_sent;
            error = {};
            if (left <= 0)
                return boost::none;
            const ssize_t size =
                ::pread(m_file.descriptor(), m_piece.get(), size_t(std::min<qint64>(left, kPieceSize)), m_sent);
            // A file cut short since it was opened can no longer fill the length that the head gave.
            if (size <= 0) {
                error = size == 0 ? make_error_code(http::error::short_read)
                                  : boost::system::error_code(errno, boost::system::system_category());
                return boost::none;
            }
            m_sent += size;
            return std::pair(asio::const_buffer(m_piece.get(), size_t(size)), m_sent < m_file.size());
        }

    private:
        const OpenFile& m_file;
        qint64 m_sent = 0;
        std::unique_ptr<char[]> m_piece = std::make_unique_for_overwrite<char[]>(kPieceSize);
    };
};

/// Writes `response` a piece at a time, allowing the client `patience` to take each, however long the whole takes.
template <typename Body>
asio::awaitable<boost::system::error_code> writeTaken(Stream& stream, http::response<Body>& response,
                                                      std::chrono::milliseconds patience)
{
    boost::system::error_code error;
    http::response_serializer<Body> serializer(response);
    while (!error && !serializer.is_done()) {
        beast::get_lowest_layer(stream).expires_after(patience);
        co_await http::async_write_some(stream, serializer, asio::redirect_error(asio::use_awaitable, error));
    }
    co_return error;
}

} // namespace

struct TlsServer::Core {
    explicit Core(Deadlines deadlines) : deadlines(deadlines) {}

    asio::awaitable<void> acceptAll();
    int held();
    /// Closes the connection that is needed least, for a client that waits beyond the bound; none while each is
    /// needed: being answered, or sending its body at the least rate.
    void makeRoom();
    /// Gives the connection's place back. It allocates nothing that may fail, as it also runs as its work is destroyed.
    void release(const std::shared_ptr<Connection>& connection) noexcept;
    asio::awaitable<void> serve(std::shared_ptr<Connection> connection);
    /// Reads the body into `take` until it refuses a piece, within the body's deadlines.
    asio::awaitable<boost::system::error_code> readBody(Connection& connection, beast::flat_buffer& buffer,
                                                        Parser& parser, HandedOnBody::value_type take);
    /// Waits for the body's deadline, as it moves with what arrives, and cuts the body off once it has passed.
    void watchBody(const std::shared_ptr<Connection>& connection);
    asio::awaitable<void> send(Connection& connection, const Reply& reply);
    /// Ends the connection after its reply as a client that is still sending can bear: TLS's close and TCP's, and then
    /// what the client still sends read and dropped until it closes, falls silent, or has sent too much or too long.
    /// (A connection closed on unread data is reset, and the client may lose the reply.)
    asio::awaitable<void> linger(Connection& connection);

    /// Runs `work` on the answering threads, and comes back to the connection's own. GCC 12 may destroy a temporary
    /// of a co_await expression twice, so `work` holds references alone, and so do the other temporaries there.
    template <typename Work>
    asio::awaitable<std::invoke_result_t<Work>> answering(Work work)
    {
        co_return co_await asio::co_spawn(
            *answerers,
            [work = std::move(work)]() mutable -> asio::awaitable<std::invoke_result_t<Work>> { co_return work(); },
            asio::use_awaitable);
    }

    const Deadlines deadlines;
    QString spoolFolder;
    MemoryBudget inFlight{kLargestInFlight};
    Admitter admit;
    Responder respond;
    Probes probes;

    asio::io_context io;
    asio::strand<asio::io_context::executor_type> acceptorStrand = asio::make_strand(io);
    tcp::acceptor acceptor{acceptorStrand};
    asio::steady_timer acceptPause{acceptorStrand};
    /// Woken when a connection ends, while the accepting waits for a place.
    asio::steady_timer placeFreed{acceptorStrand};
    int mostConnections = connectionsThatFit(kMostConnections);
    asio::ssl::context tls{asio::ssl::context::tls_server};
    std::unique_ptr<asio::thread_pool> answerers;
    std::vector<std::thread> threads;

    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::shared_ptr<Connection>> connections;
    std::atomic<bool> isStopping = false;
    OccasionalLog acceptFailures{"A connection could not be accepted"};
    OccasionalLog workFailures{"A connection's work failed"};
};

asio::awaitable<void> TlsServer::Core::acceptAll()
{
    // Logged when the bound is reached, and again only once the connections have fallen below half of it, so that
    // connections that take each other's places at the bound log nothing more.
    bool isBoundReached = false;
    while (acceptor.is_open()) {
        boost::system::error_code error;
        auto pause = 0ms;
        // Running detached, the loop would end for good on an exception, while the service seemed to run.
        try {
            const int count = held();
            if (count >= mostConnections) {
                if (!std::exchange(isBoundReached, true))
                    qWarning("Holding %d connections, the most at once: a new one takes the place of one that waits "
                             "for its request, lingers or sends its body too slowly, else waits until one ends",
                             mostConnections);
                // Beyond the bound a client waits in the listen queue until there is room for it.
                co_await acceptor.async_wait(tcp::acceptor::wait_read,
                                             asio::redirect_error(asio::use_awaitable, error));
                if (!error && held() >= mostConnections) {
                    makeRoom();
                    // Woken when a place frees; else it looks again, as a body may fall behind meanwhile.
                    placeFreed.expires_after(kRoomPause);
                    co_await placeFreed.async_wait(asio::redirect_error(asio::use_awaitable, error));
                }
                continue;
            }
            if (count * 2 < mostConnections)
                isBoundReached = false;
            tcp::socket socket =
                co_await acceptor.async_accept(asio::make_strand(io), asio::redirect_error(asio::use_awaitable, error));
            if (error) {
                if (acceptor.is_open())
                    acceptFailures.log(error.message());
                pause = kAcceptPause;
            } else {
                if (probes.accepted)
                    probes.accepted();
                socket.set_option(tcp::no_delay(true), error);
                auto connection = std::make_shared<Connection>(std::move(socket), tls);
                bool isTaken = false;
                {
                    const std::lock_guard lock(mutex);
                    isTaken = !isStopping && connections.insert(connection).second;
                }
                if (isTaken) {
                    // Until it has started, nothing else gives its place back.
                    try {
                        if (probes.starting)
                            probes.starting();
                        asio::co_spawn(connection->stream.get_executor(), serve(connection), asio::detached);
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
        if (pause > 0ms && acceptor.is_open()) {
            acceptPause.expires_after(pause);
            co_await acceptPause.async_wait(asio::redirect_error(asio::use_awaitable, error));
        }
    }
}

int TlsServer::Core::held()
{
    const std::lock_guard lock(mutex);
    return int(connections.size());
}

void TlsServer::Core::makeRoom()
{
    std::shared_ptr<Connection> chosen;
    {
        const std::lock_guard lock(mutex);
        const auto now = Steady::now();
        std::optional<std::pair<int, Steady::duration>> most;
        for (const std::shared_ptr<Connection>& connection : connections) {
            const auto closability = connection->closability(now, deadlines.bodyRate);
            if (closability && (!most || *closability > *most)) {
                most = closability;
                chosen = connection;
            }
        }
    }
    if (!chosen)
        return;
    // On its own strand, where it may have moved on meanwhile.
    asio::post(chosen->stream.get_executor(), [chosen, rate = deadlines.bodyRate] {
        if (chosen->closability(Steady::now(), rate))
            beast::get_lowest_layer(chosen->stream).close();
    });
}

void TlsServer::Core::release(const std::shared_ptr<Connection>& connection) noexcept
{
    const std::lock_guard lock(mutex);
    connections.erase(connection);
    changed.notify_all();
    // Else the accepting finds the place when it next looks.
    try {
        asio::post(acceptorStrand, [this] { placeFreed.cancel(); });
    } catch (const std::exception&) {
    }
}

asio::awaitable<void> TlsServer::Core::serve(std::shared_ptr<Connection> connection)
{
    struct Forget {
        Core& core;
        const std::shared_ptr<Connection>& connection;
        ~Forget() { core.release(connection); }
    } const forget{*this, connection};

    Stream& stream = connection->stream;
    beast::tcp_stream& lower = beast::get_lowest_layer(stream);
    const auto connected = std::chrono::steady_clock::now();
    boost::system::error_code error;
    const auto noting = [&error] { return asio::redirect_error(asio::use_awaitable, error); };
    try {
        lower.expires_after(deadlines.handshake);
        co_await asyncHandshake(stream, probes.handshakeEnded, noting());
        if (error)
            co_return;

        lower.expires_at(connected + deadlines.head);
        beast::flat_buffer buffer;
        Parser parser;
        parser.header_limit(kLargestHead);
        // Each route's limit applies once its head is known. (Beast 1.74 compares a length with no limit as above it.)
        parser.body_limit(std::numeric_limits<uint64_t>::max());
        error = co_await skipEmptyLines(stream, buffer);
        if (!error)
            co_await http::async_read_header(stream, buffer, parser, noting());
        // A long head leaves its buffer large for as long as the connection lasts.
        if (buffer.capacity() > kPieceSize)
            buffer.shrink_to_fit();
        if (error) {
            if (isMalformed(error)) {
                const Reply refusal = Reply::failure(400, "The request's head could not be read", 400);
                co_await send(*connection, refusal);
            }
            co_return;
        }
        connection->isHead = parser.get().method() == http::verb::head;
        connection->enter(Connection::Stage::answer);
        if (const std::optional<Reply> fault = framingFault(parser.get())) {
            co_await send(*connection, *fault);
            co_return;
        }

        const auto remote = lower.socket().remote_endpoint(error);
        const QString address = error ? QString() : QString::fromStdString(remote.address().to_string());
        // While the body arrives the head is kept as it came, out of the parser, whose trailers then go nowhere, and
        // its Request, with text twice the size, is made again after: a connection holds one copy of the head. It and
        // the buffer are given back before the reply, which a client may be slow to take.
        http::request_header<> head = std::move(parser.get().base());
        const unsigned version = head.version();
        const auto letGo = [&] {
            head = {};
            buffer = {};
        };
        std::optional<Request> request(std::in_place, requestOf(head, address));
        const std::optional<qint64> length =
            parser.chunked() ? std::nullopt
                             : std::optional(qint64(std::min<uint64_t>(parser.content_length().value_or(0),
                                                                       std::numeric_limits<qint64>::max())));
        const Admission admission = co_await answering([&] { return admit(*request, length); });
        // HTTP/1.0 has no 100 (Continue), and its clients send their bodies unasked.
        const bool expectsContinue =
            version >= 11 && request->header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0;
        const std::optional<Reply> refusal =
            length > admission.largestBody ? Reply::tooLarge(admission.largestBody) : admission.refusal;
        if (refusal) {
            request.reset();
            if (length && *length <= kReadBeforeRefusal && !expectsContinue)
                co_await readBody(*connection, buffer, parser, [](QByteArrayView) { return true; });
            letGo();
            co_await send(*connection, *refusal);
            co_return;
        }

        if (expectsContinue && !parser.is_done()) {
            http::response<http::empty_body> goOn{http::status::continue_, version};
            lower.expires_after(deadlines.reply);
            co_await http::async_write(stream, goOn, noting());
            if (error)
                co_return;
        }
        parser.body_limit(uint64_t(admission.largestBody));
        // Ended before the reply, which a client may be slow to take, so that the budget is not held for it.
        std::optional<BodyReader> body(std::in_place, request->header("Content-Type"), admission.takesForm, spoolFolder,
                                       kLargestKeptInMemory, inFlight);
        request.reset();
        error = co_await readBody(*connection, buffer, parser, [&](QByteArrayView piece) { return body->take(piece); });
        std::optional<Reply> unread;
        if (body->refusal())
            unread = body->refusal();
        else if (error == http::error::body_limit)
            unread = Reply::tooLarge(admission.largestBody);
        else if (error == beast::error::timeout)
            unread = Reply::failure(408, "The body did not arrive in time", 408);
        else if (isMalformed(error))
            unread = Reply::failure(400, "The body could not be read", 400);
        else if (!error)
            unread = body->finish(request.emplace(requestOf(head, address)));
        else
            co_return;
        letGo();
        if (unread) {
            body.reset();
            co_await send(*connection, *unread);
            co_return;
        }

        if (isStopping)
            co_return;
        connection->isAnswering = true;
        const std::optional<Reply> reply = co_await answering([&] {
            // Here, so that no more are read back at once than there are answering threads.
            const std::optional<Reply> unread = readSmallContentBack(*request, kLargestKeptInMemory);
            return unread ? unread : respond(std::move(*request));
        });
        body.reset();
        if (reply) {
            co_await send(*connection, *reply);
        } else {
            // A head that promises a body, then the close: a client takes a connection closed before any reply
            // for one it may send again.
            http::response<http::empty_body> promise{http::status::ok, version};
            promise.content_length(1);
            http::response_serializer<http::empty_body> serializer(promise);
            lower.expires_after(deadlines.reply);
            co_await http::async_write_header(stream, serializer, noting());
        }
    } catch (const std::exception& failure) {
        qWarning("A connection failed: %s", failure.what());
    }
}

asio::awaitable<boost::system::error_code> TlsServer::Core::readBody(Connection& connection, beast::flat_buffer& buffer,
                                                                     Parser& parser, HandedOnBody::value_type take)
{
    boost::system::error_code error;
    Stream& stream = connection.stream;
    // The stream's own deadline would close the connection; this one leaves it open for the reply.
    beast::get_lowest_layer(stream).expires_never();
    parser.get().body() = std::move(take);
    connection.lastRead = Steady::now();
    connection.enter(Connection::Stage::body);
    watchBody(connection.shared_from_this());
    // A wait that has ended but not yet run then finds the body done, and lets the connection go.
    struct Disarm {
        Connection& connection;
        ~Disarm()
        {
            connection.enter(Connection::Stage::answer);
            boost::system::error_code ignored;
            connection.bodyDeadline.cancel(ignored);
        }
    } const disarm{connection};
    while (!parser.is_done()) {
        // While it waits for bytes, the buffer keeps the least room, 512 bytes, so that a body that comes slowly or
        // not at all costs its connection little; while bytes are there, in TLS's buffers or the socket's, a
        // record's room, so that one that comes fast is read a record at a time.
        SSL* const tls = stream.native_handle();
        boost::system::error_code ignored;
        if (buffer.size() == 0 && SSL_pending(tls) == 0 && BIO_ctrl_pending(SSL_get_rbio(tls)) == 0 &&
            beast::get_lowest_layer(stream).socket().available(ignored) == 0)
            buffer.shrink_to_fit();
        else
            buffer.reserve(kPieceSize);
        const size_t read =
            co_await http::async_read_some(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
        if (probes.pieceRead)
            probes.pieceRead();
        if (error)
            co_return connection.isLate ? make_error_code(beast::error::timeout) : error;
        connection.received += qint64(read);
        connection.lastRead = Steady::now();
        // Its deadline's wait ran before this read was looked at, and ended; what came is looked at again.
        if (std::exchange(connection.isLate, false))
            watchBody(connection.shared_from_this());
    }
    co_return error;
}

void TlsServer::Core::watchBody(const std::shared_ptr<Connection>& connection)
{
    // What has come moves it, so the wait looks at it again when it ends.
    const auto due = [this](const Connection& watched) {
        return std::min(watched.lastRead + deadlines.body, watched.paced(deadlines.bodyRate) + deadlines.bodyGrace);
    };
    connection->bodyDeadline.expires_at(due(*connection));
    connection->bodyDeadline.async_wait([this, due, watched = connection](const boost::system::error_code&) {
        if (watched->stage != Connection::Stage::body)
            return;
        if (due(*watched) > Steady::now()) {
            // A failure here would leave the body without a deadline.
            try {
                watchBody(watched);
            } catch (...) {
                beast::get_lowest_layer(watched->stream).cancel();
                throw;
            }
            return;
        }
        watched->isLate = true;
        beast::get_lowest_layer(watched->stream).cancel();
    });
}

asio::awaitable<void> TlsServer::Core::send(Connection& connection, const Reply& reply)
{
    Stream& stream = connection.stream;
    // So that `stop` leaves it its time to be taken.
    connection.isAnswering = true;
    boost::system::error_code error;
    const auto fillHead = [&reply](auto& response) {
        response.result(unsigned(reply.httpStatus));
        response.set(http::field::content_type, reply.contentType.toStdString());
        response.set(http::field::date, httpDate(Clock::now()));
        for (const auto& [name, value] : reply.headers.asKeyValueRange())
            response.set(name.toStdString(), value.toStdString());
        // One request a connection, so that no idle connection is kept for a client.
        response.keep_alive(false);
    };
    if (connection.isHead) {
        http::response<http::empty_body> response;
        fillHead(response);
        response.content_length(uint64_t(reply.file ? reply.file->size() : reply.body.size()));
        error = co_await writeTaken(stream, response, deadlines.reply);
    } else if (reply.file) {
        http::response<OpenFileBody> response;
        fillHead(response);
        response.body() = reply.file;
        response.prepare_payload();
        error = co_await writeTaken(stream, response, deadlines.reply);
    } else {
        http::response<http::span_body<const char>> response;
        fillHead(response);
        response.body() = {reply.body.constData(), size_t(reply.body.size())};
        response.prepare_payload();
        error = co_await writeTaken(stream, response, deadlines.reply);
    }
    connection.isAnswering = false;
    // A reply cut short, as by a file that shrank as it was sent, ends with the connection and no close of TLS's, so
    // that the client sees it cut.
    if (error || isStopping)
        co_return;
    co_await linger(connection);
}

asio::awaitable<void> TlsServer::Core::linger(Connection& connection)
{
    Stream& stream = connection.stream;
    beast::tcp_stream& lower = beast::get_lowest_layer(stream);
    boost::system::error_code error;
    connection.enter(Connection::Stage::linger);
    // Sends TLS's close without waiting for the client's, which comes only after all that it still sends.
    SSL_set_shutdown(stream.native_handle(), SSL_RECEIVED_SHUTDOWN);
    lower.expires_after(deadlines.lingerSilence);
    co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, error));
    if (!error)
        lower.socket().shutdown(tcp::socket::shutdown_send, error);
    // Below TLS, as none of it is wanted: it costs no decryption, and a buffer that does not grow.
    std::array<char, kDiscardSize> discard;
    const auto end = std::chrono::steady_clock::now() + deadlines.linger;
    qint64 dropped = 0;
    while (!error && dropped < kMostLingered && !isStopping) {
        lower.expires_at(std::min(end, std::chrono::steady_clock::now() + deadlines.lingerSilence));
        dropped += qint64(
            co_await lower.async_read_some(asio::buffer(discard), asio::redirect_error(asio::use_awaitable, error)));
    }
}

TlsServer::TlsServer(const QString& folder) : TlsServer(folder, Deadlines()) {}

TlsServer::TlsServer(const QString& folder, Deadlines deadlines)
    : m_certificatePath(folder + "/certificate.pem"), m_core(std::make_unique<Core>(deadlines))
{
    const QString keyPath = folder + "/key.pem";
    if (!QFile::exists(m_certificatePath) || !QFile::exists(keyPath))
        makeCertificate(m_certificatePath, keyPath);
    try {
        // OpenSSL's buffers of some 34 KB a connection are taken only while a record is under way.
        SSL_CTX_set_mode(m_core->tls.native_handle(), SSL_MODE_RELEASE_BUFFERS);
        m_core->tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                                asio::ssl::context::no_tlsv1_1);
        m_core->tls.use_certificate_chain_file(QFile::encodeName(m_certificatePath).toStdString());
        m_core->tls.use_private_key_file(QFile::encodeName(keyPath).toStdString(), asio::ssl::context::pem);
    } catch (const boost::system::system_error&) {
        throw std::runtime_error("Cannot use " + m_certificatePath.toStdString() + "; remove it to get a new one");
    }

    // What a crash left half received.
    m_core->spoolFolder = folder + "/incoming";
    QDir(m_core->spoolFolder).removeRecursively();
    if (!makeOwnFolder(m_core->spoolFolder))
        throw std::runtime_error("Cannot make the folder " + m_core->spoolFolder.toStdString());
}

TlsServer::~TlsServer()
{
    stop();
}

void TlsServer::setProbes(Probes probes)
{
    m_core->probes = std::move(probes);
}

void TlsServer::setMostConnections(int most)
{
    m_core->mostConnections = most;
}

std::optional<int> TlsServer::bind(int port)
{
    tcp::acceptor& acceptor = m_core->acceptor;
    boost::system::error_code error;
    acceptor.close(error);
    const tcp::endpoint endpoint(asio::ip::make_address(kAddress), quint16(port));
    acceptor.open(endpoint.protocol(), error);
    // Lets a service that starts again take its port while the last one's connections linger; unlike
    // SO_REUSEPORT, it never lets two services share it.
    if (!error)
        acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        acceptor.close(error);
        return std::nullopt;
    }
    return acceptor.local_endpoint().port();
}

void TlsServer::start(const Admitter& admit, const Responder& respond)
{
    Core& core = *m_core;
    core.admit = admit;
    core.respond = respond;
    core.answerers = std::make_unique<asio::thread_pool>(kAnsweringThreads);
    asio::co_spawn(core.acceptorStrand, core.acceptAll(), asio::detached);
    for (int count = 0; count < kConnectionThreads; ++count) {
        core.threads.emplace_back([&core] {
            // A handler that throws, as when memory runs out, is destroyed with the connection's work that waits on
            // it, which ends that connection; the others go on.
            for (;;) {
                try {
                    core.io.run();
                    return;
                } catch (const std::exception& failure) {
                    core.workFailures.log(failure.what());
                }
            }
        });
    }
}

void TlsServer::stop()
{
    Core& core = *m_core;
    if (core.threads.empty())
        return;
    {
        std::unique_lock lock(core.mutex);
        core.isStopping = true;
        asio::post(core.acceptorStrand, [&core] {
            boost::system::error_code error;
            core.acceptor.close(error);
            core.acceptPause.cancel();
            core.placeFreed.cancel();
        });
        const auto close = [&core](bool isReplyCut) {
            for (const std::shared_ptr<Connection>& connection : core.connections) {
                asio::post(connection->stream.get_executor(), [connection, isReplyCut] {
                    if (isReplyCut || !connection->isAnswering)
                        beast::get_lowest_layer(connection->stream).close();
                });
            }
        };
        const auto isEmpty = [&core] { return core.connections.empty(); };
        close(false);
        // A client that takes nothing of its reply would else hold the service for the reply's deadline.
        if (!core.changed.wait_for(lock, core.deadlines.stopping, isEmpty)) {
            close(true);
            core.changed.wait(lock, isEmpty);
        }
    }
    // The threads end once nothing is left to run: stopping them sooner would leave the accepting coroutine and the
    // connections' last handlers to be destroyed with the io_context, after the members that they use.
    for (std::thread& thread : core.threads)
        thread.join();
    core.threads.clear();
    core.answerers->join();
}

} // namespace LocalService
