#include "LocalService/Service.h"

namespace LocalService {

namespace {

/// No advert leads to this machine, so every install is put down to the store.
constexpr char kAppType[] = "appstore";

Reply attribution(const QString& id)
{
    return Reply::success(
        QJsonObject{{"id", id}, {"result", kAppType}, {"state", 1}, {"http_status", 200}, {"retry", 0}});
}

Reply attribute(Service& service, const Request& request)
{
    const QString device = request.json().value("device")["hash"].toString();
    if (device.isEmpty())
        return Reply::failure(400, "The request names no device");
    // Any stranger asks, for as many devices as it likes.
    service.keepDiskReserve();
    service.database().execute("INSERT OR IGNORE INTO attributions VALUES (?, ?, NULL)", {device, randomHex()});
    const auto row = service.database().row("SELECT id FROM attributions WHERE device = ?", {device});
    return attribution(row->value("id").toString());
}

Reply recordAction(Service& service, const Request& request)
{
    const QString id = request.captures[0];
    const int changed = service.database().execute("UPDATE attributions SET last_action = ? WHERE id = ?",
                                                   {request.value("action"), id});
    return changed > 0 ? attribution(id) : Reply::failure(404, "Unknown tracker id");
}

void addAttribution(Service& service)
{
    service.addSetting("info/AttributionDevKey", service.secret("attribution key", 22));
    service.addSetting("info/AttributionAppID", "1");
    service.addSetting("urls/fingerprint", service.url("/api/client/info"));
    service.database().execute(
        "CREATE TABLE IF NOT EXISTS attributions (device TEXT PRIMARY KEY, id TEXT, last_action TEXT)");

    service.route("POST", "/base/flyer/attributions/client", std::bind_front(attribute, std::ref(service)));
    service.route("POST", "/base/flyer/attributions/client/(.+)", std::bind_front(recordAction, std::ref(service)));
    service.route("GET", "/api/client/info", [](const Request&) {
        return Reply::success(QJsonObject{{"apptype", kAppType}});
    });
}

const EndpointGroup group(addAttribution);

} // namespace

} // namespace LocalService
