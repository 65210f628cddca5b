#pragma once

#include "LocalService/Users.h"

namespace LocalService {

/// The codes that prove a phone number or e-mail address. They are printed on the console in place of being sent.
/// A contact has one at a time, for one scene; it lasts ten minutes, one use, or five wrong guesses.
class VerificationCodes {
public:
    explicit VerificationCodes(Database& database) : m_database(database) {}
    void createTable();

    /// False after too many that were not used, since each new one would bring new guesses.
    bool send(const Contact& contact, const QString& scene);
    /// Uses the code up, or yields the reply that refuses it.
    std::optional<Reply> redeem(const Contact& contact, const QString& scene, const QString& code);
    /// What was last sent there; empty once it is used up.
    QString pending(const QString& address) const;

private:
    Database& m_database;
};

} // namespace LocalService
