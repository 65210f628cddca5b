/*
 * Keeps one row per attempt with the second at which it expires, so a subject's unexpired rows are
 * its count.
 */
#include "LocalService/Attempts.h"

#include "Platform/Core/Clock.h"

namespace LocalService {

void Attempts::createTable(Database& database)
{
    database.execute("CREATE TABLE IF NOT EXISTS attempts (subject TEXT, expires INTEGER)");
}

bool Attempts::take()
{
    bool isTaken = false;
    // Counting and inserting share one transaction, so two callers cannot both take the last
    // attempt.
    m_database.transaction([&] {
        const qint64 now = Clock::now().toSecsSinceEpoch();
        m_database.execute("DELETE FROM attempts WHERE expires <= ?", {now});
        if (!isLeft())
            return;
        // Each attempt expires by itself: one taken at second 1000 with a 600-second window stops
        // counting at 1600.
        m_database.execute("INSERT INTO attempts VALUES (?, ?)", {m_subject, now + m_limit.window.count()});
        isTaken = true;
    });
    return isTaken;
}

bool Attempts::isLeft() const
{
    const auto counted = m_database.row("SELECT COUNT(*) AS count FROM attempts WHERE subject = ? AND expires > ?",
                                        {m_subject, Clock::now().toSecsSinceEpoch()});
    return counted->value("count").toInt() < m_limit.count;
}

void Attempts::forget()
{
    m_database.execute("DELETE FROM attempts WHERE subject = ?", {m_subject});
}

} // namespace LocalService
