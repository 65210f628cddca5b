/*
 * Drives the one-click carrier login, from SDK setup and number prefetch to the page and the trade
 * of its token for a session. registerSDK comes first and sets the hub's isPhoneCard once a
 * prefetch succeeds. showOneClickPage then builds the page from the theme and hands the SDK its
 * callbacks: one for the page's opening, one for its result. A token goes on to logIn, while a
 * page that cannot open leads to the other ways of logging in. The settings object is shared with
 * the managers registered through shareSettingsWith.
 */
#include "QFShareLib/Login/QFLoginForSyCenter.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Kit/ToastNotice.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"
#include "QFShareLib/QFShareLib.h"

using QFCommonTools::logE;
using QFCommonTools::logI;

namespace {

const QString kEventMethod = "quickLogin";
const QString kFailurePrefix = "一键登录失败，原因 ：";

constexpr int kSideInset = 16;
constexpr int kButtonHeight = 48;
constexpr int kStatementLeft = 42;
constexpr int kStatementRight = 22;
// A statement taller than this is treated as wrapped onto a second line.
constexpr int kOneLineLimit = 20;
/// The height of the tip, arrow included.
constexpr int kTipRoom = 33;

/// Where the agreement lies, which depends on the height of the screen.
struct AgreementPlace {
    /// The statement's lower edge, above the middle of the screen.
    int statementRise;
    // The same measure for the tip, used by showAgreementTip when it cannot place the tip below
    // the statement.
    int tipRise;
};

AgreementPlace agreementPlace()
{
    // The cases match exact screen heights, and every other height takes the default. A negative
    // rise lies below the middle: at 667 the statement ends 5 under it.
    switch (DeviceProfile::screenSize().height()) {
    case 667:
        return {-5, -5};
    case 896:
    case 926:
        return {75, 77};
    default:
        return {45, 56};
    }
}

double halfScreenHeight()
{
    return DeviceProfile::screenSize().height() / 2.0;
}

/// The offset from the middle of the screen of what lies that far below the navigation bar.
int belowBar(int distance)
{
    // A negative result lies above the middle. With a bar of 88 on a screen 896 high, a distance
    // of 90 gives 88 + 90 - 448 = -270.
    return static_cast<int>(navigationBarHeight() + distance - halfScreenHeight());
}

CarrierPageConfig::Statement statement()
{
    const QFShareLibConfigMaker& config = QFShareLibConfigMaker::shared();
    // The third text ends in a joining word because the carrier's own terms follow it.
    // statementHeight adds their name for that reason.
    return {.firstText = "已阅读并同意",
            .firstLink = {" 服务条款 ", config.termsURL},
            .secondText = "、",
            .secondLink = {" 隐私政策 ", config.privacyURL},
            .thirdText = "和 ",
            .font = systemFont(12),
            .textColor = 0x999999,
            .linkColor = 0x2387FF};
}

int statementHeight()
{
    const CarrierPageConfig::Statement parts = statement();
    const QString text = parts.firstText + parts.firstLink.name + parts.secondText + parts.secondLink.name +
                         parts.thirdText + carrierTermsName(CarrierSdk::shared().operatorType());
    // The width must match the statement's insets in pageConfig, or the wrapping worked out here
    // would differ from the page's. A screen 375 wide leaves 375 - 42 - 22 = 311.
    return textHeight(text, parts.font, DeviceProfile::screenSize().width() - kStatementLeft - kStatementRight);
}

CarrierPageConfig pageConfig()
{
    const QFUISyMaker& theme = QFShareLibUI::shared().syUIMaker;
    const QFCustomUIMaker& screens = loginTheme();
    const bool wraps = statementHeight() > kOneLineLimit;
    // Counted upwards from the bottom edge, hence the minus sign. At a height of 896 this is -(448
    // + 75) = -523, and a wrapped statement is raised by 10 more to -533.
    const int statementBottom = -static_cast<int>(halfScreenHeight() + agreementPlace().statementRise);
    return {.isBackButtonOnTheRight = true,
            .backButtonImage = scaledTo(loginBundleImage("syClose"), {14, 14}, ScaleMode::aspectFit, 2),
            .logoImage = imageNamed(theme.loginImageName.value_or(QString())),
            .phoneNumberFont = systemFont(24 * loginLayoutScale(), QFont::DemiBold),
            .phoneNumberColor = theme.phoneNumberColor,
            .loginButtonText = "本机号码一键登录",
            .loginButtonLook = {.font = systemFont(16 * loginLayoutScale(), QFont::Medium),
                                .textColor = Qt::white,
                                .backdrop = {theme.loginBtnTextColor, 10}},
            .statement = statement(),
            .checkBox = {.tickedImage = screens.privacyTipsCheckBoxImage,
                         .untickedImage = screens.privacyTipsUnCheckBoxImage,
                         .size = {30, 24},
                         .imageInsets = {9, 4, 5, 4},
                         .verticalOffset = wraps ? -7 : 0},
            .layout = {.logoSize = {100, 100},
                       .logoCenter = QPoint(0, belowBar(90)),
                       .phoneNumberCenter = QPoint(0, belowBar(180)),
                       .loginButtonCenterY = belowBar(324),
                       .loginButtonLeft = kSideInset,
                       .loginButtonRight = -kSideInset,
                       .loginButtonHeight = kButtonHeight,
                       .statementLeft = kStatementLeft,
                       .statementRight = -kStatementRight,
                       .statementBottom = statementBottom - (wraps ? 10.0 : 0.0)}};
}

void showAgreementTip(CarrierSdk::PageAction action, int code)
{
    // Only the login button's action with code 0 brings up the tip, which asks the user to tick
    // the agreement box.
    if (action != CarrierSdk::PageAction::loginButton || code != 0)
        return;
    // Above the box the tip would hide the number that the user is asked to confirm, so it goes below the
    // statement where the page leaves the room.
    const QWidget& window = PhoneWindow::shared();
    // The widgets are looked up by object name. If one is missing, the tip goes to the computed
    // place at the end.
    const auto* box = window.findChild<QWidget*>("carrierCheckBox");
    const auto* statement = window.findChild<QWidget*>("carrierStatement");
    const auto* button = window.findChild<QWidget*>("carrierLogin");
    if (box && statement && button) {
        // Both edges are mapped into the window's coordinates, as the widgets may have different
        // parents.
        const int below = statement->mapTo(&window, QPoint(0, statement->height())).y();
        // With the statement ending at 500, a button at 540 leaves 40 and the tip fits below. A
        // button at 530 leaves 30, less than kTipRoom, so the computed place is used.
        if (button->mapTo(&window, QPoint()).y() - below >= kTipRoom)
            return void(ToastNotice::showTipBelow("请勾选服务协议", {box->mapTo(&window, QPoint()).x(), below}));
    }
    const int base = static_cast<int>(halfScreenHeight() - agreementPlace().tipRise);
    // On a screen 896 high the base is 448 - 77 = 371. A statement under the limit adds 5, and the
    // tip lands at 376 - 39 = 337. A height of exactly 20 gets neither this 5 nor the wrapped
    // layout.
    const int y = base + (statementHeight() < kOneLineLimit ? 5 : 0);
    ToastNotice::showTip("请勾选服务协议", {kSideInset, y - 39});
}

QString dataText(const CarrierSdk::Outcome& outcome)
{
    return outcome.data ? Json::serialize(*outcome.data) : "nil";
}

} // namespace

