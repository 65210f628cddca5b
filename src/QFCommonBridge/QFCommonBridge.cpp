#include "QFCommonBridge/QFCommonBridge.h"

#include "QFAppTracker/QFAppTracker.h"
#include "QFCommonBridge/InstallReport.h"

namespace QFCommonBridge {

namespace {

QFShareLib::LoginResultCallback reportRegistration(QFShareLib::LoginResultCallback callback)
{
    return [callback = std::move(callback)](bool isSuccess, const std::optional<QFUserContent>& content) {
        if (isSuccess && isFirstRegister(content))
            QFAppTracker::logEvent([](QFAppEventModel& event) { event.name = QFAppEventName::register_; });
        notify(callback, isSuccess, content);
    };
}

} // namespace

void setup(int productID, bool isTest, std::shared_ptr<QFNetworkManager> networkManager,
           std::shared_ptr<const QFCommonConfigManager> configManager)
{
    QFCommonTools::setup(productID, isTest, std::move(networkManager), std::move(configManager));
    QFProductInit::setup(productID);
    QFAppTracker::setup();
    reportInstall(productID);
}

void QFAccount::showLogin(Screen* presenter, bool needTouristLogin, QFShareLib::LoginResultCallback callback)
{
    QFShareLib::showLogin(presenter, needTouristLogin);
    QFShareLib::loginResultCallback = reportRegistration(std::move(callback));
}

void QFAccount::loginWithLastType(const QString& type, const QString& telephone, const QString& email,
                                  Screen* presenter, QFShareLib::LoginResultCallback callback,
                                  const QString& callingCode)
{
    QFShareLib::loginWithLastType(type, telephone, email, presenter, callingCode);
    QFShareLib::loginResultCallback = reportRegistration(std::move(callback));
}

void QFLoginUIConfig::config(const Filler<QFShareLibUIMaker>& configure)
{
    QFShareLib::customUI(configure);
}

} // namespace QFCommonBridge
