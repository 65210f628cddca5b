#pragma once

#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFProductInit/QFProductInit.h"
#include "QFShareLib/QFShareLib.h"

/// The screens' way to the libraries and to the login and share component, as in `QFCommonBridge::account::showLogin`.
/// Main thread only.
namespace QFCommonBridge {

/// Sets up the libraries and the tracker, and sends the install report. Called once, before any screen exists.
void setup(int productID, bool isTest, std::shared_ptr<QFNetworkManager> networkManager,
           std::shared_ptr<const QFCommonConfigManager> configManager);

namespace QFProduct {
using QFProductInit::getAppConfig;
using QFProductInit::startFeedback;
using QFProductInit::versionUpdate;
} // namespace QFProduct

namespace QFAccount {
using QFShareLib::config;

/// Each of these two replaces the callback of any earlier login, and reports a new account to the tracker.
void showLogin(Screen* presenter, bool needTouristLogin, QFShareLib::LoginResultCallback callback);
void loginWithLastType(const QString& type, const QString& telephone, const QString& email, Screen* presenter,
                       QFShareLib::LoginResultCallback callback, const QString& callingCode = {});

using QFShareLib::deleteUser;
using QFShareLib::getUserInfo;
using QFShareLib::uploadAvatar;
using QFShareLib::userChange;
} // namespace QFAccount

namespace QFLoginUIConfig {
void config(const Filler<QFShareLibUIMaker>& configure);
}

namespace QFShare {
using QFShareLib::isDingTalkInstalled;
using QFShareLib::isQQInstalled;
using QFShareLib::isWeChatInstalled;
using QFShareLib::shareDingTalkWeb;
using QFShareLib::shareFacebookLink;
using QFShareLib::shareQQImages;
using QFShareLib::shareQQNews;
using QFShareLib::shareSystem;
using QFShareLib::shareTwitter;
using QFShareLib::shareWeChatImage;
using QFShareLib::shareWeChatMiniProgram;
using QFShareLib::shareWeChatWeb;
} // namespace QFShare

namespace product = QFProduct;
namespace account = QFAccount;
namespace share = QFShare;

} // namespace QFCommonBridge