QFLoginForSyCenter& QFLoginForSyCenter::shared()
{
    static QFLoginForSyCenter center;
    return center;
}

void QFLoginForSyCenter::installSettings(const std::shared_ptr<QFBaseConfigMaker>& settings)
{
    configMaker = settings;
    // Each sharer holds its own pointer to the settings, so every one must be replaced or it would
    // go on using the old object.
    for (QFLoginBaseManager* sharer : std::as_const(m_settingsSharers))
        sharer->configMaker = settings;
}

void QFLoginForSyCenter::shareSettingsWith(QFLoginBaseManager& manager)
{
    // The list keeps a plain pointer and nothing removes it, so the manager must live as long as
    // this object. It gets the current settings at once, so it may join before or after
    // installSettings.
    m_settingsSharers << &manager;
    manager.configMaker = configMaker;
}

void QFLoginForSyCenter::registerSDK()
{
    CarrierSdk::shared().clearPrefetch();
    // Reset before anything asynchronous starts, so the page is not offered on the strength of an
    // earlier prefetch while a new one is under way.
    QFLoginManagerCenter::shared().isPhoneCard = false;
    CarrierSdk::shared().setAllowsCachedPrefetch(true);
    // Settings that are missing or of another kind end the setup here, with isPhoneCard still
    // false.
    if (!config<QFSYConfigMaker>())
        return;
    CarrierSdk::shared().initialize(configMaker->appID, [](const CarrierSdk::Outcome& initialization) {
        if (initialization.error) {
            QFLoginManagerCenter::shared().isPhoneCard = false;
            return logE("一键登录SDK初始化失败：" + *initialization.error);
        }
        // The prefetch waits for a successful initialisation, and its code alone decides whether
        // the page can be offered.
        CarrierSdk::shared().prefetchPhoneNumber([](const CarrierSdk::Outcome& prefetch) {
            QFLoginManagerCenter::shared().isPhoneCard = prefetch.code == CarrierSdk::kSuccess;
            logI("一键登录预取号 " + dataText(prefetch) + ' ' + prefetch.error.value_or("nil"));
        });
        logI("一键登录SDK初始化完成");
    });
}

