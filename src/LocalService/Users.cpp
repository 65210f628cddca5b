#include "LocalService/Users.h"

#include "Platform/Core/Clock.h"

namespace LocalService {

qint64 Users::create(const Profile& profile)
{
    const qint64 now = Clock::now().toSecsSinceEpoch();
    return m_service.database().insert(
        "INSERT INTO users (nickname, email, telephone, created_at, last_login_time) VALUES (?, ?, ?, ?, ?)",
        {profile.nickname, profile.email, profile.telephone, now, now});
}

std::optional<QJsonObject> Users::record(qint64 id) const
{
    const auto row = m_service.database().row(R"(
        SELECT id AS user_id, nickname, avatar, region, country_code, telephone, email, language, created_at,
               last_login_time, 1 AS status, password_hash IS NOT NULL AS has_password
        FROM users WHERE id = ?)",
                                              {id});
    return row ? std::optional(QJsonObject::fromVariantMap(*row)) : std::nullopt;
}

QJsonObject Users::signIn(qint64 id)
{
    const QJsonObject user = record(id).value_or(QJsonObject());
    m_service.database().execute("UPDATE users SET last_login_time = ? WHERE id = ?",
                                 {Clock::now().toSecsSinceEpoch(), id});
    return {{"api_token", issueToken({.id = id})}, {"user", user}};
}

QString Users::issueToken(const Caller& caller)
{
    const QString token = QString("%1,%2,%3").arg(caller.isGuest ? "guest" : "user").arg(caller.id).arg(randomHex());
    m_service.tokens().add(token, caller);
    return token;
}

} // namespace LocalService
