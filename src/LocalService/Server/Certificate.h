#pragma once

#include <QString>

namespace LocalService::Server {

/// Makes a key and a self-signed certificate for this machine alone (127.0.0.1 and localhost), and writes both as PEM,
/// for the owner alone. It throws `std::runtime_error` when either cannot be written.
void makeCertificate(const QString& certificatePath, const QString& keyPath);

} // namespace LocalService::Server
