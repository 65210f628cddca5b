#pragma once

#include "LocalService/Service.h"

namespace LocalService {

/// The accounts in the table "users".
class Users {
public:
    struct Profile {
        QString nickname;
        QString email;
        QString telephone;
    };

    explicit Users(Service& service) : m_service(service) {}

    /// Returns the new account's id.
    qint64 create(const Profile& profile);
    /// The account as the app reads it.
    std::optional<QJsonObject> record(qint64 id) const;
    /// What a successful login answers: a new token, and the account as it was before this login.
    QJsonObject signIn(qint64 id);
    /// A new token, whose second comma-separated part is the caller's id.
    QString issueToken(const Caller& caller);

private:
    Service& m_service;
};

} // namespace LocalService
