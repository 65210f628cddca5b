/*
 * Keeps user accounts in the database: their profiles, passwords, outside identities and sign-ins.
 * A password login takes two steps: `checkPassword` does the slow hashing and returns the hash
 * that matched, and `signInWithPassword` issues a token only if that hash is still the stored one.
 * Steps that belong together run in one transaction, and these nest, as when `findOrCreate` calls
 * `create`. Tokens and storage grants belong to an account too, so removing it also ends its
 * sessions.
 */
#include "LocalService/Users.h"

#include "LocalService/Attempts.h"
#include "LocalService/Scripting.h"
#include "Platform/Core/Clock.h"

#include <QFile>
#include <openssl/evp.h>

namespace LocalService {

namespace {

// The first field of a token issued on proof of the address. `issueToken` writes it and `proofOf`
// compares with it, so a new value would make tokens already issued read as `Proof::other`.
constexpr char kAddressOwner[] = "owner";

// The number is not stored beside the hash, so changing it would make every password stored before
// fail its check.
constexpr int kHashRounds = 100'000;

/// "salt:digest".
QString hashOf(const Service& service, const QString& password, const QString& salt)
{
    service.reach("hashing a password");
    const QByteArray secret = password.toUtf8();
    const QByteArray saltBytes = salt.toUtf8();
    // 32 bytes are the full length of a SHA-256 digest, 64 characters once in hexadecimal.
    QByteArray digest(32, 0);
    // OpenSSL fails here only where memory is denied it.
    const Scripting* scripting = service.scripting();
    if ((scripting && scripting->isMemoryDeniedTo("PBKDF2")) ||
        !PKCS5_PBKDF2_HMAC(secret.data(), secret.size(), reinterpret_cast<const uchar*>(saltBytes.data()),
                           saltBytes.size(), kHashRounds, EVP_sha256(), digest.size(),
                           reinterpret_cast<uchar*>(digest.data())))
        throw MemoryDenied("Cannot hash a password: out of memory");
    return salt + ':' + digest.toHex();
}

// Counted under the account's owner name, such as "user:42", so tries by e-mail and by telephone
// add up.
Attempts passwordAttempts(Database& database, qint64 id)
{
    return {database, Caller{.id = id}.owner()};
}

// `update` keeps a column whose new value is NULL, so an empty text means "leave as it is".
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : text;
}

} // namespace

// The presence of "email" decides, even if a telephone is sent as well. Addresses are trimmed and
// lowercased, so that the same one typed differently finds the same account, and a code such as
// "+86" becomes "86".
Contact Contact::of(const Request& request)
{
    const bool isEmail = request.json().contains("email");
    return {isEmail, request.value(isEmail ? "email" : "telephone").trimmed().toLower(),
            isEmail ? QString() : request.value("country_code").remove('+')};
}

bool Contact::isWellFormed() const
{
    const QString pattern = isEmail ? R"([^\s@\p{C}]+@[^\s@\p{C}]+\.[^\s@.\p{C}]+)" : "[0-9]{5,15}";
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(address).hasMatch();
}

Reply Contact::malformed() const
{
    return isEmail ? Reply::failure(AccountStatus::badEmail, "This is no e-mail address")
                   : Reply::failure(AccountStatus::badTelephone, "This is no phone number");
}

Users::Profile profileOf(const Request& request, const Contact& contact)
{
    Users::Profile profile{.region = request.value("region"), .language = request.value("language")};
    (contact.isEmail ? profile.email : profile.telephone) = contact.address;
    if (!profile.telephone.isEmpty())
        profile.countryCode = contact.callingCode;
    return profile;
}

void Users::createTables()
{
    m_service.database().execute(R"(CREATE TABLE IF NOT EXISTS users (
        id INTEGER PRIMARY KEY AUTOINCREMENT, nickname TEXT, avatar TEXT, region TEXT, country_code TEXT,
        telephone TEXT, email TEXT, language TEXT, password_hash TEXT, created_at INTEGER, last_login_time INTEGER))");
    m_service.database().execute("CREATE TABLE IF NOT EXISTS identities "
                                 "(platform TEXT, subject TEXT, user_id INTEGER, PRIMARY KEY (platform, subject))");
    Attempts::createTable(m_service.database());
}

qint64 Users::create(const Profile& profile)
{
    const qint64 now = Clock::now().toSecsSinceEpoch();
    qint64 id = 0;
    // Found by its address only once it has one.
    m_service.database().transaction([&] {
        id = m_service.database().insert("INSERT INTO users (created_at, last_login_time) VALUES (?, ?)", {now, now});
        // Fills in only the fields that the profile has; the others stay NULL.
        update(id, profile);
    });
    return id;
}

