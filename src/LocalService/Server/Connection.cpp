#include "LocalService/Server/Connection.h"

#include "LocalService/MemoryReserve.h"
#include "LocalService/Server/HttpRules.h"
#include "Platform/Core/Clock.h"

#include <array>
#include <limits>

namespace LocalService::Server {

namespace {

/// What a lingering close reads and drops at most: the route's largest body, so that a client refused from its head
/// may send all that the route would have taken, within these; and a few megabytes after a head that could not be
/// read, as from a client that sends all before it reads.
constexpr qint64 kLeastLingered = TlsServer::kReadBeforeRefusal;
constexpr qint64 kMostLingered = qint64(512) << 20;
constexpr qint64 kLingeredWithoutRoute = 16 << 20;
/// What it reads at a time: a TLS record's most.
constexpr size_t kDiscardSize = 16 << 10;
/// What a read of a body takes at most, as Beast's own does.
constexpr size_t kLargestRead = 64 << 10;

std::string_view textOf(const beast::flat_buffer& buffer)
{
    return {static_cast<const char*>(buffer.data().data()), buffer.size()};
}

/// HTTP has a server ignore empty lines before the request line, which the parser would take for a bad method.
asio::awaitable<boost::system::error_code> skipEmptyLines(Stream& stream, beast::flat_buffer& buffer)
{
    boost::system::error_code error;
    for (;;) {
        const std::string_view data = textOf(buffer);
        if (data.starts_with('\n')) {
            buffer.consume(1);
        } else if (data.starts_with("\r\n")) {
            buffer.consume(2);
        } else if (!data.empty() && data != "\r") {
            co_return error;
        } else {
            const size_t read = co_await stream.async_read_some(buffer.prepare(kDiscardSize), noting(error));
            if (error)
                co_return error;
            buffer.commit(read);
        }
    }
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

/// Where a connection's TLS keeps the connection, for its handshake's steps. (Asio keeps its own in the app data.)
int connectionIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

/// When a body's bytes so far would have come at `rate` since it began.
Steady::time_point paced(const Place& body, qint64 rate)
{
    return body.since +
           std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(double(body.moved) / rate));
}

/// The head of every reply, its status, type, Date, the route's own fields and the close after it, and its body.
template <typename Body>
http::response<Body> responseOf(const Reply& reply, typename Body::value_type body = {})
{
    http::response<Body> response;
    response.result(unsigned(reply.httpStatus));
    response.set(http::field::content_type, reply.contentType.toStdString());
    response.set(http::field::date, httpDate(Clock::now()));
    for (const auto& [name, value] : reply.headers.asKeyValueRange())
        response.set(name.toStdString(), value.toStdString());
    // One request a connection, so that no idle connection is kept for a client.
    response.keep_alive(false);
    response.body() = std::move(body);
    return response;
}

} // namespace

Connection::Connection(tcp::socket socket, asio::ssl::context& tls, Shared& shared)
    : m_shared(shared), m_stream(std::move(socket), tls), m_mostLingered(kLingeredWithoutRoute),
      m_bodyDeadline(m_stream.get_executor())
{
    SSL_set_ex_data(m_stream.native_handle(), connectionIndex(), this);
    SSL_set_info_callback(m_stream.native_handle(), &Connection::onTlsStep);
    SSL_set_msg_callback(m_stream.native_handle(), &Connection::onTlsMessage);
}

asio::awaitable<void> Connection::serve()
{
    bool isMemoryDenied = false;
    try {
        bool goesOn = co_await handshake();
        if (goesOn)
            goesOn = co_await readHead();
        if (goesOn)
            goesOn = co_await admit();
        if (goesOn)
            goesOn = co_await readBody();
        if (goesOn)
            co_await respond();
        if (m_reply)
            co_await answer(*m_reply);
    } catch (const std::bad_alloc&) {
        isMemoryDenied = true;
    } catch (const std::exception& failure) {
        qWarning("A connection failed: %s", failure.what());
    }
    // Its client hears why, where the handshake is done and nothing of a reply has gone out.
    const Stage stage = place().stage;
    if (!isMemoryDenied || stage == Stage::handshake || stage == Stage::reply || stage == Stage::linger)
        co_return;
    try {
        m_request.reset();
        m_body.reset();
        letGo();
        co_await answer(Reply::busy());
    } catch (const std::exception& failure) {
        qWarning("A connection failed: %s", failure.what());
    }
}

Place Connection::place() const
{
    const std::lock_guard lock(m_placeMutex);
    return m_place;
}

void Connection::close()
{
    lower().close();
}

asio::awaitable<bool> Connection::handshake()
{
    m_connected = Steady::now();
    lower().expires_after(m_shared.deadlines.handshake);
    boost::system::error_code error;
    co_await asyncHandshake(m_stream, m_shared.probes.handshakeEnded, noting(error));
    SSL_set_info_callback(m_stream.native_handle(), nullptr);
    SSL_set_msg_callback(m_stream.native_handle(), nullptr);
    enter(Stage::head);
    co_return !error;
}

asio::awaitable<bool> Connection::readHead()
{
    lower().expires_at(m_connected + m_shared.deadlines.head);
    Parser& parser = m_parser.emplace();
    parser.header_limit(kLargestHead);
    // The parser takes a chunk's line from the start of the buffer, which it consumes only after.
    m_onChunkLine = [this](uint64_t, beast::string_view, boost::system::error_code& error) {
        if (isChunkFramingTooLong(textOf(m_buffer)))
            error = http::error::bad_chunk;
    };
    parser.on_chunk_header(m_onChunkLine);
    // Each route's limit applies once its head is known. (Beast 1.74 compares a length with no limit as above it.)
    parser.body_limit(std::numeric_limits<uint64_t>::max());
    boost::system::error_code error = co_await skipEmptyLines(m_stream, m_buffer);
    size_t parsed = 0;
    while (!error && !parser.is_header_done())
        error = co_await readSome(parsed);
    // A long head leaves its buffer large for as long as the connection lasts.
    if (m_buffer.capacity() > kPieceSize)
        m_buffer.shrink_to_fit();
    if (error) {
        if (isMalformed(error))
            m_reply = Reply::failure(400, "The request's head could not be read", 400);
        co_return false;
    }
    m_isHead = parser.get().method() == http::verb::head;
    enter(Stage::answer);
    if (std::distance(parser.get().begin(), parser.get().end()) > kMostFields) {
        m_reply = Reply::failure(431, QString("A request's head has at most %1 fields").arg(kMostFields), 431);
        co_return false;
    }
    m_reply = framingFault(parser.get());
    co_return !m_reply;
}

asio::awaitable<bool> Connection::admit()
{
    boost::system::error_code error;
    const auto remote = lower().socket().remote_endpoint(error);
    m_address = error ? QString() : QString::fromStdString(remote.address().to_string());
    Parser& parser = *m_parser;
    m_head = std::move(parser.get().base());
    m_version = m_head.version();
    m_request.emplace(requestOf(m_head, m_address));
    const std::optional<qint64> length =
        parser.chunked() ? std::nullopt
                         : std::optional(qint64(std::min<uint64_t>(parser.content_length().value_or(0),
                                                                   std::numeric_limits<qint64>::max())));
    m_admission = co_await m_shared.answering([this, &length] {
        // Where memory is denied, a handler may fail in ways that it cannot tell from its input's: the request is
        // refused busy whatever its body, as where no route takes it.
        return MemoryReserve::restore()
                   ? m_shared.admit(*m_request, length)
                   : TlsServer::Admission{.refusal = Reply::busy(), .largestBody = std::numeric_limits<qint64>::max()};
    });
    m_mostLingered = std::clamp(m_admission.largestBody, kLeastLingered, kMostLingered);
    // HTTP/1.0 has no 100 (Continue), and its clients send their bodies unasked.
    const bool expectsContinue =
        m_version >= 11 && m_request->header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0;
    const std::optional<Reply> refusal =
        length > m_admission.largestBody ? Reply::tooLarge(m_admission.largestBody) : m_admission.refusal;
    if (refusal) {
        m_request.reset();
        if (length && *length <= TlsServer::kReadBeforeRefusal && !expectsContinue)
            co_await receiveBody([](QByteArrayView) { return true; });
        m_reply = refusal;
        co_return false;
    }

    if (expectsContinue && !parser.is_done()) {
        http::response<http::empty_body> goOn{http::status::continue_, m_version};
        if (co_await write(goOn))
            co_return false;
    }
    co_return true;
}

asio::awaitable<bool> Connection::readBody()
{
    m_parser->body_limit(uint64_t(m_admission.largestBody));
    m_body.emplace(m_request->header("Content-Type"), m_admission.takesForm, m_shared.spoolFolder,
                   TlsServer::kLargestKeptInMemory, m_shared.inFlight);
    m_request.reset();
    const boost::system::error_code error =
        co_await receiveBody([this](QByteArrayView piece) { return m_body->take(piece); });
    if (m_body->refusal())
        m_reply = m_body->refusal();
    else if (error == http::error::body_limit)
        m_reply = Reply::tooLarge(m_admission.largestBody);
    else if (error == beast::error::timeout)
        m_reply = Reply::failure(408, "The body did not arrive in time", 408);
    else if (isMalformed(error))
        m_reply = Reply::failure(400, "The body could not be read", 400);
    else if (!error) {
        m_reply = m_body->finish(m_request.emplace(requestOf(m_head, m_address)));
    } else
        co_return false;
    letGo();
    if (!m_reply)
        co_return true;
    m_body.reset();
    co_return false;
}

asio::awaitable<void> Connection::respond()
{
    if (m_shared.isStopping)
        co_return;
    m_isAnswering = true;
    m_reply = co_await m_shared.answering([this] {
        // Before a body is read back into memory that the reply would not use.
        if (!MemoryReserve::restore())
            return std::optional(Reply::busy());
        // Here, so that no more are read back at once than there are answering threads.
        const std::optional<Reply> unread = readSmallContentBack(*m_request, TlsServer::kLargestKeptInMemory);
        return unread ? unread : m_shared.respond(std::move(*m_request));
    });
    m_body.reset();
    if (!m_reply) {
        // A head that promises a body, then the close: a client takes a connection closed before any reply for one
        // it may send again.
        http::response<http::empty_body> promise{http::status::ok, m_version};
        promise.content_length(1);
        co_await write(promise);
    }
}

asio::awaitable<boost::system::error_code> Connection::receiveBody(HandedOnBody::value_type take)
{
    boost::system::error_code error;
    // The stream's own deadline would close the connection; this one leaves it open for the reply.
    lower().expires_never();
    Parser& parser = *m_parser;
    parser.get().body() = std::move(take);
    enter(Stage::body);
    watchBody();
    // A wait that has ended but not yet run then finds the body done, and lets the connection go.
    struct Disarm {
        Connection& connection;
        ~Disarm()
        {
            connection.enter(Stage::answer);
            boost::system::error_code ignored;
            connection.m_bodyDeadline.cancel(ignored);
        }
    } const disarm{*this};
    while (!parser.is_done()) {
        // While it waits for bytes, the buffer keeps the least room, 512 bytes, so that a body that comes slowly or
        // not at all costs its connection little; while bytes are there, in TLS's buffers or the socket's, a
        // record's room, so that one that comes fast is read a record at a time.
        SSL* const tls = m_stream.native_handle();
        boost::system::error_code ignored;
        if (m_buffer.size() == 0 && SSL_pending(tls) == 0 && BIO_ctrl_pending(SSL_get_rbio(tls)) == 0 &&
            lower().socket().available(ignored) == 0)
            m_buffer.shrink_to_fit();
        else
            m_buffer.reserve(kPieceSize);
        size_t read = 0;
        error = co_await readSome(read);
        if (m_shared.probes.pieceRead)
            m_shared.probes.pieceRead();
        if (error)
            co_return m_isLate ? make_error_code(beast::error::timeout) : error;
        move(qint64(read));
        // Its deadline's wait ran before this read was looked at, and ended; what came is looked at again.
        if (std::exchange(m_isLate, false))
            watchBody();
    }
    co_return error;
}

asio::awaitable<boost::system::error_code> Connection::readSome(size_t& parsed)
{
    Parser& parser = *m_parser;
    boost::system::error_code error;
    for (;;) {
        if (m_buffer.size() > 0) {
            // The parser bounds the fields apart from the request line before them; the bound is the whole head's,
            // so it is given no more of the head than that.
            const size_t room = parser.is_header_done() ? m_buffer.size() : kLargestHead - parsed;
            const size_t offered = std::min(m_buffer.size(), room);
            const size_t used = parser.put(asio::buffer(m_buffer.data().data(), offered), error);
            m_buffer.consume(used);
            parsed += used;
            if (error != http::error::need_more)
                co_return error;
            if (offered == room && !parser.is_header_done())
                co_return make_error_code(http::error::header_limit);
            error = {};
            if (parser.chunked() && isChunkFramingTooLong(textOf(m_buffer)))
                co_return make_error_code(http::error::bad_chunk);
        }
        const size_t read = co_await m_stream.async_read_some(
            m_buffer.prepare(beast::read_size(m_buffer, kLargestRead)), noting(error));
        m_buffer.commit(read);
        // The end of the stream ends the body where its framing says that it may end, as in Beast's read.
        if (error == asio::error::eof) {
            error = {};
            parser.put_eof(error);
        }
        if (error)
            co_return error;
    }
}

void Connection::watchBody()
{
    // What has come moves it, so the wait looks at it again when it ends.
    const auto due = [this] {
        const TlsServer::Deadlines& deadlines = m_shared.deadlines;
        const Place body = place();
        return std::min(body.lastMoved + deadlines.body, paced(body, deadlines.bodyRate) + deadlines.bodyGrace);
    };
    m_bodyDeadline.expires_at(due());
    m_bodyDeadline.async_wait([this, due, watched = shared_from_this()](const boost::system::error_code&) {
        if (place().stage != Stage::body)
            return;
        if (due() > Steady::now()) {
            // A failure here would leave the body without a deadline.
            try {
                watchBody();
            } catch (...) {
                lower().cancel();
                throw;
            }
            return;
        }
        m_isLate = true;
        lower().cancel();
    });
}

asio::awaitable<void> Connection::answer(const Reply& reply)
{
    letGo();
    enter(Stage::reply);
    if (m_shared.probes.replying)
        m_shared.probes.replying();
    // So that `stop` leaves it its time to be taken.
    m_isAnswering = true;
    boost::system::error_code error;
    if (m_isHead) {
        auto response = responseOf<http::empty_body>(reply);
        response.content_length(uint64_t(reply.file ? reply.file->size() : reply.body.size()));
        error = co_await write(response);
    } else if (reply.file) {
        auto response = responseOf<OpenFileBody>(reply, reply.file);
        response.prepare_payload();
        error = co_await write(response);
    } else {
        auto response =
            responseOf<http::span_body<const char>>(reply, {reply.body.constData(), size_t(reply.body.size())});
        response.prepare_payload();
        error = co_await write(response);
    }
    m_isAnswering = false;
    // A reply cut short, as by a file that shrank as it was sent, ends with the connection and no close of TLS's, so
    // that the client sees it cut.
    if (error || m_shared.isStopping)
        co_return;
    co_await linger();
}

template <typename Body>
asio::awaitable<boost::system::error_code> Connection::write(http::response<Body>& response)
{
    boost::system::error_code error;
    http::response_serializer<Body> serializer(response);
    while (!error && !serializer.is_done()) {
        lower().expires_after(m_shared.deadlines.reply);
        move(qint64(co_await http::async_write_some(m_stream, serializer, noting(error))));
    }
    co_return error;
}

asio::awaitable<void> Connection::linger()
{
    boost::system::error_code error;
    enter(Stage::linger);
    // Sends TLS's close without waiting for the client's, which comes only after all that it still sends.
    SSL_set_shutdown(m_stream.native_handle(), SSL_RECEIVED_SHUTDOWN);
    lower().expires_after(m_shared.deadlines.lingerSilence);
    co_await m_stream.async_shutdown(noting(error));
    if (!error)
        lower().socket().shutdown(tcp::socket::shutdown_send, error);
    // A client may send all its body before it reads a refusal; but however much it still owes, and at whatever pace,
    // it has the lingering's time in all, as with common servers, so that no stranger holds a place by sending.
    const auto end = Steady::now() + m_shared.deadlines.linger;
    // Below TLS, as none of it is wanted: it costs no decryption, and a buffer that does not grow.
    std::array<char, kDiscardSize> discard;
    qint64 dropped = 0;
    while (!error && dropped < m_mostLingered && !m_shared.isStopping) {
        lower().expires_at(std::min(end, Steady::now() + m_shared.deadlines.lingerSilence));
        const size_t read = co_await lower().async_read_some(asio::buffer(discard), noting(error));
        dropped += qint64(read);
        move(qint64(read));
    }
}

void Connection::letGo()
{
    m_head = {};
    m_buffer = {};
    m_parser.reset();
}

void Connection::enter(Stage next)
{
    const std::lock_guard lock(m_placeMutex);
    m_place = placeIn(next, Steady::now());
}

void Connection::move(qint64 bytes)
{
    const std::lock_guard lock(m_placeMutex);
    m_place = afterMove(m_place, Steady::now(), bytes);
}

void Connection::onTlsMessage(int isSent, int, int type, const void* message, size_t length, SSL* tls, void*)
{
    // A ServerHello's random is this where it asks the client for another hello.
    static constexpr std::array<unsigned char, 32> kHelloRetry = {
        0xCF, 0x21, 0xAD, 0x74, 0xE5, 0x9A, 0x61, 0x11, 0xBE, 0x1D, 0x8C, 0x02, 0x1E, 0x65, 0xB8, 0x91,
        0xC2, 0xA2, 0x11, 0x16, 0x7A, 0xBB, 0x8C, 0x5E, 0x07, 0x9E, 0x09, 0xE2, 0xC8, 0xA8, 0x33, 0x9C};
    // The message's header of 4 bytes, the version's 2, then the random.
    constexpr size_t kRandomAt = 6;
    const auto* const bytes = static_cast<const unsigned char*>(message);
    if (!isSent || type != SSL3_RT_HANDSHAKE || length < kRandomAt + kHelloRetry.size() ||
        bytes[0] != SSL3_MT_SERVER_HELLO || std::equal(kHelloRetry.begin(), kHelloRetry.end(), bytes + kRandomAt))
        return;
    static_cast<Connection*>(SSL_get_ex_data(tls, connectionIndex()))->m_stream.next_layer().watch().end();
}

void Connection::onTlsStep(const SSL* tls, int where, int)
{
    if (!(where & SSL_CB_LOOP))
        return;
    auto* const connection = static_cast<Connection*>(SSL_get_ex_data(tls, connectionIndex()));
    const std::lock_guard lock(connection->m_placeMutex);
    Place& place = connection->m_place;
    if (place.stage == Stage::handshake)
        place = afterMove(place, Steady::now(), 0);
}

} // namespace LocalService::Server
