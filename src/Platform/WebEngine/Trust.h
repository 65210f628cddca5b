#pragma once

#include <QList>
#include <QSslCertificate>

/// Whether `chain`, the server's certificate first, is valid now for that host and leads to one of `authorities`.
bool isTrusted(const QList<QSslCertificate>& chain, const QString& host, const QList<QSslCertificate>& authorities);
