#pragma once

#include "Platform/Core/Clock.h"

#include <QJsonObject>
#include <QUrl>

#include <optional>

/// What the product service says about a task, read from the whole reply envelope.
namespace TaskReplies {

inline constexpr Duration kPollInterval = 1s;

enum class State { running, done, failed, unreadable };
State stateOf(const QJsonObject& reply);

/// The id in decimal, if it is an integer.
std::optional<QString> integerTaskId(const QJsonObject& reply);
/// The text form of an id of any kind, if it can be a segment of a path.
std::optional<QString> anyTaskId(const QJsonObject& reply);

/// A web address in the reply's data.
std::optional<QUrl> urlIn(const QJsonObject& reply, const QString& key);
std::optional<qint64> integerIn(const QJsonObject& reply, const QString& key);

/// Why a failed task failed, such as "too_large" or "damaged"; empty when the reply does not say.
QString reasonOf(const QJsonObject& reply);

} // namespace TaskReplies