void QFLoginForSyCenter::showOneClickPage(Screen* presenter, Action otherWays)
{
    otherLoginClosure = std::move(otherWays);
    CarrierPageConfig page = pageConfig();
    page.presenter = presenter;
    page.buildCustomArea = std::bind_front(&QFLoginForSyCenter::buildOtherWaysArea, this);
    // The delegate is set before the page opens, so that its styling and the agreement tip are in
    // place from the start.
    CarrierSdk::shared().setDelegate({whitenNavigationBar, showAgreementTip});
    CarrierSdk::shared().openPage(page, std::bind_front(&QFLoginForSyCenter::handleAuthPageOpened, this),
                                  std::bind_front(&QFLoginForSyCenter::handleOneClickResult, this));
}

void QFLoginForSyCenter::buildOtherWaysArea(View& area)
{
    area.setBackground(Qt::white);
    const ButtonLook look{.font = systemFont(16 * loginLayoutScale(), QFont::Medium), .textColor = 0x666666};
    auto* button = new Button(&area, "otherLogin", "其他方式登录", look, [this] { notify(otherLoginClosure); });
    // Uses the same measure as the login button, whose centre is at 324. In an area as high as the
    // screen, that button ends at 348 and this one starts at 360, which leaves a gap of 12.
    button->setGeometry(kSideInset, (area.height() - kButtonHeight) / 2 + belowBar(384), area.width() - 2 * kSideInset,
                        kButtonHeight);
}

void QFLoginForSyCenter::whitenNavigationBar(Screen& page)
{
    page.navigationBar().setBackground(Qt::white);
}

void QFLoginForSyCenter::handleAuthPageOpened(const CarrierSdk::Outcome& outcome)
{
    // This is the only opening code that moves the user on to the other ways. Whatever the code,
    // the outcome is logged.
    if (outcome.code == CarrierSdk::kPageNotOpened)
        notify(otherLoginClosure);
    logMessage(outcome);
}

