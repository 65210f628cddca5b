#pragma once

#include "LocalService/Database.h"

namespace LocalService {

/// Counts how often something was tried for one subject, so that no secret can be found by trying them all.
/// Ten attempts are allowed within ten minutes.
class Attempts {
public:
    Attempts(Database& database, QString subject) : m_database(database), m_subject(std::move(subject)) {}

    static void createTable(Database& database);

    /// Counts one more, unless none is left.
    bool take();
    /// For when the owner has proved themselves.
    void forget();

private:
    Database& m_database;
    const QString m_subject;
};

} // namespace LocalService
