/*
 * Reads the signed-in account and changes its nickname or avatar. A change works on a copy of the
 * account, goes to the service through sendChange, and only after a confirmed answer reaches
 * UserCenter, its cache and the database; then a notification tells the screens. The avatar takes
 * two more steps first: a scaled PNG is written in the background and uploaded, and the address
 * that comes back is what the account stores. User defaults hold the login type and one counter
 * for each day with nickname requests.
 */
#include "mattecraft/Sections/UserCenter/Model/Account.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/WebView.h"
#include "QFCommonBridge/QFCommonBridge.h"
#include "QFCommonConst/AppFolders.h"
#include "QFCommonTools/Converters.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "mattecraft/Utils/Account/DBManager.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>

namespace {

using Completion = std::function<void(bool)>;

constexpr int kShortestNickname = 4;
constexpr int kNicknameChangesPerDay = 3;
constexpr QSize kLargestAvatar(350, 350);

/// The user default that counts a day's nickname changes.
QString todayKey()
{
    return QFCommonTools::currentTimeToString("yyyy-MM-dd");
}

qint64 nicknameChangesOn(const QString& dayKey)
{
    return UserDefaults::shared().integer(dayKey).value_or(0);
}

// Yields a copy, so a caller can alter it for a request while UserCenter keeps the old values
// until the service agrees. The avatar is filled in, if only with an empty text, so that the field
// is present.
std::optional<QFUserContent> currentAccount()
{
    const UserCenter& center = UserCenter::shared();
    if (!center.userInfo)
        return std::nullopt;
    QFUserContent account{.api_token = center.apiToken, .user = center.userInfo};
    account.user->avatar = account.user->avatar.value_or("");
    return account;
}

/// Fails too when the account has been signed out before the answer.
void sendChange(const QFUserContent& account, const Completion& completion)
{
    QFCommonBridge::account::userChange(account, [=](bool isSuccess, const std::optional<QFUserContent>&) {
        const UserCenter& center = UserCenter::shared();
        // The token tells whether the same session is still there. If the user signed out and into
        // another account meanwhile, the tokens differ, and the answer must not be written into
        // the new account.
        completion(isSuccess && center.userInfo && center.apiToken == account.api_token);
    });
}

/// The picture as it was written; null when that failed.
QImage writeAvatar(const QImage& picture, const QString& path)
{
    // The bound comes first so that small pictures are not enlarged: 200 by 100 stays as it is,
    // while 1000 by 200 is bounded to 350 by 200 and then fitted to 350 by 70.
    const QSize size = picture.size().scaled(picture.size().boundedTo(kLargestAvatar), Qt::KeepAspectRatio);
    const QImage avatar = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return writeFile(path, ImageCodec::encodePng(avatar)) ? avatar : QImage();
}

// Needs a signed-in user, since it dereferences userInfo; the check in sendChange ensures that.
// The notification comes last, so that its observers find the new address already stored.
void storeAvatar(const QString& address, const QImage& avatar)
{
    UserCenter& center = UserCenter::shared();
    center.userInfo->avatar = address;
    center.cacheUserInfo();
    DBManager::shared().upsertUser(*center.userInfo, center.apiToken.value_or(""), "1");
    NotificationCenter::shared().post(QFUserAvatarUpdateNotification, avatar);
}

void uploadAvatar(QFUserContent account, const QString& path, const QImage& avatar, const Completion& completion)
{
    const auto useAddress = [=](const Result<QString>& address) mutable {
        // The file has served its purpose whether the upload worked or not, so it goes before the
        // two outcomes part.
        QFile::remove(path);
        if (!address)
            return notify(completion, false);
        account.user->avatar = *address;
        sendChange(account, [=](bool isChanged) {
            if (isChanged)
                storeAvatar(*address, avatar);
            notify(completion, isChanged);
        });
    };
    QFCommonBridge::account::uploadAvatar(QUrl::fromLocalFile(path), QString::number(account.user->user_id.value_or(0)),
                                          account.api_token.value_or(""), useAddress);
}

} // namespace

std::optional<QFLastLoginType> storedLoginType()
{
    return fromRawValue<QFLastLoginType>(UserDefaults::shared().text(kUserLoginType).value_or(QString()));
}

// Without the stored login type, a tap on the header in QFMineController leads to the normal login
// and not to the page for the last login.
void forgetDeletedAccount()
{
    UserDefaults::shared().remove(kUserLoginType);
    UserCenter::forgetCachedUser();
}

bool isTouristLogin()
{
    return storedLoginType() == QFLastLoginType::tourist;
}

QFUser currentUser()
{
    return UserCenter::shared().userInfo.value_or(QFUser());
}

QUrl currentAvatarUrl()
{
    const QUrl url(currentUser().avatar.value_or(QString()));
    return isWebAddress(url) ? url : QUrl();
}

void signOut()
{
    QFCommonBridge::localLog::info("用户手动退出登录");
    UserCenter::shared().clearUserInfo();
}

// Judges neither the nickname nor the daily limit; nicknameProblem and isNicknameLimitReached are
// separate calls to make beforehand.
void changeNickname(const QString& nickname, Completion completion)
{
    std::optional<QFUserContent> account = currentAccount();
    if (!account)
        return notify(completion, false);
    account->user->nickname = nickname;
    // An answer that comes after midnight still counts for today.
    const QString day = todayKey();
    UserDefaults::shared().set(day, nicknameChangesOn(day));
    sendChange(*account, [=](bool isChanged) {
        if (isChanged) {
            // The count is read again and not carried over from the request, so two changes under
            // way at once both count.
            UserDefaults::shared().set(day, nicknameChangesOn(day) + 1);
            UserCenter::shared().userInfo->nickname = nickname;
            UserCenter::shared().cacheUserInfo();
            DBManager::shared().updateNickname(nickname);
            NotificationCenter::shared().post(QFUserInfoUpdateNotification);
        }
        notify(completion, isChanged);
    });
}

void changeAvatar(const QImage& picture, Completion completion)
{
    const std::optional<QFUserContent> account = currentAccount();
    if (!account)
        return notify(completion, false);
    // A fresh name for each picture keeps two changes at the same time from writing or removing
    // each other's file.
    const QString path = QFTempAppWithFileName(QUuid::createUuid().toString(QUuid::Id128) + ".png");
    runInBackground(
        qApp, [picture, path] { return writeAvatar(picture, path); },
        [=](const QImage& avatar) {
            if (avatar.isNull())
                notify(completion, false);
            else
                uploadAvatar(*account, path, avatar, completion);
        });
}

// The first problem found wins, so blanks are reported before length: "a b" is told about its
// space, "abc" about being one short of four.
std::optional<QString> nicknameProblem(const QString& nickname)
{
    if (nickname.isEmpty())
        return "key_info_commitNickName";
    if (std::ranges::any_of(nickname, [](QChar character) { return character.isSpace(); }))
        return "key_info_commitCorrextNickName";
    if (characterCount(nickname) < kShortestNickname)
        return "key_info_nickNameLengthIncorrect";
    return std::nullopt;
}

// Counts 0 to 2 still allow a change, and 3 does not. A new day has a new key and so starts again
// at 0.
bool isNicknameLimitReached()
{
    return nicknameChangesOn(todayKey()) >= kNicknameChangesPerDay;
}
