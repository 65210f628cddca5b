#include "LocalService/OwnFiles.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

Result<std::unique_ptr<FolderLock>> FolderLock::take(const QString& folder)
{
    const QString path = folder + "/service.lock";
    const QString failure = "Cannot lock the data folder " + folder + ": ";
    // Opening it makes it if it is missing, and leaves it as it is if another holds it.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return Error{failure + std::strerror(errno)};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        std::array<char, 32> holder{};
        const ssize_t size = ::pread(descriptor, holder.data(), holder.size() - 1, 0);
        ::close(descriptor);
        if (error != EWOULDBLOCK)
            return Error{failure + std::strerror(error)};
        bool isNumber = false;
        const qint64 process = QByteArray(holder.data(), std::max<ssize_t>(size, 0)).trimmed().toLongLong(&isNumber);
        return Error{QString("The data folder %1 is in use by %2: one service at a time may use a folder")
                         .arg(folder, isNumber ? QString("process %1").arg(process) : QString("another process")),
                     kHeld};
    }
    const QByteArray process = QByteArray::number(::getpid()) + '\n';
    if (::ftruncate(descriptor, 0) != 0 || ::pwrite(descriptor, process.constData(), size_t(process.size()), 0) < 0) {
        const int error = errno;
        ::close(descriptor);
        return Error{failure + std::strerror(error)};
    }
    return std::unique_ptr<FolderLock>(new FolderLock(descriptor));
}

FolderLock::~FolderLock()
{
    ::close(m_descriptor);
}

} // namespace LocalService
