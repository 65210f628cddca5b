#include "LocalService/DiskReserve.h"

#include <QFile>

#include <atomic>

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
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return std::nullopt;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

void setFreeDiskSpaceForTests(std::optional<qint64> bytes)
{
    toldFreeSpace = bytes.value_or(kDisksOwn);
}

bool leavesDiskReserve(const QString& folder, qint64 more)
{
    const std::optional<qint64> free = freeDiskSpace(folder);
    return !free || *free - more >= kDiskReserve;
}

} // namespace LocalService
