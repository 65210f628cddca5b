/*
 * Builds the base URL that a request's API name is appended to. Without a common domain it is the
 * app's own path on a gateway; with one, the switch picks host and path. Ads alone ignores both
 * test mode and region. Settings and region are read at each call, so a changed region shows in
 * the next URL built.
 */
#include "QFCommonTools/QFApiManager.h"

#include "Platform/Core/Settings.h"
#include "QFCommonTools/QFCommonTools.h"

using QFCommonTools::isCN;
using QFCommonTools::isTest;

namespace {

constexpr char kTest[] = "hosts/test_gateway";
constexpr char kTestMainland[] = "hosts/test_mainland_gateway";
constexpr char kGlobal[] = "hosts/global_gateway";
constexpr char kMainland[] = "hosts/mainland_gateway";
constexpr char kMainlandAccount[] = "hosts/mainland_account_gateway";

QString onGateway(const char* hostSetting, const char* pathRoot)
{
    return "https://" + Settings::required(hostSetting) + '/' + pathRoot;
}

QString memberUrl()
{
    const char* setting = isTest() ? "urls/member_test" : isCN() ? "urls/member_mainland" : "urls/member_global";
    const QString url = Settings::url(setting).toString();
    // The trailing slash lets an API name be appended directly, whichever way the setting is
    // written.
    return url.endsWith('/') ? url : url + '/';
}

} // namespace

QString QFBaseDomainType::baseUrl() const
{
    if (!m_common)
        return onGateway(isTest() ? (isCN() ? kTestMainland : kTest) : (isCN() ? kMainland : kGlobal), "app/glimmer/");
    switch (*m_common) {
    case QFCommonDomainType::user:
        // Test mode is checked first, so a mainland user in test mode gets kTest here, not
        // kTestMainland.
        return onGateway(isTest() ? kTest : isCN() ? kMainlandAccount : kGlobal, "base/passport/");
    case QFCommonDomainType::Ads:
        return onGateway(kMainland, "base/flyer/");
    case QFCommonDomainType::support:
        return onGateway(isTest() ? kTest : kGlobal, "base/support/");
    case QFCommonDomainType::member:
        return memberUrl();
    }
    Q_UNREACHABLE();
}
