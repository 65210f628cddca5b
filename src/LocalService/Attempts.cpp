#include "LocalService/Attempts.h"

#include "Platform/Core/Clock.h"

namespace LocalService {

void Attempts::createTable(Database& database)
{
    database.execute("CREATE TABLE IF NOT EXISTS attempts (subject TEXT, expires INTEGER)");
}

bool Attempts::take()
{
    const qint64 now = Clock::now().toSecsSinceEpoch();
    m_database.execute("DELETE FROM attempts WHERE expires <= ?", {now});
    if (m_database.rows("SELECT 1 FROM attempts WHERE subject = ?", {m_subject}).size() >= m_limit.count)
        return false;
    m_database.execute("INSERT INTO attempts VALUES (?, ?)", {m_subject, now + m_limit.window.count()});
    return true;
}

void Attempts::forget()
{
    m_database.execute("DELETE FROM attempts WHERE subject = ?", {m_subject});
}

} // namespace LocalService
