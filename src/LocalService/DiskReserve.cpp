#include "LocalService/DiskReserve.h"

#include <QFile>

#include <sys/statvfs.h>

namespace LocalService {

bool leavesDiskReserve(const QString& folder, qint64 more)
{
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return true;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize) - more >= kDiskReserve;
}

} // namespace LocalService
