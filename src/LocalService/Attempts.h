#pragma once

#include "LocalService/Database.h"

#include <chrono>

namespace LocalService {

/// How many attempts are allowed within a time.
struct AttemptLimit {
    int count = 10;
    std::chrono::seconds window = std::chrono::minutes(10);
};

/// Counts how often something was tried for one subject, so that no secret can be found by trying them all, and
/// nothing can be done without end.
class Attempts {
public:
    using Limit = AttemptLimit;

    Attempts(Database& database, QString subject, Limit limit = {})
        : m_database(database), m_subject(std::move(subject)), m_limit(limit)
    {
    }

    static void createTable(Database& database);

    /// Counts one more, unless none is left: of attempts at once, no more than the limit are taken.
    bool take();
    /// Whether one could be taken now, without counting it.
    bool isLeft() const;
    /// For when the owner has proved themselves.
    void forget();

private:
    Database& m_database;
    const QString m_subject;
    const Limit m_limit;
};

} // namespace LocalService
