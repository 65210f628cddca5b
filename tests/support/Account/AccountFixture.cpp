/*
 * Starts the app's services against the local service and makes accounts there, which signIn also
 * hands to UserCenter.
 */
#include "support/Account/AccountFixture.h"

#include "Platform/Core/UserDefaults.h"
#include "mattecraft/Utils/CustomUI/QFThemeTemplate.h"
#include "mattecraft/Utils/Services/AppServices.h"

void AccountFixture::SetUp()
{
    // With the install's channel known, the tracker sends nothing while the test runs.
    UserDefaults::shared().set("QFCommonBridge_attributeAppType", "appstore");
    startAppServices();
    QFThemeTemplate::shared().apply();
    settle();
    // Being idle does not prove that the guest login succeeded, so the token is checked before the
    // launch's requests are forgotten.
    ASSERT_TRUE(UserCenter::shared().guestToken);
    scripting().forgetRequests();
}

QFUserContent AccountFixture::newAccount(const LocalService::Users::Profile& profile)
{
    LocalService::Users users(service());
    return Json::decode<QFUserContent>(users.signIn(users.create(profile))).value();
}

QFUserContent AccountFixture::signIn(const LocalService::Users::Profile& profile)
{
    const QFUserContent content = newAccount(profile);
    UserCenter::shared().saveUser(true, content);
    return content;
}
