#pragma once

#include "LocalService/Service.h"

namespace LocalService {

/// The statuses with which the account endpoints refuse a request.
namespace AccountStatus {
enum : int {
    badRequest = 400,
    notYours = 403,
    notFound = -200,
    notAllowed = -201,
    alreadyRegistered = -203,
    alreadyBound = -204,
    wrongPassword = -205,
    boundElsewhere = -206,
    badToken = -207,
    passwordsDiffer = -209,
    passwordNeeded = -228,
    tooManyAttempts = -240,
    wrongCode = -303,
    tooManyWrongCodes = -307,
    badEmail = 600100,
    badTelephone = 600200,
    badPassword = 600300,
};
}

/// The phone number or e-mail address that a request names. Accounts are found by the number without its calling
/// code, since a password login sends none.
struct Contact {
    bool isEmail = false;
    QString address;
    /// Without "+"; empty when the request names none.
    QString callingCode;

    static Contact of(const Request& request);
    bool isWellFormed() const;
    /// The reply for one that is not.
    Reply malformed() const;
};

/// The accounts in the table "users", and the platforms' identities that lead to them.
class Users {
public:
    struct Profile {
        QString nickname;
        QString email;
        QString telephone;
        QString countryCode;
        QString region;
        QString language;
    };

    /// What a login has shown. Whoever can be reached at the account's address could also reset its password.
    enum class Proof { other, ownsAddress };

    explicit Users(Service& service) : m_service(service) {}
    void createTables();

    /// Returns the new account's id.
    qint64 create(const Profile& profile);
    std::optional<qint64> find(const Contact& contact) const;
    /// Whether an account has these digits under another calling code, which makes them somebody else's phone.
    bool isOfAnotherCountry(const Contact& contact) const;
    /// The account as the app reads it.
    std::optional<QJsonObject> record(qint64 id) const;
    /// Changes what is not empty.
    void update(qint64 id, const Profile& profile, const QString& avatar = {});
    /// With its tokens, storage grants, identities and pictures, where `isAllowed` holds in the same transaction.
    /// Returns whether it did.
    bool remove(qint64 id, const std::function<bool()>& isAllowed = {});
    /// Revokes every token of the account, and the storage grants that they took.
    void signOutEverywhere(qint64 id);

    /// The account of that user of a social platform, which is made at the first login.
    qint64 findOrCreate(const QString& platform, const QString& subject, const Profile& profile);

    /// A password's salted hash, "salt:digest", as it is kept. It takes a while, so it is made before a transaction.
    struct PasswordHash {
        QString text;
    };
    PasswordHash hash(const QString& password) const;

    /// Only a salted hash is kept.
    void setPassword(qint64 id, const PasswordHash& hash);
    void setPassword(qint64 id, const QString& password) { setPassword(id, hash(password)); }
    bool hasPassword(qint64 id) const;
    /// The stored hash that the password matches, or the refusal. After too many wrong ones, any is refused for a
    /// while. Not in a transaction, as it hashes.
    Result<PasswordHash, Reply> checkPassword(qint64 id, const QString& password);

    /// What a successful login answers: a new token, and the account as it was before this login. One transaction,
    /// and part of the caller's where it is in one, so that the account that it found is the one signed in.
    QJsonObject signIn(qint64 id, Proof proof = Proof::other);
    /// The same after `checkPassword`, which holds no lock: none where the account is gone or its password is no
    /// longer the one checked, as a reset or a deletion that came between leaves no session.
    std::optional<QJsonObject> signInWithPassword(qint64 id, const PasswordHash& checked);
    /// The same for a token that the caller already has.
    QJsonObject session(const Caller& caller, const QString& token) const;
    /// A new token, whose second comma-separated part is the caller's id.
    QString issueToken(const Caller& caller, Proof proof = Proof::other);
    /// Of a token that is known to be valid.
    static Proof proofOf(const QString& token);

private:
    QString passwordHash(qint64 id) const;

    Service& m_service;
};

/// What a request says of a new or changed account. The nickname is left empty.
Users::Profile profileOf(const Request& request, const Contact& contact = {});

} // namespace LocalService
