#include "mattecraft/Utils/Account/UserCenter.h"

#include "Platform/Core/KeyValueCache.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/Toast.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/Log.h"
#include "QFCommonTools/QFNetwork.h"
#include "mattecraft/Utils/Account/DBManager.h"
#include "mattecraft/Utils/Api/UserCenterApi.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

#include <execinfo.h>

#include <array>

namespace {

constexpr char kCacheName[] = "kUserInfo";
constexpr char kCachedUserKey[] = "user";
constexpr char kLoginRecordKey[] = "UserInfo";

/// Shows later who signed the user out.
void logCallStack()
{
    std::array<void*, 32> frames{};
    const int count = backtrace(frames.data(), frames.size());
    const std::unique_ptr<char*[], decltype(&std::free)> symbols(backtrace_symbols(frames.data(), count), std::free);
    QFCommonTools::logI("clearUserInfo 函数堆栈信息：");
    for (int index = 0; symbols && index < count; ++index)
        QFCommonTools::logI(symbols[index]);
    QFCommonTools::logI("-------------------------");
}

} // namespace

UserCenter& UserCenter::shared()
{
    static UserCenter center;
    return center;
}

void UserCenter::setup()
{
    loadLoggedInUser();
    if (!isLogin)
        requestGuestToken({});
}

void UserCenter::saveUser(bool isSuccess, const std::optional<QFUserContent>& content, const Completion& completion)
{
    const bool hasAccount = isSuccess && content;
    if (hasAccount) {
        apiToken = content->api_token;
        userInfo = isGuestLogin(*content)
                       ? QFUser{.nickname = QFLang("key_guest"), .user_id = content->device_id.value_or(0)}
                       : *content->user;
        storeAccount();
        rememberLogin(*content);
    }
    Toast::hideAll();
    notify(completion, hasAccount);
}

void UserCenter::loginWithSavedAccount(const Completion& completion)
{
    const std::optional<QString> userId = userIdIn(apiToken);
    if (!userId) {
        notify(completion, false);
        return;
    }
    QFNetwork::shared().request<QFUser>(UserCenterApi::getUserInfo(*userId),
                                        [this, token = apiToken, userId, completion](const QFResult<QFUser>& result) {
                                            // The reply says nothing about an account that has signed in since.
                                            if (apiToken == token)
                                                handleLoginResponse(result, *userId, completion);
                                            else
                                                notify(completion, false);
                                        });
}

void UserCenter::clearUserInfo(const Completion& completion)
{
    logCallStack();
    apiToken.reset();
    userInfo.reset();
    isLogin = false;
    DBManager::shared().logout();
    UserDefaults::shared().remove(kLoginRecordKey);
    NotificationCenter::shared().post(QFUserInfoUpdateNotification);
    requestGuestToken(completion);
}

void UserCenter::cacheUserInfo() const
{
    if (userInfo)
        KeyValueCache::named(kCacheName).set(kCachedUserKey, QString(Json::toText(*userInfo)));
}

std::optional<QFUser> UserCenter::cachedUser()
{
    return Json::fromText<QFUser>(KeyValueCache::named(kCacheName).text(kCachedUserKey).value_or(QString()).toUtf8());
}

void UserCenter::forgetCachedUser()
{
    KeyValueCache::named(kCacheName).remove(kCachedUserKey);
}

void UserCenter::rememberLogin(QFUserContent content)
{
    content.api_token = "";
    UserDefaults::shared().set(kLoginRecordKey, QString(Json::toText(content)));
}

std::optional<QString> UserCenter::userIdIn(const std::optional<QString>& token)
{
    return token && token->contains(',') ? std::optional(token->section(',', 1, 1)) : std::nullopt;
}

void UserCenter::loadLoggedInUser()
{
    const std::optional<DBManager::Account> account = DBManager::shared().selectLoggedInUser();
    isLogin = account.has_value();
    if (!account)
        return;
    apiToken = account->apiToken;
    userInfo = account->user;
    QFCommonBridge::localLog::info(QString("user: userId:%1,telephone:%2,nickname:%3,email:%4")
                                       .arg(QString::number(*userInfo->user_id), userInfo->telephone.value_or("nil"),
                                            userInfo->nickname.value_or("nil"), userInfo->email.value_or("nil")));
}

void UserCenter::storeAccount()
{
    isLogin = true;
    cacheUserInfo();
    DBManager::shared().upsertUser(*userInfo, apiToken.value_or(QString()), "1");
}

void UserCenter::requestGuestToken(const Completion& completion)
{
    QFNetwork::shared().request(
        UserCenterApi::signInWithTourist(),
        [this, completion](const QFResult<QJsonObject>& result) { handleGuestToken(result, completion); });
}

void UserCenter::handleLoginResponse(const QFResult<QFUser>& result, const QString& userId,
                                     const Completion& completion)
{
    if (!result) {
        clearUserInfo();
        notify(completion, false);
        return;
    }
    userInfo = *result;
    if (userInfo->user_id == 0) {
        bool isNumber = false;
        const qint64 id = userId.toLongLong(&isNumber);
        userInfo->user_id = isNumber ? std::optional(id) : std::nullopt;
    }
    if (userInfo->nickname == "")
        userInfo->nickname = QFLang("key_guest");
    storeAccount();
    notify(completion, true);
}

void UserCenter::handleGuestToken(const QFResult<QJsonObject>& result, const Completion& completion)
{
    if (!result)
        QFCommonTools::logE("匿名token获取失败：" + result.error().description());
    const auto token = Json::decode<QString>(result.valueOr({}).value("data")["api_token"]);
    if (token)
        guestToken = token;
    notify(completion, token.has_value());
}
