/*
 * Shows the remembered account and logs it in again, or opens the full login for another one. Both
 * buttons lead to completeLogin, which stores a guest at once and otherwise sets the new token and
 * calls refreshAndFinish. A login through another platform can also come in as a notification,
 * which reaches refreshAndFinish through thirdLoginStatus. The roads meet in finish, which
 * announces the user, pops the screen once and runs loginSuccessHandle. requestLogin is the way in
 * for other screens: it picks this screen or the full login and holds back the caller's action
 * until the login has closed.
 */
#include "mattecraft/Sections/Main/Common/LastLogin/LastLoginInfoController.h"

#include "Platform/Core/Console.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/ImageLoader.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/Toast.h"
#include "QFCommonBridge/QFCommonBridge.h"
#include "QFCommonConst/QFCommonConst.h"
#include "QFShareLib/Records/LoginVocabulary.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

namespace {

constexpr char kThirdPartyStatusNotification[] = "Notification.login.thirdPartyLoginStatusDidChange";
constexpr bool kOffersGuestLogin = true;
constexpr int kAvatarSize = 78;
constexpr QSize kLoginButtonSize(263, 45);

/// Whether that way of logging in leaves the app for a while.
bool isPlatformLogin(QFLastLoginType kind)
{
    using enum QFLastLoginType;
    return QList{WeChat, Ding, Apple, FaceBook, Google}.contains(kind);
}

ImageView* makeAvatar(QWidget* parent, const std::optional<QString>& address)
{
    const QImage placeholder = imageNamed("defaultAvatar_logined");
    auto* avatar = named(new ImageView(parent, placeholder, ContentMode::aspectFill), "lastAvatar");
    avatar->setFixedSize(kAvatarSize, kAvatarSize);
    avatar->setBackdrop({Qt::NoBrush, kAvatarSize / 2.0, QColor::fromRgbF(0.89F, 0.89F, 0.9F), 1});
    // A missing address becomes an empty QUrl, which is not valid, so the placeholder stays.
    if (const QUrl url(address.value_or(QString())); url.isValid())
        loadImage(avatar, url, {.placeholder = placeholder});
    return avatar;
}

} // namespace

bool LastLoginInfoController::shouldBeOffered()
{
    // The stored login type is what loginLastUser needs to choose its road, so without one there
    // is nothing to repeat.
    return UserDefaults::shared().text(kUserLoginType) && !UserCenter::shared().isLogin;
}

void LastLoginInfoController::viewDidLoad()
{
    QFBaseViewController::viewDidLoad();
    setBackground(Qt::white);
    navigationBar().setBackground(Qt::transparent);
    navigationBar().setHairlineColor(Qt::transparent);
    Toast::hideAll();
    const std::optional<QFUser> user = UserCenter::cachedUser();
    if (!user)
        printLine("The remembered account cannot be read");
    // An unreadable account still gets the full screen, with an empty nickname and the default
    // avatar, so that the other login remains within reach.
    buildViews(user.value_or(QFUser()));
}

