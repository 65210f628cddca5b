#include "LocalService/OwnFiles.h"

#include <QDir>
#include <QSaveFile>

namespace LocalService {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

/// Leaves the folders that are there as they are.
bool makeMissingFolders(const QFileInfo& folder)
{
    return folder.isDir() ||
           (makeMissingFolders(QFileInfo(folder.absolutePath())) && QDir().mkdir(folder.filePath(), kOwnerOnly));
}

} // namespace

bool makeOwnFolder(const QString& path)
{
    return QFileInfo(path).isDir() ? QFile::setPermissions(path, kOwnerOnly) : makeMissingFolders(QFileInfo(path));
}

Result<> writeOwnFile(const QString& path, const QByteArray& content)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeMissingFolders(QFileInfo(folder)))
        return Error{"Cannot make the folder " + folder};
    QSaveFile file(path);
    // The new file is made with the umask's mode, and tightened before anything is in it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(content) != content.size() || !file.commit())
        return Error{file.errorString()};
    return Done{};
}

} // namespace LocalService
