#include "Platform/Core/Certificates.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/Settings.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QSslConfiguration>

QList<QSslCertificate> extraCertificates()
{
    const QString path = Settings::text("network/ca_certificate");
    if (path.isEmpty())
        return {};
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(readFile(path).valueOr({}));
    if (certificates.isEmpty())
        qWarning("The setting network/ca_certificate names no certificate (%s)", qUtf8Printable(path));
    return certificates;
}

void trustExtraCertificate(QNetworkRequest& request)
{
    QList<QSslCertificate> trusted = extraCertificates();
    if (trusted.isEmpty())
        return;
    // The system's roots are slow to load, and none of them vouches for this machine.
    if (!QHostAddress(request.url().host()).isLoopback()) {
        static const QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
        trusted += roots;
    }
    QSslConfiguration configuration = request.sslConfiguration();
    configuration.setCaCertificates(trusted);
    request.setSslConfiguration(configuration);
}
