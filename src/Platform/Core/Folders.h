#pragma once

#include "Platform/Core/Result.h"

#include <QByteArray>

/// The app's own folders, below the XDG data and cache homes. Each is made, owner-only, when it is asked for;
/// the path is empty when that fails.
namespace Folders {

/// What the user would miss: the database, logs, imported files, templates.
QString documents();
/// What the platform stores for the app: defaults, key-value caches, the keychain file.
QString support();
QString caches();
QString temporary();

} // namespace Folders

Result<QByteArray> readFile(const QString& path);

/// Replaces the file in one step, so that a kill leaves it old or new. Missing folders are made.
Result<> writeFile(const QString& path, const QByteArray& content);

/// Renames a file that cannot be understood to "<path>.damaged" and says so, which lets the app start afresh.
void setDamagedFileAside(const QString& path);