void LastLoginInfoController::buildViews(const QFUser& user)
{
    auto* title =
        new Label(this, QFLang("key_lastLogin"), systemFont(20, QFont::Medium), hexColor("222222"), Qt::AlignCenter);
    title->setWordWrap(true);
    auto* nickname = new Label(this, user.nickname.value_or(QString()), systemFont(16, QFont::Medium),
                               hexColor("333333"), Qt::AlignCenter);

    auto* background = new ImageView(this, imageNamed("goToLogin"), ContentMode::fill);
    background->setFixedSize(kLoginButtonSize);
    // The button is transparent and fills the picture, which serves as its background. It keeps
    // its own copy of the user, as the reference ends with this method.
    fillParent(new Button(background, "loginLastUser", QFLang("key_oneClickLogin"),
                          {.font = systemFont(16, QFont::Medium), .textColor = Qt::white},
                          [this, user] { loginLastUser(user); }));
    auto* other =
        new Button(this, "loginOther", QFLang("key_otherAccount"),
                   {.font = systemFont(13, QFont::Medium), .textColor = kQFThemeGreen}, [this] { loginOther(); });
    other->setMinimumHeight(28);

    // The title lies 90 points below the screen's top, which is behind the transparent bar.
    QVBoxLayout* column = makeColumn(this, 0, {5, 90 - safeAreaInsets().top(), 5, 0});
    column->addWidget(title);
    column->addSpacing(90);
    column->addWidget(makeAvatar(this, user.avatar), 0, Qt::AlignHCenter);
    column->addSpacing(15);
    column->addWidget(nickname);
    column->addSpacing(22);
    column->addWidget(background, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(other, 0, Qt::AlignHCenter);
    column->addStretch();
}

void LastLoginInfoController::loginLastUser(const QFUser& user)
{
    // Shared by both roads below. The toasts are hidden after success and failure alike, which
    // also ends the wait shown for a platform login.
    const auto handleResult = guarded(this, [this](bool isSuccess, const std::optional<QFUserContent>& content) {
        if (isSuccess && content)
            completeLogin(*content);
        Toast::hideAll();
    });
    const QString type = UserDefaults::shared().text(kUserLoginType).value_or(QString());
    // A type that is missing or unknown is treated as a password login when choosing the road,
    // while the call at the end still passes on the stored text itself.
    const auto kind = fromRawValue<QFLastLoginType>(type).value_or(QFLastLoginType::pwd);
    if (kind == QFLastLoginType::quickLogin) {
        QFCommonBridge::account::showLogin(this, kOffersGuestLogin, handleResult);
        return;
    }
    if (isPlatformLogin(kind)) {
        Toast::showLoading({}, this);
        // The observation is made once and kept. A second tap would otherwise add another, and
        // each notification would then run thirdLoginStatus twice.
        if (!m_statusObservation)
            m_statusObservation = NotificationCenter::shared().observe(kThirdPartyStatusNotification, this,
                                                                       [this] { thirdLoginStatus(); });
    }
    QFCommonBridge::account::loginWithLastType(type, user.telephone.value_or(""), user.email.value_or(""), this,
                                               handleResult, user.country_code.value_or(""));
}

void LastLoginInfoController::loginOther()
{
    QFCommonBridge::account::showLogin(
        this, kOffersGuestLogin, guarded(this, [this](bool isSuccess, const std::optional<QFUserContent>& content) {
            if (isSuccess && content)
                completeLogin(*content);
        }));
}

void LastLoginInfoController::thirdLoginStatus()
{
    // The notification brings no result with it, so the token tells whether the login worked:
    // without a user id in it, nothing happens.
    if (UserCenter::userIdIn(UserCenter::shared().apiToken))
        refreshAndFinish();
}

void LastLoginInfoController::completeLogin(const QFUserContent& content)
{
    UserCenter& account = UserCenter::shared();
    // A guest is saved directly and the screen closes without animation. There is no refresh from
    // a saved account on this road.
    if (isGuestLogin(content)) {
        account.saveUser(true, content);
        finish(Animated::no);
        return;
    }
    // A token without a user id does not count as a login, and the screen stays open for another
    // try.
    if (!UserCenter::userIdIn(content.api_token))
        return;
    // The login is remembered and the token set before the refresh, which logs in with the saved
    // account.
    UserCenter::rememberLogin(content);
    account.apiToken = content.api_token;
    refreshAndFinish();
}

void LastLoginInfoController::refreshAndFinish()
{
    UserCenter& account = UserCenter::shared();
    account.isLogin = true;
    // The answer may come after the user has left. The screen is then gone and finish cannot run,
    // so the update that finish would have posted is posted here.
    account.loginWithSavedAccount([screen = QPointer(this)](bool isSuccess) {
        if (isSuccess && screen)
            screen->finish(Animated::yes);
        else if (isSuccess)
            NotificationCenter::shared().post(QFUserInfoUpdateNotification);
    });
}

void LastLoginInfoController::finish(Animated animated)
{
    // Posted ahead of the checks below, so that the rest of the app learns of the login even when
    // this screen is not the one to pop.
    NotificationCenter::shared().post(QFUserInfoUpdateNotification);
    NavigationController* stack = navigationController();
    // A second result, or one that comes as the user goes back, must not pop the screen below.
    if (!stack || stack->topScreen() != this || std::exchange(m_isFinished, true))
        return;
    stack->pop(animated);
    notify(loginSuccessHandle);
}

void requestLogin(Screen* opener, Action onSuccess)
{
    // Runs the caller's action at once if nothing is presented over the opener, and otherwise
    // after that screen has been destroyed. The queued connection delays it to a later turn of the
    // event loop, outside the destructor.
    const Action proceed = guarded(opener, [opener, onSuccess = std::move(onSuccess)] {
        // A login reports before it closes, and would take along whatever has been presented over it by then.
        if (const Screen* login = opener->presentedScreen())
            QObject::connect(
                login, &QObject::destroyed, opener, [=] { notify(onSuccess); }, Qt::QueuedConnection);
        else
            notify(onSuccess);
    });
    // The screen is pushed, so an opener without a navigation stack gets the full login instead.
    if (LastLoginInfoController::shouldBeOffered() && opener->navigationController()) {
        auto screen = std::make_unique<LastLoginInfoController>();
        screen->loginSuccessHandle = proceed;
        opener->navigationController()->push(std::move(screen));
        return;
    }
    QFCommonBridge::account::showLogin(opener, kOffersGuestLogin,
                                       [proceed](bool isSuccess, const std::optional<QFUserContent>& content) {
                                           // The full login only reports its result, so the
                                           // account is saved here, and the action waits for a
                                           // successful save.
                                           UserCenter::shared().saveUser(isSuccess, content, [&](bool isSaved) {
                                               if (isSaved)
                                                   proceed();
                                           });
                                       });
}
