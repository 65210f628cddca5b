/*
 * Gets the public address from a web page and lists the resolver's IPv4 name servers as text. The
 * page is fetched in a helper thread while the caller waits; its script is then cut down to the
 * JSON object inside, whose `cip` is the answer.
 */
#include "mattecraft/Utils/Extensions/NetworkAddresses.h"

#include "Platform/Core/Certificates.h"
#include "Platform/Core/Json.h"
#include "Platform/Core/Settings.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

#include <resolv.h>

#include <span>

namespace {

constexpr std::chrono::seconds kEchoTimeLimit{2};

/// The request runs in a thread of its own, so that the caller's events stay where they are while it waits.
QByteArray fetchBlocking(const QUrl& url)
{
    QByteArray body;
    // The lambda writes to `body` by reference, which works only because `wait` returns before
    // `body` is read or goes out of scope.
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        QNetworkRequest request(url);
        trustExtraCertificate(request);
        QNetworkAccessManager manager;
        QEventLoop loop;
        QNetworkReply* reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Aborting also emits `finished`, so the loop ends either way; the error is then set and
        // `body` stays empty.
        QTimer::singleShot(kEchoTimeLimit, reply, &QNetworkReply::abort);
        loop.exec();
        if (reply->error() == QNetworkReply::NoError)
            body = reply->readAll();
    }));
    thread->start();
    thread->wait();
    return body;
}

} // namespace

QString getWANIPAddress()
{
    const QUrl url(Settings::text("network/ip_echo_url"));
    const QString prefix = Settings::text("network/ip_echo_prefix", "var returnCitySN = ");
    const QString script = url.isEmpty() ? QString() : QString::fromUtf8(fetchBlocking(url));
    if (!script.startsWith(prefix) || script.size() <= prefix.size())
        return "";
    // Cuts off the prefix and the one character after the object: `var returnCitySN = {"cip":
    // "x"};` leaves `{"cip": "x"}`. The size check above guarantees a character to cut.
    const QJsonObject facts = Json::parseObject(script.mid(prefix.size()).chopped(1).toUtf8()).value_or(QJsonObject());
    qDebug() << facts;
    return facts["cip"].toString();
}

QString getDNSAddressesStr()
{
    QString report = "DNS Addresses \n";
    struct __res_state resolver {};
    if (res_ninit(&resolver) != 0)
        return report + " res_init result != 0";
    for (const sockaddr_in& server : std::span(resolver.nsaddr_list, resolver.nscount)) {
        if (server.sin_family != AF_INET)
            continue;
        // The resolver keeps addresses in network byte order, while QHostAddress takes host order.
        const QString address = QHostAddress(ntohl(server.sin_addr.s_addr)).toString();
        qDebug().noquote() << address;
        report += address + '\n';
    }
    res_nclose(&resolver);
    return report;
}
