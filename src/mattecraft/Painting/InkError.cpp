/*
 * Wraps the platform's file calls so that their failures arrive as `InkError` values of the file
 * system kind, carrying the system's message.
 */
#include "mattecraft/Painting/InkError.h"

#include "Platform/Core/Folders.h"

#include <QDir>

namespace {

template <typename T>
InkResult<T> fromFileSystem(const Result<T>& result)
{
    if (!result)
        return InkError{InkError::Kind::fileSystem, result.error().message};
    return *result;
}

} // namespace

InkResult<QByteArray> readInkFile(const QString& path)
{
    return fromFileSystem(readFile(path));
}

InkResult<> writeInkFile(const QString& path, const QByteArray& content)
{
    return fromFileSystem(writeFile(path, content));
}

InkResult<QStringList> listInkDirectory(const QString& path)
{
    // QDir returns an empty list for a folder that is missing or unreadable, which would look like
    // an empty one, so both are refused beforehand.
    if (const QFileInfo info(path); !info.isDir() || !info.isReadable())
        return InkError{InkError::Kind::fileSystem, "Cannot list " + path};
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
