#pragma once

#include "Platform/Core/Json.h"

/// An account's profile, under the names that the account service gives its fields.
struct QFUser {
    std::optional<QString> nickname;
    std::optional<QString> avatar;
    std::optional<QString> region;
    std::optional<QString> country_code;
    std::optional<QString> telephone;
    std::optional<QString> email;
    std::optional<QString> language;
    std::optional<qint64> created_at;
    std::optional<qint64> last_login_time;
    std::optional<qint64> status;
    std::optional<qint64> user_id;
    std::optional<qint64> has_password;

    MC_JSON_FIELDS(nickname, avatar, region, country_code, telephone, email, language, created_at, last_login_time,
                   status, user_id, has_password)
    bool operator==(const QFUser&) const = default;
};

/// What a login yields. A guest has a device id and no user.
struct QFUserContent {
    std::optional<QString> api_token;
    std::optional<qint64> device_id;
    std::optional<QFUser> user;

    MC_JSON_FIELDS(api_token, device_id, user)
    bool operator==(const QFUserContent&) const = default;
};

/// Whether this is the account's first login. Two absent times count as equal.
inline bool isFirstRegister(const QFUser& user)
{
    return user.created_at == user.last_login_time;
}

/// So it is for a record that does not say, and for none.
inline bool isFirstRegister(const std::optional<QFUserContent>& content)
{
    return !content || !content->user || isFirstRegister(*content->user);
}
