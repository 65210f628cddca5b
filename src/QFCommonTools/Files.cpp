#include "QFCommonTools/Files.h"

#include "Platform/Core/Folders.h"

#include <QDir>

namespace QFCommonTools {

namespace {

/// Never a path at the file system's root.
QString pathIn(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? QString() : folder + '/' + name;
}

QString folderIn(const QString& folder, const QString& name)
{
    const QString path = pathIn(folder, name);
    creartDirection(path);
    return path;
}

} // namespace

void creartDirection(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkdir(path);
}

void creartFile(const QString& path)
{
    QFile(path).open(QIODevice::NewOnly);
}

void deleteFile(const QString& path)
{
    const QFileInfo item(path);
    if (item.isDir() && !item.isSymLink())
        QDir(path).removeRecursively();
    else if (!path.isEmpty())
        QFile::remove(path);
}

QString cachesAppPathDirector(const QString& name)
{
    return folderIn(Folders::caches(), name);
}

QString documentAppPathDirector(const QString& name)
{
    return folderIn(Folders::documents(), name);
}

QString downloadAppPathDirector()
{
    return documentAppPathDirector("download");
}

QString downloadAppWithFileName(const QString& name)
{
    return pathIn(downloadAppPathDirector(), name);
}

QString tempAppPathDirector()
{
    return Folders::temporary();
}

QString tempAppWithFileName(const QString& name)
{
    return pathIn(tempAppPathDirector(), name);
}

} // namespace QFCommonTools
