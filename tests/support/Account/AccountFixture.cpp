#include "support/Account/AccountFixture.h"

#include "Platform/Core/Folders.h"
#include "mattecraft/Utils/Account/DBManager.h"
#include "mattecraft/Utils/Account/NetworkManager.h"
#include "mattecraft/Utils/Settings/CommonConfig.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

void AccountFixture::SetUp()
{
    DBManager::shared().open(Folders::documents());
    QFCommonTools::setup(QFAppSetting::productId(), false, std::make_shared<NetworkManager>(3),
                         std::make_shared<CommonConfig>());
    QFAppSetting::prepareRatingInfo();
    UserCenter::shared().setup();
    settle();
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
