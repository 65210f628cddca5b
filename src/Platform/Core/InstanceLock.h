#pragma once

#include "Platform/Core/Result.h"

#include <memory>

/// Keeps the app's own files to one process at a time, as a phone runs one copy of an app: a lock on a file in the
/// support folder, which the system gives back when the process ends, however it ends.
class InstanceLock {
public:
    /// The error's code when another process holds the lock.
    static constexpr int kHeld = 1;

    /// Fails with `kHeld`, or with a message that names the file, such as where a link or a folder lies in its place.
    static Result<std::unique_ptr<InstanceLock>> take();

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};
