#include "LocalService/VerificationCodes.h"

#include "LocalService/Attempts.h"
#include "Platform/Core/Clock.h"

#include <QRandomGenerator>

#include <iostream>

namespace LocalService {

namespace {

constexpr std::chrono::seconds kLifetime = 10min;
constexpr int kGuesses = 5;

Attempts sendAttempts(Database& database, const Contact& contact)
{
    return {database, "code:" + contact.address};
}

} // namespace

void VerificationCodes::createTable()
{
    m_database.execute("CREATE TABLE IF NOT EXISTS verification_codes "
                       "(address TEXT PRIMARY KEY, scene TEXT, code TEXT, expires INTEGER, guesses_left INTEGER)");
}

bool VerificationCodes::send(const Contact& contact, const QString& scene)
{
    if (!sendAttempts(m_database, contact).take())
        return false;
    const QString code = QString::number(QRandomGenerator::system()->bounded(100'000, 1'000'000));
    const qint64 expires = Clock::now().toSecsSinceEpoch() + kLifetime.count();
    m_database.execute("INSERT OR REPLACE INTO verification_codes VALUES (?, ?, ?, ?, ?)",
                       {contact.address, scene, code, expires, kGuesses});
    // In one piece, so that lines printed at once are not mixed.
    std::cout << ("verification code for " + contact.address + ": " + code + '\n').toStdString() << std::flush;
    return true;
}

std::optional<Reply> VerificationCodes::redeem(const Contact& contact, const QString& scene, const QString& code)
{
    const Reply wrong = Reply::failure(AccountStatus::wrongCode, "The code is wrong or has expired");
    std::optional<Reply> refusal;
    // A code is used once, and each guess counts, however many come at once.
    m_database.transaction([&] {
        const auto row =
            m_database.row("SELECT * FROM verification_codes WHERE address = ? AND scene = ? AND expires > ?",
                           {contact.address, scene, Clock::now().toSecsSinceEpoch()});
        if (!row) {
            refusal = wrong;
        } else if (row->value("guesses_left").toInt() == 0) {
            refusal = Reply::failure(AccountStatus::tooManyWrongCodes, "Too many wrong codes");
        } else if (row->value("code").toString() != code) {
            m_database.execute("UPDATE verification_codes SET guesses_left = guesses_left - 1 WHERE address = ?",
                               {contact.address});
            refusal = wrong;
        } else {
            m_database.execute("DELETE FROM verification_codes WHERE address = ?", {contact.address});
            sendAttempts(m_database, contact).forget();
        }
    });
    return refusal;
}

QString VerificationCodes::pending(const QString& address) const
{
    const auto row = m_database.row("SELECT code FROM verification_codes WHERE address = ?", {address.toLower()});
    return row ? row->value("code").toString() : QString();
}

} // namespace LocalService
