#pragma once

#include "LocalService/Service.h"
#include "Platform/Core/Http.h"

#include <QJsonObject>
#include <QSslSocket>

#include <openssl/types.h>

#include <chrono>

/// One connection to the service that writes what it is given as it is given, and reads the reply as it comes: for
/// requests whose head alone is sent, or whose body is sent slowly. Between reads it takes a little of the reply at
/// most, as a client that reads nothing would.
class Wire {
public:
    Wire(const LocalService::Service& service, const QByteArray& head);
    /// To a server at `port` whose certificate is at `certificatePath`. It does not wait for the handshake.
    Wire(const QString& certificatePath, int port);

    /// Whether the TLS handshake has ended within `patience`.
    bool isEncrypted(std::chrono::milliseconds patience);

    /// False once the service has closed the connection.
    bool send(const QByteArray& bytes);
    /// The HTTP status of the reply, if its first line comes within `patience`.
    std::optional<int> status(std::chrono::milliseconds patience = std::chrono::seconds(3));
    /// The reply's body, as far as it has come within `patience`.
    QByteArray body(std::chrono::milliseconds patience = std::chrono::seconds(3));
    /// The value of a header of the reply, if its head comes within `patience`.
    QByteArray header(const QByteArray& name, std::chrono::milliseconds patience = std::chrono::seconds(3));
    /// Whether the service closes the connection within `patience`.
    bool closes(std::chrono::milliseconds patience);

private:
    /// Of the head received so far.
    QByteArray valueOf(const QByteArray& name) const;
    /// Reads until `isEnough` holds, the connection closes or `patience` ends.
    void receive(const std::function<bool()>& isEnough, std::chrono::milliseconds patience);

    QSslSocket m_socket;
    QByteArray m_received;
};

/// How a client takes the TLS handshake.
struct ClientHandshake {
    /// The key exchanges that it offers, as OpenSSL names them, in its order; else OpenSSL's settings.
    const char* groups = nullptr;
    /// Before each of its flights, as a client a long way off or held up by its own load.
    std::chrono::milliseconds pause{};
    /// The newest version of TLS that it takes, as OpenSSL numbers them; else OpenSSL's.
    int newestVersion = 0;
};

/// The records of a ClientHello as OpenSSL's client sends it first, offering the key exchanges `groups` where given.
QByteArray clientHello(const char* groups = nullptr);

/// A blocking connection of OpenSSL's own, which reads only when told to: unlike a `QSslSocket`, it goes on sending
/// after the server has said that it is closing.
class BlockingWire {
public:
    /// Connected and encrypted, unless `isOpen` says otherwise. A read waits at most `patience`. A `receiveBuffer`
    /// fixes the size of the socket's, which else grows to many megabytes as a reply comes.
    BlockingWire(const QString& certificatePath, int port, std::chrono::milliseconds patience = std::chrono::seconds(5),
                 int receiveBuffer = 0, ClientHandshake handshake = {});
    ~BlockingWire();
    BlockingWire(const BlockingWire&) = delete;
    BlockingWire& operator=(const BlockingWire&) = delete;

    bool isOpen() const { return m_isOpen; }
    /// The key exchange that the handshake agreed on, as OpenSSL names it.
    QByteArray group() const;
    /// False once the connection has broken.
    bool send(QByteArrayView bytes);
    /// What comes until the server closes, the patience ends or `within` has passed, taken at `rate` bytes a second at
    /// most, if given.
    QByteArray receiveAll(qint64 rate = 0, std::chrono::milliseconds within = std::chrono::milliseconds::max());
    /// Bytes that are no TLS, straight onto the socket, for a server that reads and drops; false once the server has
    /// closed its end whole.
    bool sendPlain(QByteArrayView bytes);

private:
    int m_socket = -1;
    SSL_CTX* m_context = nullptr;
    SSL* m_tls = nullptr;
    bool m_isOpen = false;
    std::chrono::milliseconds m_pause;
    int m_pauses = 0;
};

/// Sends `request` whole over a blocking connection before it reads anything, as some HTTP libraries do, so that
/// nothing that the server sends meanwhile is seen. It is sent a mebibyte at a time, `pause` apart, as over a slower
/// network. Returns what came back until the server closed or `patience` ended; none when the connection broke as
/// the request was sent.
std::optional<QByteArray> sendBeforeReading(const QString& certificatePath, int port, const QByteArray& request,
                                            std::chrono::milliseconds pause = std::chrono::milliseconds(20),
                                            std::chrono::milliseconds patience = std::chrono::seconds(5));

/// A request's head that declares a body of `length` bytes. `headers` are lines that end with "\r\n".
QByteArray headOf(const QByteArray& requestLine, qint64 length, const QByteArray& headers = {});
/// The head of `request`, as the app would send it, but declaring a body of `length` bytes.
QByteArray headOf(const Http::Request& request, qint64 length);

/// A reply as it came off the wire.
struct WireReply {
    /// 0 where no reply came.
    int httpStatus = 0;
    QByteArray head;
    QByteArray body;

    QJsonObject json() const;
    /// The envelope's "status" where the body is one, else the HTTP status.
    int status() const;
    QJsonObject data() const { return json().value("data").toObject(); }
    QByteArray header(const QByteArray& name) const;
};

/// Sends `request` whole on a connection of its own, which it closes, and waits for the reply: from any thread, so
/// that a request can be sent while the service holds another.
WireReply exchange(const LocalService::Service& service, Http::Request request,
                   std::chrono::milliseconds patience = std::chrono::seconds(10));
