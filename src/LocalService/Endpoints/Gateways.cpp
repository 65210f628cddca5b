#include "LocalService/Service.h"

#include <QLocale>

namespace LocalService {

namespace {

/// There is no address to look up on loopback, so the caller lives where this machine does.
Reply location(const Request&)
{
    const QString country = QLocale::territoryToCode(QLocale::system().territory());
    return Reply::success(QJsonObject{{"country", country.isEmpty() ? "US" : country}});
}

/// The service listens on loopback only, so that is every caller's address.
Reply ipPage(const Request&)
{
    return Reply::content(R"(var returnCitySN = {"cip": "127.0.0.1"};)", "text/javascript");
}

/// One service plays every gateway, whatever the region.
void addGateways(Service& service)
{
    for (const char* name : {"hosts/test_gateway", "hosts/test_mainland_gateway", "hosts/global_gateway",
                             "hosts/mainland_gateway", "hosts/mainland_account_gateway", "hosts/location"})
        service.addSetting(name, service.host());
    for (const char* name : {"urls/member_test", "urls/member_mainland", "urls/member_global"})
        service.addSetting(name, service.url("/base/member/"));
    // Loopback works while the machine is offline.
    service.addSetting("device/network", "wifi");
    service.route("GET", "/base/support/location", location);
    service.addSetting("network/ip_echo_url", service.url("/ip"));
    service.route("GET", "/ip", ipPage);
}

const EndpointGroup group(addGateways);

} // namespace

} // namespace LocalService
