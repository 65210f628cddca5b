#pragma once

#include "QFCommonTools/QFOSSManager.h"

/// The first step of every road.
namespace Upload {

struct Stored {
    /// The position among the files.
    qsizetype index;
    QString resourceId;
};

/// An upper-case UUID with that extension.
QString newFileName(const QString& extension);

/// Completes for each file, or with one failure for all. Progress is 5 until a file is through, and then 70.
void start(const QStringList& fileNames, const QList<QByteArray>& files, std::function<void(int percent)> progress,
           QFOSSManager::Completion<Stored> completion);

/// Sends a usage event with the device's addresses, unless the upload was cancelled or had no file.
void reportUploadError(const QFOSSError& error);

} // namespace Upload
