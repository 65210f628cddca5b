#pragma once

#include "QFCommonTools/QFError.h"
#include "QFShareLib/Records/QFUserContent.h"

#include <functional>

/// Who is signed in, and the tokens that requests carry. Main thread only; every completion may be empty.
class UserCenter {
public:
    using Completion = std::function<void(bool isSuccess)>;

    static UserCenter& shared();

    /// Restores the signed-in account from the database, or else asks for a guest token.
    void setup();

    /// Makes a login's result the account, and hides all toasts. It completes before it returns.
    void saveUser(bool isSuccess, const std::optional<QFUserContent>& content, const Completion& completion = {});
    /// Fetches the account of `apiToken` again and stores it. A failed request signs the user out.
    void loginWithSavedAccount(const Completion& completion = {});
    /// Signs out and announces it. The completion tells whether a new guest token came.
    void clearUserInfo(const Completion& completion = {});

    /// Writes `userInfo` to the cache, which outlasts a sign-out.
    void cacheUserInfo() const;
    /// The account that was last signed in here.
    static std::optional<QFUser> cachedUser();
    static void forgetCachedUser();
    /// Keeps a login's record, less its token, as the user default "UserInfo" until the user signs out.
    static void rememberLogin(QFUserContent content);

    /// A token's second comma-separated part.
    static std::optional<QString> userIdIn(const std::optional<QString>& token);

    std::optional<QString> apiToken;
    /// The device's anonymous token, which requests carry while there is no `apiToken`.
    std::optional<QString> guestToken;
    std::optional<QFUser> userInfo;
    /// Also true after a login as guest.
    bool isLogin = false;

private:
    void loadLoggedInUser();
    void storeAccount();
    void requestGuestToken(const Completion& completion);
    void handleLoginResponse(const QFResult<QFUser>& result, const QString& userId, const Completion& completion);
    void handleGuestToken(const QFResult<QJsonObject>& result, const Completion& completion);
};

/// Whether the record is that of a login as guest.
inline bool isGuestLogin(const QFUserContent& content)
{
    return !content.user || !content.user->user_id;
}
