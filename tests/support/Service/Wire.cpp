/*
 * Speaks HTTP/1.1 over TLS to the service byte by byte, so that a test decides what is sent and
 * when. `Wire` gathers the reply in one buffer, and its readers wait only until their own part is
 * there, so they can be called repeatedly and in any order. `BlockingWire` drives OpenSSL on a
 * plain socket; once its open flag is false, sends fail at once and reads return nothing.
 * `sendBeforeReading` and `exchange` are whole conversations built on it.
 */
#include "support/Service/Wire.h"

#include <QJsonDocument>
#include <QSslConfiguration>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono;

Wire::Wire(const LocalService::Service& service, const QByteArray& head)
    : Wire(service.dataPath("certificate.pem"), QUrl(service.url()).port())
{
    // Without a handshake in five seconds the head is not sent, which shows only in what the
    // readers return later.
    if (isEncrypted(5s))
        send(head);
}

Wire::Wire(const QString& certificatePath, int port)
{
    QSslConfiguration configuration = m_socket.sslConfiguration();
    // Must be set before connecting, as the handshake checks the server's certificate against
    // these.
    configuration.setCaCertificates(QSslCertificate::fromPath(certificatePath));
    m_socket.setSslConfiguration(configuration);
    // Once 64 KiB wait unread, the socket takes no more, so a longer reply backs up towards the
    // server.
    m_socket.setReadBufferSize(64 << 10);
    m_socket.connectToHostEncrypted("127.0.0.1", quint16(port));
}

bool Wire::isEncrypted(milliseconds patience)
{
    // `waitForEncrypted` returns false on a connection that is already encrypted, so the state is
    // asked first.
    return m_socket.isEncrypted() || m_socket.waitForEncrypted(int(patience.count()));
}

bool Wire::send(const QByteArray& bytes)
{
    m_socket.write(bytes);
    // The five seconds apply to each wait, not to the whole: a long body may take longer as long
    // as some of it keeps going out.
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(5000))
            return false;
    }
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

std::optional<int> Wire::status(milliseconds patience)
{
    receive([this] { return m_received.contains("\r\n"); }, patience);
    if (!m_received.startsWith("HTTP/1.1 "))
        return std::nullopt;
    // In "HTTP/1.1 200 OK" the code starts at index 9, after the version and a space.
    return m_received.mid(9, 3).toInt();
}

QByteArray Wire::body(milliseconds patience)
{
    const auto bodyStart = [this] { return m_received.indexOf("\r\n\r\n"); };
    const auto declared = [this] { return valueOf("Content-Length").toLongLong(); };
    // With the blank line at 100 and a declared length of 20, this waits for 124 bytes. A head
    // without Content-Length counts as 0, so the body is then whatever came along with the head.
    receive([&] { return bodyStart() >= 0 && m_received.size() - bodyStart() - 4 >= declared(); }, patience);
    return bodyStart() < 0 ? QByteArray() : m_received.mid(bodyStart() + 4);
}

QByteArray Wire::header(const QByteArray& name, milliseconds patience)
{
    receive([this] { return m_received.contains("\r\n\r\n"); }, patience);
    return valueOf(name);
}

