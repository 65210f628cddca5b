/*
 * Implements the component's public calls for configuration, login and incoming addresses on top
 * of the login hub. A login either opens a screen, chosen by region, system version and carrier
 * support, or runs through the hub without one. Screens come from installed factories, and a
 * missing one passes through the helpers as null and ends in nothing being shown. Logins started
 * here store their session in the hub first and then report through notifyLoginResult, which reads
 * it from there. Settings have to be in place before config registers the platforms.
 */
#include "QFShareLib/QFShareLib.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFShareLib/Account/LoginReports.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/ToastNotice.h"
#include "QFShareLib/Login/LoginScreens.h"
#include "QFShareLib/Login/OverseasManagers.h"
#include "QFShareLib/Login/QFLoginForSyCenter.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace QFShareLib {

namespace {

QFLoginManagerCenter& hub()
{
    return QFLoginManagerCenter::shared();
}

bool hasDeclarativeScreens()
{
    return DeviceProfile::isSystemAtLeast(13);
}

// Lets callers pass a null presenter all the way down. The result can still be null when the
// window has no root screen, which presentFullScreen checks.
Screen* orRoot(Screen* presenter)
{
    return presenter ? presenter : PhoneWindow::shared().rootScreen();
}

/// Null until the screens are installed.
template <typename Factory, typename... Arguments>
std::unique_ptr<Screen> make(Factory LoginScreens::*factory, const Arguments&... arguments)
{
    const Factory& installed = LoginScreens::installed().*factory;
    return installed ? installed(arguments...) : nullptr;
}

// Passes null on instead of wrapping it, so a missing factory does not produce an empty navigation
// stack.
std::unique_ptr<NavigationController> inStack(std::unique_ptr<Screen> root)
{
    return root ? std::make_unique<QFBaseLoginNavigationController>(std::move(root)) : nullptr;
}

void presentFullScreen(std::unique_ptr<Screen> screen, Screen* presenter, Animated animated = Animated::yes)
{
    // Both checks come before the move. If either fails, the screen is still owned by this
    // function and is destroyed on return, which presentLastAccountScreen relies on.
    if (!screen || !orRoot(presenter))
        return;
    screen->presentationStyle = PresentationStyle::fullScreen;
    orRoot(presenter)->present(std::move(screen), animated);
}

void logInThroughHub(QFLoginType type, Screen* presenter = nullptr)
{
    // A login can fail at once, before the app has set the callback that is to hear of it.
    hub().login(type, presenter, [](bool isSuccess) { postToMain([isSuccess] { notifyLoginResult(isSuccess); }); });
}

// Storing comes before reporting because the callback is handed whatever session the hub holds at
// that moment. A reply that arrives but holds no usable session is treated as a failure.
void logInAsGuest()
{
    QFNetwork::shared().request(QFShareCenterApi::touristLogin(), [](const QFResult<QJsonObject>& reply) {
        if (reply && hub().storeSession(*reply))
            return notifyLoginResult(true);
        QFCommonTools::logE(reply ? "The guest login's reply holds no session" : reply.error().description());
        // error() is read just when there is no reply. A connection failure shows its own text;
        // other failures, including a reply without a session, show the general one.
        const std::optional<QString> connectionFailure = reply ? std::nullopt : reply.error().connectionFailure();
        ToastNotice::showText(connectionFailure.value_or(loginText("key_alert_loginFailed")));
    });
}

} // namespace

void config(const std::function<void(QFShareLibConfigMaker&)>& configure)
{
    notify(configure, QFShareLibConfigMaker::shared());
    componentLog("QFShareLib配置完成");
    hub().registerPlatforms();
}

void customUI(const std::function<void(QFShareLibUIMaker&)>& configure)
{
    notify(configure, QFShareLibUIMaker::shared());
    componentLog("QFShareLib自定义UI配置完成");
}

// The session is read at the time of the call, so a login must store its session before it reports
// success.
void notifyLoginResult(bool isSuccess)
{
    notify(loginResultCallback, isSuccess, hub().userContent());
}

void showLogin(Screen* presenter, bool needTouristLogin)
{
    hub().setUserContent(std::nullopt);
    hub().loadCountryCodes();
    if (!QFCommonTools::isCN())
        return presentOverseasLogin(presenter, needTouristLogin);
    if (!hub().isPhoneCard)
        return presentCNLogin(presenter, needTouristLogin, true, false);
    // The presenter is held by a QPointer, which turns null if the screen is destroyed before the
    // closure runs. The null then reaches presentFullScreen, which falls back to the root screen.
    // Otherwise the login goes on top of whatever the presenter is showing by then.
    QFLoginForSyCenter::shared().showOneClickPage(orRoot(presenter), [below = QPointer(presenter), needTouristLogin] {
        presentCNLogin(below ? below->presentedScreen() : nullptr, needTouristLogin, false, true);
    });
}

