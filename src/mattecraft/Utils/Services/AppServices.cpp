/*
 * Runs the launch sequence: the database, the common library with its network and key providers,
 * the login component, the rating record and finally the account. The login settings are passed as
 * functions that fill in a maker.
 */
#include "mattecraft/Utils/Services/AppServices.h"

#include "Platform/Core/Folders.h"
#include "QFCommonBridge/QFCommonBridge.h"
#include "mattecraft/Utils/Account/DBManager.h"
#include "mattecraft/Utils/Account/NetworkManager.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/Services/LoginConfiguration.h"
#include "mattecraft/Utils/Settings/CommonConfig.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

namespace {

constexpr int kRetryLimit = 3;
constexpr bool kUsesTestHosts = false;

} // namespace

void startAppServices()
{
    // Without a documents folder the database stays closed, and the rest of the launch still goes
    // on.
    if (const QString documents = Folders::documents(); !documents.isEmpty())
        DBManager::shared().open(documents);
    QFCommonBridge::setup(QFAppSetting::productId(), kUsesTestHosts, std::make_shared<NetworkManager>(kRetryLimit),
                          std::make_shared<CommonConfig>());
    QFCommonBridge::account::config(QFAppSetting::configureThirdParty);
    QFCommonBridge::QFLoginUIConfig::config(QFAppSetting::configureLoginUI);
    // Adds only missing entries, so values from earlier launches survive.
    QFAppSetting::prepareRatingInfo();
    UserCenter::shared().setup();
}
