#pragma once

#include <QList>

class QNetworkRequest;
class QSslCertificate;

/// The authorities in the PEM file that the setting "network/ca_certificate" names. Any thread may ask.
QList<QSslCertificate> extraCertificates();

/// Lets the request trust them as well as the system's.
void trustExtraCertificate(QNetworkRequest& request);