void QFLoginForSyCenter::handleOneClickResult(const CarrierSdk::Outcome& outcome)
{
    // The token decides, not the code: an outcome with one goes to the account service. Without
    // one, only kUserLeft ends the login, and any other code is just reported.
    if (const std::optional<QString> token = tokenOf(outcome)) {
        notify(thirdPartyLoginCloure, true);
        // The result is posted to the main thread because it comes from a network reply and goes
        // to the entry's callback.
        logIn(*token, [](bool isSuccess) { postToMain([isSuccess] { QFShareLib::notifyLoginResult(isSuccess); }); });
    } else if (outcome.code == CarrierSdk::kUserLeft) {
        ToastNotice::clearAll();
        notify(QFShareLib::loginResultCallback, false, std::nullopt);
    }
    // Runs for every outcome, but sends a failure event only when there is no token.
    report(outcome);
}

std::optional<QString> QFLoginForSyCenter::tokenOf(const CarrierSdk::Outcome& outcome)
{
    // Data without a "token", or with one that is not a string, counts as having no token.
    return outcome.data ? Json::decode<QString>(outcome.data->value("token")) : std::nullopt;
}

void QFLoginForSyCenter::logIn(const QString& token, ResultClosure completion, bool readsStatus) const
{
    const QString account = configMaker && configMaker->accountID ? *configMaker->accountID : "QFShareLib_Example";
    // The completion is captured by value, since the reply arrives after logIn has returned.
    const auto handleReply = [completion](const QFResult<QJsonObject>& reply) {
        const auto fail = [completion](const QString& reason, const QString& code,
                                       const std::optional<QFError>& error) {
            logE(kFailurePrefix + reason);
            reportLoginFailure(kEventMethod, FailureReason::api, code, EventRegion::mainland);
            showAccountFailureNotice(error);
            notify(completion, false);
        };
        if (!reply)
            return fail(reply.error().description(), QString::number(reply.error().code), reply.error());
        // A reply that came through can still be a refusal, which its status tells. A status of
        // 5001 would be reported as "5001", and a missing or null one as "-1".
        if (const QJsonValue status = reply->value("status"); Json::decode<int>(status) != QFNetwork::kSuccessStatus) {
            const QString code = status.isUndefined() || status.isNull() ? "-1" : status.toVariant().toString();
            return fail("返回的错误码 " + code, code, std::nullopt);
        }
        // Recorded once the service has accepted the token, so it stays even if the session cannot
        // be stored. That case shows a notice but sends no event.
        storeLastLoginType(QFLastLoginType::quickLogin);
        const bool isSuccess = QFLoginManagerCenter::shared().storeSession(*reply);
        if (isSuccess)
            reportLoginSuccess(kEventMethod, EventRegion::mainland);
        else
            showAccountFailureNotice(std::nullopt);
        notify(completion, isSuccess);
    };
    const QFApiProtocol request = QFShareCenterApi::SYLogin(token, account, currentTimeString());
    // Both calls share the handler, so the status check above applies whichever one is used.
    readsStatus ? QFNetwork::shared().requestObject(request, handleReply)
                : QFNetwork::shared().request(request, handleReply);
}

void QFLoginForSyCenter::report(const CarrierSdk::Outcome& outcome)
{
    if (!tokenOf(outcome))
        reportLoginFailure(kEventMethod, FailureReason::sdk, QString::number(outcome.code), EventRegion::mainland);
    logMessage(outcome);
    logI("completeResult.data " + dataText(outcome));
}

void QFLoginForSyCenter::logMessage(const CarrierSdk::Outcome& outcome)
{
    // The message is preferred, then the error. With neither, an empty line is logged.
    logI(outcome.message.value_or(outcome.error.value_or(QString())));
}

QString currentTimeString()
{
    // logIn sends this text along with the token, so changing the format changes the request.
    return QFCommonTools::currentTimeToString("yyyy-MM-dd_HH:mm:ss");
}
