#include "LocalService/OwnFiles.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalService {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

/// Leaves the folders that are there as they are, and those that another thread makes meanwhile.
bool makeMissingFolders(const QFileInfo& folder)
{
    return folder.isDir() || (makeMissingFolders(QFileInfo(folder.absolutePath())) &&
                              (QDir().mkdir(folder.filePath(), kOwnerOnly) || QFileInfo(folder.filePath()).isDir()));
}

Error linkFound(const QString& path)
{
    return Error{path + " is a link, and the service follows none in its data folder: remove it and start again"};
}

Error strangerFound(const QString& path, const char* what)
{
    return Error{path + ' ' + what + ": remove it and start again"};
}

/// What a lock file that the service made holds: nothing, or the number of the last process that held it.
bool isLockContent(QByteArrayView content)
{
    if (content.endsWith('\n'))
        content.chop(1);
    return std::ranges::all_of(content, [](char digit) { return digit >= '0' && digit <= '9'; });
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

Result<> refuseForeignEntries(const QString& folder)
{
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isSymLink())
            return linkFound(entry.filePath());
        if (!entry.isFile() && !entry.isDir())
            return strangerFound(entry.filePath(), "is neither a file nor a folder");
    }
    return Done{};
}

Result<std::unique_ptr<FolderLock>> FolderLock::take(const QString& folder)
{
    const QString path = folder + "/service.lock";
    const QString failure = "Cannot lock the data folder by " + path + ": ";
    // Opening it makes it if it is missing, and leaves it as it is if another holds it. A link is not followed, lest
    // the process id land in whatever it names, and a pipe does not hold the open up.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno == ELOOP)
        return linkFound(path);
    if (descriptor < 0)
        return errno == EISDIR ? strangerFound(path, "is not a regular file") : Error{failure + std::strerror(errno)};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return strangerFound(path, "is not a regular file");
    }
    // A second name may lie anywhere, and the process id would be written there too.
    if (status.st_nlink > 1) {
        ::close(descriptor);
        return strangerFound(path, "has another name, and the service writes only into a lock of its own");
    }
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
    // Held now, so no other service writes it meanwhile. A file that the service did not make, a second name of its
    // database say, is not cut short.
    std::array<char, 32> content{};
    const ssize_t size = ::pread(descriptor, content.data(), content.size(), 0);
    if (size < 0 || size == ssize_t(content.size()) || !isLockContent(QByteArrayView(content.data(), size))) {
        ::close(descriptor);
        return strangerFound(path, "holds what the service did not write there");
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
