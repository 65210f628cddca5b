/*
 * Creates the app's folders on demand and reads, replaces or sets aside whole files. Failures come
 * back as values: an empty path, or an Error with the system's text.
 */
#include "Platform/Core/Folders.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString ownFolder(QStandardPaths::StandardLocation home, const QString& name)
{
    const QString root = QStandardPaths::writableLocation(home) + "/mattecraft";
    const QString path = root + '/' + name;
    // An existing folder is returned as it is, with its permissions unchanged.
    if (QFileInfo(path).isDir())
        return path;
    if (!QDir().mkpath(path))
        return {};
    for (const QString& folder : {root, path})
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

QString Folders::documents()
{
    return ownFolder(QStandardPaths::GenericDataLocation, "Documents");
}

QString Folders::support()
{
    return ownFolder(QStandardPaths::GenericDataLocation, "Library");
}

QString Folders::caches()
{
    return ownFolder(QStandardPaths::GenericCacheLocation, "Caches");
}

QString Folders::temporary()
{
    return ownFolder(QStandardPaths::GenericCacheLocation, "tmp");
}

Result<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{file.errorString()};
    QByteArray content = file.readAll();
    // readAll() returns what it got before an error, so only this check tells a partial read from
    // a full one.
    if (file.error() != QFile::NoError)
        return Error{file.errorString()};
    return content;
}

Result<> writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file until commit(), so a short write leaves the old content
    // in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return Error{file.errorString()};
    return Done{};
}

void setDamagedFileAside(const QString& path)
{
    const QString aside = path + ".damaged";
    // QFile::rename() does not overwrite, so an earlier damaged copy has to go first.
    QFile::remove(aside);
    QFile::rename(path, aside);
    qWarning("%s is damaged; it is kept as %s", qUtf8Printable(path), qUtf8Printable(aside));
}
