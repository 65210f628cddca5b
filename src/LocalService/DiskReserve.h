#pragma once

#include "LocalService/Messages.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace LocalService {

/// What bodies in flight leave free on the data folder's disk: what all of them may keep in memory and then store at
/// once, and the database's writes beside. Nothing that grows the store without bound is written past it: no stored
/// file, whatever its size, no report, feedback, ticket, account made by registering, or task.
inline constexpr qint64 kDiskReserve = 96 << 20;
/// What every write leaves free, those within the reserve too: logins, codes and counts of calls, which honest
/// requests make while the reserve is all that is free, take it no further, so that the database never finds the
/// disk full and the service starts again.
inline constexpr qint64 kDiskFloor = 16 << 20;

/// A write that would leave the disk with less free than it must, or that found it full. It is answered as a spooled
/// body that finds no room is.
class DiskFull : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The free bytes on the disk that holds `folder`; none where that cannot be told.
std::optional<qint64> freeDiskSpace(const QString& folder);
/// Tests tell the free space of every disk here, in place of the disks themselves; none gives the disks' own back.
void setFreeDiskSpaceForTests(std::optional<qint64> bytes);

/// Whether `more` bytes may be written below `folder` and leave `left` bytes free; true where that cannot be told.
bool leavesDiskFree(const QString& folder, qint64 more, qint64 left);

/// Whether `more` bytes may be written below `folder` and leave the reserve free. Bodies go to files only so far, so
/// that what has arrived whole can still be stored, however many slow bodies strangers keep on their way.
inline bool leavesDiskReserve(const QString& folder, qint64 more)
{
    return leavesDiskFree(folder, more, kDiskReserve);
}

/// Throws `DiskFull` unless `more` bytes written below `folder` leave the reserve free.
void keepDiskReserve(const QString& folder, qint64 more);

/// The answer to a body, or any other write, that the disk has no room for.
Reply unstoredReply();

/// What to tell whoever started the service on a disk that is all but full.
QString fullDiskAdvice(const QString& folder);

} // namespace LocalService
