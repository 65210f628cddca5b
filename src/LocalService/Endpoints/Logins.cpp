// Every way to get a session. What one can then do with an account is in Accounts.cpp.

#include "LocalService/VerificationCodes.h"
#include "Platform/Core/Crypto.h"

namespace LocalService {

namespace {

const QString kRoot = "/base/passport/v1/api/";
const QString kStandInSecret = "stand-in key";
const QString kCarrierCallingCode = "86";

constexpr int kShortestPassword = 6;
constexpr int kLongestPassword = 20;

/// A request for a code has statuses of its own.
constexpr int kMalformedContact = -230;
constexpr int kUnknownScene = -202;
constexpr int kHasRegistered = -208;
constexpr int kEmailLimit = -210;
constexpr int kPhoneLimit = -305;

Reply accountNotFound()
{
    return Reply::failure(AccountStatus::notFound, "There is no such account");
}

Reply badToken()
{
    return Reply::failure(AccountStatus::badToken, "The token is not valid");
}

Reply sendCode(Service& service, const Request& request)
{
    const Contact contact = Contact::of(request);
    const QString scene = request.value("scene");
    if (!contact.isWellFormed())
        return Reply::failure(kMalformedContact, "The address is not valid");
    if (!QStringList{"login", "register", "resetpwd", "bind", "rebind"}.contains(scene))
        return Reply::failure(kUnknownScene, "Unknown scene");
    const bool isKnown = Users(service).find(contact).has_value();
    if (!isKnown && scene == "resetpwd")
        return accountNotFound();
    if (isKnown && scene == "register")
        return Reply::failure(kHasRegistered, "The account exists");
    if (isKnown && scene.endsWith("bind"))
        return Reply::failure(AccountStatus::boundElsewhere, "The address belongs to an account");
    // The code would reach another phone than the account's.
    if (Users(service).isOfAnotherCountry(contact))
        return accountNotFound();
    if (!VerificationCodes(service.database()).send(contact, scene))
        return Reply::failure(contact.isEmail ? kEmailLimit : kPhoneLimit, "Too many codes were sent");
    return Reply::success();
}

qint64 createAccount(Users& users, const Request& request, const Contact& contact)
{
    Users::Profile profile = profileOf(request, contact);
    // Named in the language of the app that made it.
    const QString user = request.language() == "zh" ? "用户" : request.language() == "tw" ? "用戶" : "User ";
    profile.nickname = contact.isEmail ? contact.address.section('@', 0, 0) : user + contact.address.right(4);
    return users.create(profile);
}

/// For a contact that the caller has proved to own. The first login makes the account.
Reply signInAs(Service& service, const Request& request, const Contact& contact)
{
    Users users(service);
    service.reach("signing in");
    std::optional<QJsonObject> answer;
    // Two first logins at once make one account, and the account found is signed in before a deletion can take it.
    service.database().transaction([&] {
        if (users.isOfAnotherCountry(contact))
            return;
        std::optional<qint64> id = users.find(contact);
        if (!id)
            id = createAccount(users, request, contact);
        answer = users.signIn(*id, Users::Proof::ownsAddress);
    });
    return answer ? Reply::success(*answer) : accountNotFound();
}

std::optional<Reply> refuseNewPassword(const QString& password)
{
    const qsizetype length = password.toUcs4().size();
    if (length >= kShortestPassword && length <= kLongestPassword)
        return std::nullopt;
    return Reply::failure(AccountStatus::badPassword, "A password has 6 to 20 characters");
}

Reply registerAccount(Service& service, const Request& request)
{
    Users users(service);
    const Contact contact = Contact::of(request);
    const QString password = request.value("password");
    if (!contact.isWellFormed())
        return contact.malformed();
    if (const std::optional<Reply> refusal = refuseNewPassword(password))
        return *refusal;
    if (password != request.value("password_confirm"))
        return Reply::failure(AccountStatus::passwordsDiffer, "The passwords differ");
    const Reply exists = Reply::failure(AccountStatus::alreadyRegistered, "The account exists");
    if (users.find(contact))
        return exists;
    // Anyone makes as many as they like, with no code to prove an address; logins go on within the reserve.
    service.keepDiskReserve();
    // Beside other requests, and before the account is made, so that none waits for it.
    const Users::PasswordHash hash = users.hash(password);
    std::optional<QJsonObject> answer;
    service.database().transaction([&] {
        // Another registration may have made it meanwhile.
        if (users.find(contact))
            return;
        const qint64 id = createAccount(users, request, contact);
        users.setPassword(id, hash);
        answer = users.signIn(id);
    });
    return answer ? Reply::success(*answer) : exists;
}

Reply resetPassword(Service& service, const Request& request)
{
    Users users(service);
    const Contact contact = Contact::of(request);
    const std::optional<qint64> id = users.find(contact);
    if (!id)
        return accountNotFound();
    if (const std::optional<Reply> refusal = refuseNewPassword(request.value("password")))
        return *refusal;
    if (const auto refusal =
            VerificationCodes(service.database()).redeem(contact, "resetpwd", request.value("captcha")))
        return *refusal;
    const Users::PasswordHash hash = users.hash(request.value("password"));
    std::optional<QJsonObject> answer;
    service.database().transaction([&] {
        // A deletion may have come since the account was found.
        if (!users.record(*id))
            return;
        users.setPassword(*id, hash);
        // Whoever knew the old password is signed out.
        users.signOutEverywhere(*id);
        answer = users.signIn(*id);
    });
    return answer ? Reply::success(*answer) : accountNotFound();
}

Reply logInByCode(Service& service, const Request& request)
{
    const Contact contact = Contact::of(request);
    if (!contact.isWellFormed())
        return contact.malformed();
    if (const auto refusal = VerificationCodes(service.database()).redeem(contact, "login", request.value("captcha")))
        return *refusal;
    return signInAs(service, request, contact);
}

Reply logInByPassword(Service& service, const Request& request)
{
    if (request.value("register") == "1")
        return registerAccount(service, request);
    Users users(service);
    const Contact contact = Contact::of(request);
    if (!contact.isWellFormed())
        return contact.malformed();
    const std::optional<qint64> id = users.find(contact);
    if (!id)
        return accountNotFound();
    const Result<Users::PasswordHash, Reply> checked = users.checkPassword(*id, request.value("password"));
    if (!checked)
        return checked.error();
    service.reach("signing in");
    if (const std::optional<QJsonObject> answer = users.signInWithPassword(*id, *checked))
        return Reply::success(*answer);
    // A reset or a deletion came after the check.
    return users.record(*id) ? Reply::failure(AccountStatus::wrongPassword, "The password is wrong")
                             : accountNotFound();
}

/// Where a real service would ask the platform, this one checks the signature of the app's stand-in for it.
/// A credential is the subject and its signature, both in hexadecimal, with a dot between them.
std::optional<QString> subjectOf(Service& service, const QString& platform, const QString& credential)
{
    const QByteArray subject = QByteArray::fromHex(credential.section('.', 0, 0).toUtf8());
    const QByteArray signature =
        Crypto::hmacSha1(platform.toUtf8() + ':' + subject, service.secret(kStandInSecret).toUtf8());
    return credential.section('.', 1) == signature.toHex() ? std::optional<QString>(subject) : std::nullopt;
}

Reply logInByPlatform(const QString& platform, const QString& credentialKey, Service& service, const Request& request)
{
    const std::optional<QString> subject = subjectOf(service, platform, request.value(credentialKey));
    if (!subject)
        return badToken();
    Users users(service);
    Users::Profile profile = profileOf(request);
    profile.nickname = *subject;
    service.reach("signing in");
    QJsonObject answer;
    // The account found is signed in before a deletion can take it.
    service.database().transaction([&] { answer = users.signIn(users.findOrCreate(platform, *subject, profile)); });
    return Reply::success(answer);
}

Reply logInByCarrier(Service& service, const Request& request)
{
    const std::optional<QString> number = subjectOf(service, "carrier", request.value("token"));
    return number ? signInAs(service, request, {.address = *number, .callingCode = kCarrierCallingCode}) : badToken();
}

Reply logInByToken(Service& service, const Request& request)
{
    const QString token = request.value("api_token");
    const std::optional<Caller> caller = service.tokens().callerOf(token);
    return caller ? Reply::success(Users(service).session(*caller, token)) : badToken();
}

/// A device is the same guest each time, so it finds its files again.
Reply logInAsGuest(Service& service, const Request& request)
{
    const QString hash = request.value("device_hash");
    if (hash.isEmpty())
        return Reply::failure(AccountStatus::badRequest, "device_hash is required");
    service.database().execute("INSERT OR IGNORE INTO devices (hash) VALUES (?)", {hash});
    const auto device = service.database().row("SELECT id FROM devices WHERE hash = ?", {hash});
    const Caller guest{.id = device->value("id").toLongLong(), .isGuest = true};
    Users users(service);
    return Reply::success(users.session(guest, users.issueToken(guest)));
}

Reply logIn(Service& service, const Request& request)
{
    static const QHash<int, std::function<Reply(Service&, const Request&)>> byType = {
        {1, logInByCode},
        {2, logInByPassword},
        {3, logInByCode},
        {4, logInByPassword},
        {5, std::bind_front(logInByPlatform, "qq", "access_token")},
        {7, std::bind_front(logInByPlatform, "weixin", "code")},
        {9, std::bind_front(logInByPlatform, "dingtalk", "code")},
        {10, std::bind_front(logInByPlatform, "google", "id_token")},
        {11, std::bind_front(logInByPlatform, "facebook", "access_token")},
        {12, std::bind_front(logInByPlatform, "twitter", "access_token")},
        {13, std::bind_front(logInByPlatform, "apple", "id_token")},
        {15, logInByToken},
        {24, logInByCarrier},
        {27, logInAsGuest}};
    const auto handler = byType.value(request.value("type").toInt());
    return handler ? handler(service, request) : Reply::failure(AccountStatus::badRequest, "Unknown login type");
}

void addLogins(Service& service)
{
    service.database().execute(
        "CREATE TABLE IF NOT EXISTS devices (id INTEGER PRIMARY KEY, hash TEXT NOT NULL UNIQUE)");
    VerificationCodes(service.database()).createTable();
    service.route("POST", kRoot + "captcha", std::bind_front(sendCode, std::ref(service)));
    service.route("POST", kRoot + "login", std::bind_front(logIn, std::ref(service)));
    service.route("POST", kRoot + "register", std::bind_front(registerAccount, std::ref(service)));
    service.route("PUT", kRoot + "users/password", std::bind_front(resetPassword, std::ref(service)));

    service.addSetting("sdk/stand_in_key", service.secret(kStandInSecret));
}

const EndpointGroup group(addLogins);

} // namespace

} // namespace LocalService
