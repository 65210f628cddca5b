#include "LocalService/DiskReserve.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>

#include <sys/statvfs.h>

namespace LocalService {

namespace {

constexpr qint64 kDisksOwn = -1;
std::atomic<qint64> toldFreeSpace = kDisksOwn;

} // namespace

std::optional<qint64> freeDiskSpace(const QString& folder)
{
    if (const qint64 told = toldFreeSpace; told != kDisksOwn)
        return told;
    // A folder not yet made will lie on the disk of the nearest that is.
    for (QFileInfo at(folder);; at = QFileInfo(at.absolutePath())) {
        struct statvfs disk {};
        if (::statvfs(QFile::encodeName(at.absoluteFilePath()).constData(), &disk) == 0)
            return qint64(disk.f_bavail) * qint64(disk.f_frsize);
        if (errno != ENOENT || at.isRoot())
            return std::nullopt;
    }
}

void setFreeDiskSpaceForTests(std::optional<qint64> bytes)
{
    toldFreeSpace = bytes.value_or(kDisksOwn);
}

bool leavesDiskFree(const QString& folder, qint64 more, qint64 left)
{
    const std::optional<qint64> free = freeDiskSpace(folder);
    return !free || *free - more >= left;
}

void keepDiskReserve(const QString& folder, qint64 more)
{
    if (!leavesDiskReserve(folder, more))
        throw DiskFull("The disk that holds " + folder.toStdString() + " keeps its reserve");
}

Reply unstoredReply()
{
    return Reply::failure(500, "The body could not be stored", 500);
}

QString fullDiskAdvice(const QString& folder)
{
    const qint64 free = freeDiskSpace(folder).value_or(0);
    const QString what = free < kDiskFloor
                             ? QString("The disk that holds %1 is full (%2 KiB free)").arg(folder).arg(free >> 10)
                             : QString("The disk that holds %1 has %2 MiB free, less than the %3 MiB that "
                                       "the service keeps free")
                                   .arg(folder)
                                   .arg(free >> 20)
                                   .arg(kDiskReserve >> 20);
    return what + ": free some space on it, or start the service with --data in a folder on another disk";
}

} // namespace LocalService
