#pragma once

#include <QString>

/// Failures are ignored here; they show when the path is used. A path is empty when its base folder is unavailable.
namespace QFCommonTools {

/// Makes the folder unless something is there, but not its parents.
void creartDirection(const QString& path);
/// Makes an empty file unless something is there.
void creartFile(const QString& path);
/// Removes a file, or a folder with all that is in it.
void deleteFile(const QString& path);

/// These make the folder.
QString cachesAppPathDirector(const QString& name);
QString documentAppPathDirector(const QString& name);
QString downloadAppPathDirector();
QString downloadAppWithFileName(const QString& name);

QString tempAppPathDirector();
QString tempAppWithFileName(const QString& name);

} // namespace QFCommonTools
