#include "Platform/Core/InstanceLock.h"

#include "Platform/Core/Folders.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Result<std::unique_ptr<InstanceLock>> InstanceLock::take()
{
    const QString folder = Folders::support();
    if (folder.isEmpty())
        return Error{"The app's folders cannot be made"};
    const QString path = folder + "/instance.lock";
    const auto failure = [&path](const char* why) { return Error{QString("%1 cannot be locked: %2").arg(path, why)}; };
    // Read-only, so that nothing is ever written through it, whatever lies there. No link is followed, and a pipe
    // does not keep the open waiting.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return failure(errno == ELOOP ? "it is a link" : std::strerror(errno));
    auto lock = std::unique_ptr<InstanceLock>(new InstanceLock(descriptor));
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        return failure(std::strerror(errno));
    // A second name of another file would lock that file, which is no business of the lock.
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1)
        return failure("it is not a plain file of its own");
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return Error{path + " is held by another process", kHeld};
        return failure(std::strerror(errno));
    }
    return lock;
}

InstanceLock::~InstanceLock()
{
    ::close(m_descriptor);
}
