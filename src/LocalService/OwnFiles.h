#pragma once

#include "Platform/Core/Result.h"

#include <QByteArray>
#include <QString>

// The service's state holds grants, keys and users' pictures, so what it writes is its user's alone, folders 0700 and
// files 0600, whatever the umask and the mode of the folder above.
namespace LocalService {

/// Makes the folder, and those above it that are missing, or tightens it where it is there.
bool makeOwnFolder(const QString& path);

/// `writeFile`, for the owner alone.
Result<> writeOwnFile(const QString& path, const QByteArray& content);

} // namespace LocalService
