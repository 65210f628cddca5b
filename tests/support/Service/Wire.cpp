#include "support/Service/Wire.h"

#include <QSslConfiguration>

using namespace std::chrono;

Wire::Wire(const LocalService::Service& service, const QByteArray& head)
{
    QSslConfiguration configuration = m_socket.sslConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(service.dataPath("certificate.pem")));
    m_socket.setSslConfiguration(configuration);
    m_socket.setReadBufferSize(64 << 10);
    m_socket.connectToHostEncrypted("127.0.0.1", quint16(QUrl(service.url()).port()));
    if (m_socket.waitForEncrypted(5000))
        send(head);
}

bool Wire::send(const QByteArray& bytes)
{
    m_socket.write(bytes);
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
    return m_received.mid(9, 3).toInt();
}

QByteArray Wire::body(milliseconds patience)
{
    const auto bodyStart = [this] { return m_received.indexOf("\r\n\r\n"); };
    const auto declared = [this] { return valueOf("Content-Length").toLongLong(); };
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
    return m_socket.state() == QAbstractSocket::UnconnectedState;
}

void Wire::receive(const std::function<bool()>& isEnough, milliseconds patience)
{
    const auto end = steady_clock::now() + patience;
    while (!isEnough() && steady_clock::now() < end) {
        const auto left = duration_cast<milliseconds>(end - steady_clock::now());
        const bool isReady = m_socket.bytesAvailable() > 0 || m_socket.waitForReadyRead(int(left.count()));
        m_received += m_socket.readAll();
        if (!isReady && m_socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
}

QByteArray headOf(const QByteArray& requestLine, qint64 length, const QByteArray& headers)
{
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
