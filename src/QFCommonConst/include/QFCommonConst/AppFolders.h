#pragma once

#include <QString>

// Each of these makes its folder when nothing is there. A failure shows only when the caller writes into it.

QString QFCachesAppPathDirector(const QString& name);
QString QFDocumentAppPathDirector(const QString& name);
/// "temp" in the caches, which is not the platform's temporary folder.
QString QFTempAppPathDirector();
QString QFTempAppWithFileName(const QString& name);
/// "download" in the documents.
QString QFDownloadAppPathDirector();
QString QFDownloadAppWithFileName(const QString& name);

/// Makes the folder, but none of its parents.
void QFCreartDirection(const QString& path);
