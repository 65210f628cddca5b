#pragma once

#include "LocalService/Database.h"

namespace LocalService {

/// A user, or a device that has signed in as a guest.
struct Caller {
    qint64 id = 0;
    bool isGuest = false;

    /// Such as "user:42": what an "owner" column holds.
    QString owner() const { return (isGuest ? "guest:" : "user:") + QString::number(id); }
    bool operator==(const Caller&) const = default;
};

/// The valid bearer tokens. Only their digests are stored.
class Tokens {
public:
    explicit Tokens(Database& database);

    void add(const QString& token, const Caller& caller);
    void revokeAll(const Caller& caller);
    std::optional<Caller> callerOf(const QString& token) const;

private:
    Database& m_database;
};

/// That many hexadecimal digits from the system's generator, fit for a secret.
QString randomHex(int digits = 32);

} // namespace LocalService
