#include "QFCommonConst/AppFolders.h"

#include "Platform/Core/Folders.h"

#include <QDir>

namespace {

/// Empty without a parent, so that nothing lands in the file system's root.
QString child(const QString& parent, const QString& name)
{
    return parent.isEmpty() ? QString() : parent + '/' + name;
}

QString made(const QString& folder)
{
    QFCreartDirection(folder);
    return folder;
}

} // namespace

QString QFCachesAppPathDirector(const QString& name)
{
    return made(child(Folders::caches(), name));
}

QString QFDocumentAppPathDirector(const QString& name)
{
    return made(child(Folders::documents(), name));
}

QString QFTempAppPathDirector()
{
    return QFCachesAppPathDirector("temp");
}

QString QFTempAppWithFileName(const QString& name)
{
    return child(QFTempAppPathDirector(), name);
}

QString QFDownloadAppPathDirector()
{
    return QFDocumentAppPathDirector("download");
}

QString QFDownloadAppWithFileName(const QString& name)
{
    return child(QFDownloadAppPathDirector(), name);
}

void QFCreartDirection(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkdir(path);
}