std::optional<qint64> Users::find(const Contact& contact) const
{
    // A telephone is looked up without its calling code, so the same digits under another code
    // find the same account; `isOfAnotherCountry` tells the two apart.
    const auto row = m_service.database().row(contact.isEmail ? "SELECT id FROM users WHERE email = ? COLLATE NOCASE"
                                                              : "SELECT id FROM users WHERE telephone = ?",
                                              {contact.address});
    return row ? std::optional(row->value("id").toLongLong()) : std::nullopt;
}

bool Users::isOfAnotherCountry(const Contact& contact) const
{
    // False when the request names no code. An account without a stored code does not count
    // either, since comparing with NULL is never true in SQL.
    return !contact.callingCode.isEmpty() &&
           m_service.database().row("SELECT 1 FROM users WHERE telephone = ? AND country_code != ?",
                                    {contact.address, contact.callingCode});
}

std::optional<QJsonObject> Users::record(qint64 id) const
{
    // The hash itself stays out of the record, which tells only whether there is one.
    const QString query = R"(
        SELECT id AS user_id, nickname, avatar, region, country_code, telephone, email, language, created_at,
               last_login_time, 1 AS status, password_hash IS NOT NULL AS has_password
        FROM users WHERE id = ?)";
    const auto row = m_service.database().row(query, {id});
    return row ? std::optional(QJsonObject::fromVariantMap(*row)) : std::nullopt;
}

// Changes just the fields given. An empty one keeps its old value, so nothing can be cleared
// through here.
void Users::update(qint64 id, const Profile& profile, const QString& avatar)
{
    const QString statement = R"(
        UPDATE users SET nickname = IFNULL(?, nickname), email = IFNULL(?, email), telephone = IFNULL(?, telephone),
                         country_code = IFNULL(?, country_code), region = IFNULL(?, region),
                         language = IFNULL(?, language), avatar = IFNULL(?, avatar)
        WHERE id = ?)";
    m_service.database().execute(statement, {orNull(profile.nickname), orNull(profile.email), orNull(profile.telephone),
                                             orNull(profile.countryCode), orNull(profile.region),
                                             orNull(profile.language), orNull(avatar), id});
}

bool Users::remove(qint64 id, const std::function<bool()>& isAllowed)
{
    Database& database = m_service.database();
    const Caller caller{.id = id};
    // UNION drops duplicates, so a file named by several rows is listed once. The column takes its
    // name from the first SELECT, so answers and thumbnails are read as "file" too.
    const QString files = R"(SELECT file FROM resources WHERE owner = ?1 UNION SELECT answer FROM tasks WHERE owner = ?1
                             UNION SELECT thumbnail FROM tasks WHERE owner = ?1)";
    QList<Database::Row> owned;
    bool isRemoved = false;
    database.transaction([&] {
        // Asked inside the transaction, so that what it finds still holds when the rows are
        // deleted. A refusal leaves everything in place and `owned` empty, so no file is removed
        // either.
        if (isAllowed && !isAllowed())
            return;
        isRemoved = true;
        // Read before the deletions, as these rows are the only list of the files used below.
        owned = database.rows(files, {caller.owner()});
        database.execute("DELETE FROM resources WHERE owner = ?", {caller.owner()});
        database.execute("DELETE FROM tasks WHERE owner = ?", {caller.owner()});
        database.execute("DELETE FROM identities WHERE user_id = ?", {id});
        database.execute("DELETE FROM users WHERE id = ?", {id});
        signOutEverywhere(id);
    });
    // Once no row names them; any that a crash leaves go at the next start.
    for (const Database::Row& row : owned)
        QFile::remove(m_service.filePath(row["file"].toString()));
    return isRemoved;
}

void Users::signOutEverywhere(qint64 id)
{
    const Caller caller{.id = id};
    m_service.database().transaction([&] {
        m_service.tokens().revokeAll(caller);
        m_service.database().execute("DELETE FROM storage_grants WHERE owner = ?", {caller.owner()});
    });
}