QByteArray Wire::valueOf(const QByteArray& name) const
{
    const QByteArray prefix = name.toLower() + ':';
    // Until the blank line has come, `left(-1)` is empty and nothing is found. The colon in the
    // prefix keeps a name from matching a longer one, and `trimmed` drops the carriage return. The
    // first of several equal headers wins.
    for (const QByteArray& line : m_received.left(m_received.indexOf("\r\n\r\n")).split('\n')) {
        if (line.toLower().startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

bool Wire::closes(milliseconds patience)
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    m_socket.waitForDisconnected(int(patience.count()));
    // The state decides, not the result of the wait.
    return m_socket.state() == QAbstractSocket::UnconnectedState;
}

void Wire::receive(const std::function<bool()>& isEnough, milliseconds patience)
{
    const auto end = steady_clock::now() + patience;
    // The condition is tested before any reading, so what is already in the buffer is answered
    // without waiting. All rounds share one deadline.
    while (!isEnough() && steady_clock::now() < end) {
        const auto left = duration_cast<milliseconds>(end - steady_clock::now());
        // Bytes that an earlier wait brought in would not end a new wait, so they are looked for
        // first.
        const bool isReady = m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(int(left.count()));
        m_received += m_socket.readAll();
        if (!isReady && m_socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
}

// Runs a handshake against memory instead of a socket: `SSL_connect` writes its hello into `out`,
// finds no answer to read and gives up, leaving the hello there to be copied.
QByteArray clientHello(const char* groups)
{
    SSL_CTX* const context = SSL_CTX_new(TLS_client_method());
    if (groups)
        SSL_CTX_set1_groups_list(context, groups);
    SSL* const tls = SSL_new(context);
    BIO* const out = BIO_new(BIO_s_mem());
    SSL_set_bio(tls, BIO_new(BIO_s_mem()), out);
    SSL_set_tlsext_host_name(tls, "127.0.0.1");
    SSL_connect(tls);
    QByteArray hello(int(BIO_ctrl_pending(out)), Qt::Uninitialized);
    BIO_read(out, hello.data(), int(hello.size()));
    // Frees both memory BIOs too, which `SSL_set_bio` handed over.
    SSL_free(tls);
    SSL_CTX_free(context);
    return hello;
}

BlockingWire::BlockingWire(const QString& certificatePath, int port, milliseconds patience, int receiveBuffer,
                           ClientHandshake handshake)
    : m_socket(::socket(AF_INET, SOCK_STREAM, 0)), m_context(SSL_CTX_new(TLS_client_method())), m_pause(handshake.pause)
{
    // The context must be complete before `SSL_new`, which copies its settings.
    if (handshake.groups)
        SSL_CTX_set1_groups_list(m_context, handshake.groups);
    if (handshake.newestVersion > 0)
        SSL_CTX_set_max_proto_version(m_context, handshake.newestVersion);
    // A write to a connection that the server has reset would end the test.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX_load_verify_locations(m_context, QFile::encodeName(certificatePath).constData(), nullptr);
    // A server with a certificate that does not verify fails the handshake, and the wire is then
    // not open.
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    m_tls = SSL_new(m_context);
    if (m_pause > 0ms) {
        // The callback is a plain function pointer that can capture nothing, so it finds the wire
        // through the app data.
        SSL_set_app_data(m_tls, this);
        // Before the hello, and once the server's flight has come, before the Finished that answers it.
        SSL_set_info_callback(m_tls, [](const SSL* tls, int where, int) {
            auto* const wire = static_cast<BlockingWire*>(SSL_get_app_data(tls));
            // The count limits a connection to two sleeps, whatever the handshake reports later.
            if (wire->m_pauses < 2 && (where == SSL_CB_HANDSHAKE_START ||
                                       ((where & SSL_CB_LOOP) && SSL_get_state(tls) == TLS_ST_CR_FINISHED))) {
                ++wire->m_pauses;
                std::this_thread::sleep_for(wire->m_pause);
            }
        });
    }
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(quint16(port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    // 1500 ms becomes 1 s and 500000 µs.
    timeval timeout{.tv_sec = patience.count() / 1000, .tv_usec = patience.count() % 1000 * 1000};
    // Set before connecting, so that the timeout covers the handshake's reads too and the buffer
    // size is known when TCP agrees on its window.
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (receiveBuffer > 0)
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    m_isOpen = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               SSL_set_fd(m_tls, m_socket) && SSL_connect(m_tls) == 1;
}

BlockingWire::~BlockingWire()
{
    // `SSL_set_fd` leaves the socket to its owner, so it is closed separately. No TLS closing
    // message is sent.
    SSL_free(m_tls);
    SSL_CTX_free(m_context);
    ::close(m_socket);
}

QByteArray BlockingWire::group() const
{
    const int group = SSL_get_negotiated_group(m_tls);
    return group == NID_undef ? QByteArray() : QByteArray(OBJ_nid2sn(group));
}

bool BlockingWire::send(QByteArrayView bytes)
{
    // On a blocking socket `SSL_write` succeeds only once all is written. One failure closes the
    // wire for good.
    m_isOpen = m_isOpen && SSL_write(m_tls, bytes.data(), int(bytes.size())) == int(bytes.size());
    return m_isOpen;
}

QByteArray BlockingWire::receiveAll(qint64 rate, milliseconds within)
{
    QByteArray received;
    char buffer[4096];
    const auto start = steady_clock::now();
    // Elapsed time is compared, because adding the default `within`, the largest value, to `start`
    // would overflow. It is checked between reads, so a read under way may still wait for the
    // socket's patience. Close, timeout and error all end the loop alike.
    for (int read = 0; m_isOpen && duration_cast<milliseconds>(steady_clock::now() - start) < within &&
                       (read = SSL_read(m_tls, buffer, sizeof buffer)) > 0;) {
        received.append(buffer, read);
        // At 65536 bytes a second, the first 4096 bytes hold the next read until 62.5 ms after the
        // start. Counting from the start keeps delays from adding up.
        if (rate > 0)
            std::this_thread::sleep_until(start + microseconds(received.size() * 1'000'000 / rate));
    }
    return received;
}

bool BlockingWire::sendPlain(QByteArrayView bytes)
{
    // Bypasses TLS. A reset connection gives -1 here, since the constructor ignores SIGPIPE.
    m_isOpen = m_isOpen && ::send(m_socket, bytes.data(), size_t(bytes.size()), 0) == ssize_t(bytes.size());
    return m_isOpen;
}

std::optional<QByteArray> sendBeforeReading(const QString& certificatePath, int port, const QByteArray& request,
                                            milliseconds pause, milliseconds patience)
{
    BlockingWire wire(certificatePath, port, patience);
    constexpr qsizetype kPiece = 1 << 20;
    // A request of 2.5 MiB goes as 1, 1 and 0.5 MiB, with a pause after the last piece too. A wire
    // that never opened fails at the first piece.
    for (qsizetype sent = 0; sent < request.size(); sent += kPiece) {
        if (!wire.send(QByteArrayView(request).sliced(sent, std::min(kPiece, request.size() - sent))))
            return std::nullopt;
        std::this_thread::sleep_for(pause);
    }
    return wire.receiveAll();
}

QByteArray headOf(const QByteArray& requestLine, qint64 length, const QByteArray& headers)
{
    // The last line break makes the blank line that ends the head, so `headers` must not bring its
    // own.
    return requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(length) + "\r\n" +
           headers + "\r\n";
}

QByteArray headOf(const Http::Request& request, qint64 length)
{
    QByteArray headers;
    for (const auto& [name, value] : request.headers)
        headers += name + ": " + value + "\r\n";
    return headOf(Http::methodName(request.method) + ' ' + request.url.path(QUrl::FullyEncoded).toUtf8(), length,
                  headers);
}

QJsonObject WireReply::json() const
{
    return QJsonDocument::fromJson(body).object();
}

int WireReply::status() const
{
    const QJsonObject envelope = json();
    // A body of {"status": 404} under HTTP 200 gives 404. A body that is no JSON object parses as
    // empty and gives the HTTP status.
    return envelope.contains("status") ? envelope["status"].toInt() : httpStatus;
}

QByteArray WireReply::header(const QByteArray& name) const
{
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Splits at the first colon, so a value may contain more of them.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

WireReply exchange(const LocalService::Service& service, Http::Request request, milliseconds patience)
{
    // Makes the server close after its reply, which ends `receiveAll` before the patience does.
    request.setHeader("Connection", "close");
    // Throws if the body holds another alternative, such as a form.
    const QByteArray body = std::get<QByteArray>(request.body);
    BlockingWire wire(service.dataPath("certificate.pem"), QUrl(service.url()).port(), patience);
    wire.send(headOf(request, body.size()) + body);
    const QByteArray reply = wire.receiveAll(0, patience);
    const qsizetype end = reply.indexOf("\r\n\r\n");
    // A reply cut off within its head counts as none, so its status is 0.
    if (!reply.startsWith("HTTP/1.1 ") || end < 0)
        return {};
    return {reply.mid(9, 3).toInt(), reply.left(end), reply.mid(end + 4)};
}
