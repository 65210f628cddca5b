#include "LocalService/Users.h"

namespace LocalService {

namespace {

constexpr int kGuestLoginType = 27;

void addTables(Database& database)
{
    database.execute("CREATE TABLE IF NOT EXISTS devices (id INTEGER PRIMARY KEY, hash TEXT NOT NULL UNIQUE)");
    database.execute(R"(CREATE TABLE IF NOT EXISTS users (
        id INTEGER PRIMARY KEY AUTOINCREMENT, nickname TEXT, avatar TEXT, region TEXT, country_code TEXT,
        telephone TEXT, email TEXT, language TEXT, password_hash TEXT, created_at INTEGER, last_login_time INTEGER))");
}

/// A device is the same guest each time, so it finds its files again.
Reply signInAsGuest(Service& service, const Request& request)
{
    const QString hash = request.value("device_hash");
    if (hash.isEmpty())
        return Reply::failure(400, "device_hash is required");
    service.database().execute("INSERT OR IGNORE INTO devices (hash) VALUES (?)", {hash});
    const qint64 id = service.database().row("SELECT id FROM devices WHERE hash = ?", {hash})->value("id").toLongLong();
    return Reply::success(
        QJsonObject{{"api_token", Users(service).issueToken({.id = id, .isGuest = true})}, {"device_id", id}});
}

Reply logIn(Service& service, const Request& request)
{
    if (request.value("type").toInt() == kGuestLoginType)
        return signInAsGuest(service, request);
    return Reply::failure(400, "Unknown login type");
}

Reply fetchUser(Service& service, const Request& request, const Caller& caller)
{
    if (request.captures[0].toLongLong() != caller.id)
        return Reply::failure(403, "This is not your account");
    // The app fills these in for a guest.
    if (caller.isGuest)
        return Reply::success(QJsonObject{{"user_id", 0}, {"nickname", ""}});
    const std::optional<QJsonObject> user = Users(service).record(caller.id);
    return user ? Reply::success(*user) : Reply::unauthorized();
}

void addAccounts(Service& service)
{
    addTables(service.database());
    service.route("POST", "/base/passport/v1/api/login", std::bind_front(logIn, std::ref(service)));
    service.routeSignedIn("GET", R"(/base/passport/v1/api/users/(\d+))", std::bind_front(fetchUser, std::ref(service)));
}

const EndpointGroup group(addAccounts);

} // namespace

} // namespace LocalService