// The profile is used only for a new account; a known identity keeps what its account has.
qint64 Users::findOrCreate(const QString& platform, const QString& subject, const Profile& profile)
{
    Database& database = m_service.database();
    qint64 id = 0;
    // Two first logins at once make one account.
    database.transaction([&] {
        if (const auto row =
                database.row("SELECT * FROM identities WHERE platform = ? AND subject = ?", {platform, subject})) {
            id = row->value("user_id").toLongLong();
            return;
        }
        id = create(profile);
        database.execute("INSERT INTO identities VALUES (?, ?, ?)", {platform, subject, id});
    });
    return id;
}

Users::PasswordHash Users::hash(const QString& password) const
{
    // A fresh salt each time, so equal passwords get different hashes. `setPassword` takes the
    // finished hash, which keeps the slow work out of its transaction.
    return {hashOf(m_service, password, randomHex())};
}

void Users::setPassword(qint64 id, const PasswordHash& hash)
{
    m_service.database().transaction([&] {
        m_service.database().execute("UPDATE users SET password_hash = ? WHERE id = ?", {hash.text, id});
        // Failed tries at the old password do not count against the new one.
        passwordAttempts(m_service.database(), id).forget();
    });
}

bool Users::hasPassword(qint64 id) const
{
    return !passwordHash(id).isEmpty();
}

Result<Users::PasswordHash, Reply> Users::checkPassword(qint64 id, const QString& password)
{
    Attempts attempts = passwordAttempts(m_service.database(), id);
    // Taken before the hashing, so a refused caller costs no hash, and cleared again only after a
    // right password.
    if (!attempts.take())
        return Reply::failure(AccountStatus::tooManyAttempts, "Too many wrong passwords");
    const QString stored = passwordHash(id);
    // The salt is what stands before the colon. An account without a password has an empty
    // `stored`, which never equals a hash, as that has at least a colon and a digest; so it is
    // answered as a wrong password.
    if (hashOf(m_service, password, stored.section(':', 0, 0)) != stored)
        return Reply::failure(AccountStatus::wrongPassword, "The password is wrong");
    attempts.forget();
    return PasswordHash{stored};
}

QString Users::passwordHash(qint64 id) const
{
    const auto row = m_service.database().row("SELECT password_hash FROM users WHERE id = ?", {id});
    // Empty both for an unknown id and for an account that has no password.
    return row ? row->value("password_hash").toString() : QString();
}

QJsonObject Users::signIn(qint64 id, Proof proof)
{
    const Caller caller{.id = id};
    QJsonObject answer;
    m_service.database().transaction([&] {
        // The answer is made before the time is updated, so it shows the previous login. On the
        // first one, `created_at` and `last_login_time` are still equal in it. Updated first, the
        // two would differ and the app would not see a first login.
        answer = session(caller, issueToken(caller, proof));
        // The app takes equal times for a first login, so even one in the same second must leave a later time.
        m_service.database().execute("UPDATE users SET last_login_time = MAX(?, created_at + 1) WHERE id = ?",
                                     {Clock::now().toSecsSinceEpoch(), id});
    });
    return answer;
}

std::optional<QJsonObject> Users::signInWithPassword(qint64 id, const PasswordHash& checked)
{
    std::optional<QJsonObject> answer;
    // Each password has a salt of its own, so a password set again, even the same one, is another hash.
    m_service.database().transaction([&] {
        // The password may have been changed since it was checked. Comparing in the transaction
        // that issues the token keeps the old one from signing in; the caller then gets none.
        if (passwordHash(id) == checked.text)
            answer = signIn(id);
    });
    return answer;
}

QJsonObject Users::session(const Caller& caller, const QString& token) const
{
    if (caller.isGuest)
        return {{"api_token", token}, {"device_id", caller.id}};
    // A user whose row is gone gets an empty object in place of the record.
    return {{"api_token", token}, {"user", record(caller.id).value_or(QJsonObject())}};
}

QString Users::issueToken(const Caller& caller, Proof proof)
{
    // A guest is always "guest", whatever the proof. User 42 gets "user,42," or "owner,42,"
    // followed by 32 random digits, which make the token hard to guess.
    const char* kind = caller.isGuest ? "guest" : proof == Proof::ownsAddress ? kAddressOwner : "user";
    const QString token = QString("%1,%2,%3").arg(kind).arg(caller.id).arg(randomHex());
    m_service.tokens().add(token, caller);
    return token;
}

// Reads the text alone and asks no table, so its answer means something only for a token that
// `Tokens::callerOf` knows.
Users::Proof Users::proofOf(const QString& token)
{
    return token.section(',', 0, 0) == kAddressOwner ? Proof::ownsAddress : Proof::other;
}

} // namespace LocalService
