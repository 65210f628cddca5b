#pragma once

#include "Platform/Core/Result.h"

#include <QStringList>

/// Why a texture could not be made, or a painting document not be read or written.
struct InkError {
    enum class Kind {
        fileNotExists,     ///< `detail` is the file's name
        directoryNotEmpty, ///< `detail` is the directory's path
        fileDamaged,
        simulatorUnsupported,
        fileSystem, ///< `detail` is the system's message
        coding,     ///< an image or a JSON text could not be decoded or encoded; `detail` says which
    };

    Kind kind;
    QString detail;
};

template <typename T = Done>
using InkResult = Result<T, InkError>;

InkResult<QByteArray> readInkFile(const QString& path);
InkResult<> writeInkFile(const QString& path, const QByteArray& content);
/// The names of all entries, hidden ones too.
InkResult<QStringList> listInkDirectory(const QString& path);
