#pragma once

#include <QString>

#include <optional>

namespace LocalService {

/// What bodies in flight leave free on the data folder's disk: what all of them may keep in memory and then store at
/// once, and the database's writes beside.
inline constexpr qint64 kDiskReserve = 96 << 20;

/// The free bytes on the disk that holds `folder`; none where that cannot be told.
std::optional<qint64> freeDiskSpace(const QString& folder);
/// Tests tell the free space of every disk here, in place of the disks themselves; none gives the disks' own back.
void setFreeDiskSpaceForTests(std::optional<qint64> bytes);

/// Whether `more` bytes may be written below `folder` and leave the reserve free. Bodies go to files only so far, so
/// that what has arrived whole can still be stored, however many slow bodies strangers keep on their way.
bool leavesDiskReserve(const QString& folder, qint64 more);

} // namespace LocalService
