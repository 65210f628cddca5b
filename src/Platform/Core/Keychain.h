#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// Secrets by name. They go to the desktop's secret service when one is running and unlocked, else to an owner-only
/// file. The user is never prompted, and a service that hangs is given up on. Any thread may call.
namespace Keychain {

std::optional<QByteArray> load(const QString& name);
/// Replaces the item. False when it could not be stored.
bool save(const QString& name, const QByteArray& secret);
/// What `remove` found, in the numbers of the phone's keychain.
inline constexpr int kSuccess = 0;
inline constexpr int kItemNotFound = -25300;
inline constexpr int kNotAvailable = -25291;

/// `kSuccess` when an item went, `kItemNotFound` when there was none, `kNotAvailable` when one could not be removed.
int remove(const QString& name);

} // namespace Keychain
