// What a signed-in caller can do with their own account. The ways to sign in are in Logins.cpp.

#include "LocalService/Resources.h"
#include "LocalService/VerificationCodes.h"
#include "Platform/Core/ImageCodec.h"

namespace LocalService {

namespace {

using AccountHandler = Reply (*)(Service&, const Request&, const Caller&);

Reply fetchUser(Service& service, const Request&, const Caller& caller)
{
    // The app fills these in for a guest.
    if (caller.isGuest)
        return Reply::success(QJsonObject{{"user_id", 0}, {"nickname", ""}});
    const std::optional<QJsonObject> user = Users(service).record(caller.id);
    return user ? Reply::success(*user) : Reply::unauthorized();
}

Reply changeUser(Service& service, const Request& request, const Caller& caller)
{
    Users users(service);
    users.update(caller.id, {.nickname = request.value("nickname")}, request.value("avatar"));
    return Reply::success(users.session(caller, request.bearerToken()));
}

/// A phone number is proved by a code. The app has none for an e-mail address.
Reply bindContact(Service& service, const Request& request, const Caller& caller)
{
    Users users(service);
    const Contact contact = Contact::of(request);
    if (!contact.isWellFormed())
        return contact.malformed();
    std::optional<Reply> refusal;
    // So that no two accounts bind one address at once.
    service.database().transaction([&] {
        if (const std::optional<qint64> owner = users.find(contact)) {
            refusal = Reply::failure(owner == caller.id ? AccountStatus::alreadyBound : AccountStatus::boundElsewhere,
                                     "The address belongs to an account");
            return;
        }
        // A token alone must not take away the owner's way to reset the password.
        if (!users.record(caller.id)
                 .value_or(QJsonObject())
                 .value(contact.isEmail ? "email" : "telephone")
                 .toString()
                 .isEmpty()) {
            refusal = Reply::failure(AccountStatus::alreadyBound, "The account has one already");
            return;
        }
        if (!contact.isEmail)
            refusal = VerificationCodes(service.database()).redeem(contact, "bind", request.value("captcha"));
        if (!refusal)
            users.update(caller.id, profileOf(request, contact));
    });
    return refusal ? *refusal : fetchUser(service, request, caller);
}

Reply uploadAvatar(Service& service, const Request& request, const Caller& caller)
{
    const FormPart file = request.part("file").value_or(FormPart());
    const QSize size = file.file ? ImageCodec::sizeOfFile(file.file->path()) : ImageCodec::sizeOf(file.content);
    if (!size.isValid())
        return Reply::failure(AccountStatus::badRequest, "The file is no picture");
    service.reach("storing");
    const std::optional<Resource> picture = addResourceIf(service, caller.owner(), file.fileName, file.whole(),
                                                          [&] { return service.isStillSignedIn(request, caller); });
    if (!picture)
        return Reply::unauthorized();
    return Reply::success(QJsonObject{{"avatar", service.fileUrl(picture->file)}});
}

Reply deleteUser(Service& service, const Request& request, const Caller& caller)
{
    Users users(service);
    const QString password = request.value("password");
    // The app asks for the password only after a login by password.
    const bool isExcused = password.isEmpty() && Users::proofOf(request.bearerToken()) == Users::Proof::ownsAddress;
    if (users.hasPassword(caller.id) && !isExcused) {
        if (password.isEmpty())
            return Reply::failure(AccountStatus::passwordNeeded, "The password is needed");
        if (const Result<Users::PasswordHash, Reply> checked = users.checkPassword(caller.id, password); !checked)
            return checked.error();
    }
    service.reach("deleting");
    // A reset since the checks has revoked the token.
    if (!users.remove(caller.id, [&] { return service.isStillSignedIn(request, caller); }))
        return Reply::unauthorized();
    return Reply::success();
}

/// Guests and users are numbered apart, so a guest must never reach the user of the same number.
std::optional<Reply> refuseOthers(const Request& request, const Caller& caller)
{
    if (request.captures[0].toLongLong() != caller.id)
        return Reply::failure(AccountStatus::notYours, "This is not your account");
    if (caller.isGuest && request.method != "GET")
        return Reply::failure(AccountStatus::notAllowed, "A guest has no account");
    return std::nullopt;
}

void addAccounts(Service& service)
{
    Users(service).createTables();
    const auto route = [&service](const QString& method, const QString& tail, AccountHandler handler,
                                  SignedInIntake intake = {}) {
        intake.refuseHead = refuseOthers;
        service.routeSignedIn(method, R"(/base/passport/v1/api/users/(\d+))" + tail,
                              std::bind_front(handler, std::ref(service)), intake);
    };
    route("GET", {}, fetchUser);
    route("PUT", {}, changeUser);
    route("DELETE", {}, deleteUser);
    route("PUT", "/contactinfo", bindContact);
    route("POST", "/avatar", uploadAvatar, {.largestBody = kLargestPicture, .takesForm = true});
}

const EndpointGroup group(addAccounts);

} // namespace

} // namespace LocalService