// The compact style exists here for the mainland region alone; elsewhere the regular overseas
// login opens.
void showCompactLogin(Screen* presenter, bool needTouristLogin)
{
    hub().setUserContent(std::nullopt);
    if (!QFCommonTools::isCN())
        presentOverseasLogin(presenter, needTouristLogin);
    else if (hub().isPhoneCard)
        notify(LoginScreens::installed().showCompactOneClickPage, orRoot(presenter));
    else
        presentFullScreen(inStack(make(&LoginScreens::compactLogin)), presenter);
}

void loginWithLastType(const QString& type, const QString& telephone, const QString& email, Screen* presenter,
                       const QString& callingCode)
{
    using enum QFLastLoginType;
    // The number alone would be taken for one of the device's own country.
    if (!telephone.isEmpty())
        hub().selectCallingCode(QString(callingCode).remove('+'));
    switch (const QFLastLoginType last = fromRawValue<QFLastLoginType>(type).value_or(pwd)) {
    case WeChat:
        return logInThroughHub(QFLoginType::WeChat);
    case Ding:
        return logInThroughHub(QFLoginType::DingTalk);
    case Apple:
        return logInThroughHub(QFLoginType::appleId);
    case FaceBook:
        return logInThroughHub(QFLoginType::facebook);
    case Google:
        return logInThroughHub(QFLoginType::google, presenter);
    case pwd:
        // A password login may belong to either kind of account. The telephone wins when both are
        // given, and the email fills in when it is empty.
        return presentLastAccountScreen(telephone.isEmpty() ? email : telephone, last, presenter);
    case phoneCode:
        return presentLastAccountScreen(telephone, last, presenter);
    case emailCode:
        return presentLastAccountScreen(email, last, presenter);
    case tourist:
        return logInAsGuest();
    // The switch has no default, so a compiler that checks enum switches can point out a case that
    // is added to the enum but not handled here.
    case Twitter:
    case quickLogin:
    case QQ:
        return;
    }
}

// From system 13 on, the hosted pane is presented as it is; before that, the classic screen needs
// a navigation stack around it. The jumpForSyLogin flag reaches the hosted pane alone.
void presentCNLogin(Screen* presenter, bool needTouristLogin, bool animated, bool jumpForSyLogin)
{
    std::unique_ptr<Screen> screen =
        hasDeclarativeScreens() ? make(&LoginScreens::hostedCNPane, needTouristLogin, jumpForSyLogin)
                                : inStack(make(&LoginScreens::passwordLessLogin, ClassicLogin{needTouristLogin}));
    presentFullScreen(std::move(screen), presenter, animated ? Animated::yes : Animated::no);
}

void presentOverseasLogin(Screen* presenter, bool needTouristLogin)
{
    std::unique_ptr<Screen> screen = hasDeclarativeScreens()
                                         ? make(&LoginScreens::hostedOverseasPane, needTouristLogin)
                                         : inStack(make(&LoginScreens::overseasLogin, ClassicLogin{needTouristLogin}));
    presentFullScreen(std::move(screen), presenter);
}

// Uses the classic screens on all system versions, because the account and the last login type
// travel in ClassicLogin.
void presentLastAccountScreen(const QString& account, QFLastLoginType type, Screen* presenter)
{
    const bool isCN = QFCommonTools::isCN();
    const ClassicLogin login{.needTouristLogin = true, .lastLoginType = type, .lastAccount = account};
    auto stack = inStack(make(isCN ? &LoginScreens::passwordLessLogin : &LoginScreens::overseasLogin, login));
    // Taken before the move empties the unique_ptr. If nothing could be presented, the stack is
    // already destroyed and this is null, so the push below is skipped.
    const QPointer<NavigationController> presented = stack.get();
    presentFullScreen(std::move(stack), presenter);
    // In the mainland region the password screen is put on top of the code login, so going back
    // leads there. The push is not animated, so that both appear as one step.
    if (presented && isCN && type == QFLastLoginType::pwd)
        presented->push(make(&LoginScreens::passwordLogin, login), Animated::no);
}

bool openURLWithSourceApplication(const QUrl& url, const std::optional<QString>& sourceApplication,
                                  const QVariant& annotation)
{
    return hub().handleOpenURLWithSource(url, sourceApplication, annotation);
}

bool openURLWithOptions(const QUrl& url, const QVariantMap& options)
{
    return hub().handleOpenURLWithOptions(url, options);
}

bool continueUserActivity(const QUrl& webpageURL)
{
    return hub().handleUserActivity(webpageURL);
}

bool didFinishLaunching(const QVariantMap& launchOptions)
{
    FacebookSdk::shared().didFinishLaunching(launchOptions);
    // The result is the Twitter manager's; Facebook's start has no part in it.
    return QFTwitterLoginManager::shared().startIfConfigured();
}

} // namespace QFShareLib
