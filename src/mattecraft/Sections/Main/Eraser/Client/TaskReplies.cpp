/*
 * Reads single values out of the `data` object of a service reply. A value that is missing or of
 * the wrong kind gives an empty result or `unreadable`, so callers can treat a malformed reply as
 * an ordinary failure.
 */
#include "mattecraft/Sections/Main/Eraser/Client/TaskReplies.h"

#include "Platform/Core/Http.h"
#include "Platform/Core/Json.h"

namespace TaskReplies {

State stateOf(const QJsonObject& reply)
{
    const std::optional<qint64> state = integerIn(reply, "state");
    if (!state)
        return State::unreadable;
    // Only 1 means done and anything negative means failed; 0, 2 and other positive values count
    // as running, so the caller goes on polling.
    return *state == 1 ? State::done : *state < 0 ? State::failed : State::running;
}

std::optional<QString> integerTaskId(const QJsonObject& reply)
{
    const std::optional<qint64> id = integerIn(reply, "task_id");
    return id ? std::optional(QString::number(*id)) : std::nullopt;
}

std::optional<QString> anyTaskId(const QJsonObject& reply)
{
    const QString id = reply["data"]["task_id"].toVariant().toString();
    return Http::pathSegment(id) ? std::optional(id) : std::nullopt;
}

std::optional<QUrl> urlIn(const QJsonObject& reply, const QString& key)
{
    const QUrl url(reply["data"][key].toString());
    // `QUrl` puts the scheme in lower case, so "HTTPS" passes too, while a relative address has no
    // scheme and is refused.
    const bool isOnTheWeb = url.scheme() == "https" || url.scheme() == "http";
    return url.isValid() && isOnTheWeb ? std::optional(url) : std::nullopt;
}

std::optional<qint64> integerIn(const QJsonObject& reply, const QString& key)
{
    return Json::decode<qint64>(reply["data"][key]);
}

QString reasonOf(const QJsonObject& reply)
{
    return reply["data"]["reason"].toString();
}

} // namespace TaskReplies
