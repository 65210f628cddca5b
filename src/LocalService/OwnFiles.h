#pragma once

#include "Platform/Core/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The service's state holds grants, keys and users' pictures, so what it writes is its user's alone, folders 0700 and
// files 0600, whatever the umask and the mode of the folder above.
namespace LocalService {

/// Makes the folder, and those above it that are missing, or tightens it where it is there.
bool makeOwnFolder(const QString& path);

/// `writeFile`, for the owner alone.
Result<> writeOwnFile(const QString& path, const QByteArray& content);

/// Refuses, naming it, an entry of the folder that is a link or neither a file nor a folder: the service reads, writes,
/// empties and removes what lies in its data folder, and none of that may reach outside it.
Result<> refuseForeignEntries(const QString& folder);

/// Holds a folder for one process at a time while it lives, by a lock on a file in it that the system lets go however
/// the process ends. The file names the process that holds it.
class FolderLock {
public:
    /// The code of the error when another holds the folder.
    static constexpr int kHeld = 1;

    /// Takes the lock on a folder that is there; else the error, which says by which process it is held. Taking a
    /// lock that another holds changes nothing in the folder, and neither does finding in the lock's place a link, what
    /// is not a regular file, a file with another name, or a file that holds more than a process id.
    static Result<std::unique_ptr<FolderLock>> take(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int descriptor) : m_descriptor(descriptor) {}

    const int m_descriptor;
};

} // namespace LocalService
