/*
 * Opens the carrier's one-click page in the compact style and deals with what comes back from it.
 * showOneClickPage prepares the settings, registers the delegate and opens the page; the callbacks
 * then fill the custom area, follow the check box and the login button, and receive the outcome. A
 * token goes on to QFLoginForSyCenter, while WeChat, QQ and Apple log in through
 * QFLoginManagerCenter. The tick on the carrier's page is mirrored in m_isSelectedPrivacy, which
 * the WeChat button depends on.
 */
#include "QFShareLib/Classic/Compact/QFCompactSyCenter.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFShareLib/Classic/Compact/CompactStyle.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Kit/ToastNotice.h"
#include "QFShareLib/Login/QFLoginForSyCenter.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"
#include "QFShareLib/QFShareLib.h"

using namespace CompactStyle;

namespace {

/// Measured from the centre of the login button.
constexpr int kLoginAreaTop = -156;
constexpr int kWeChatCenter = 68;

// Counted from the middle of the screen, not from its top. A screen 800 high with a safe area of
// 34 gives 400 - 307 - 34 = 59.
double phoneNumberCenterY()
{
    return DeviceProfile::screenSize().height() / 2.0 - 307 - keyWindowSafeAreaBottom();
}

int loginButtonCenterY()
{
    // The cast drops a half that an odd screen height leaves, so 59.5 becomes 59 and the result is
    // 133. The page's settings and buildCustomArea both use this value, which keeps the carrier's
    // button and the views around it in line.
    return static_cast<int>(phoneNumberCenterY()) + 74;
}

CarrierPageConfig pageConfig()
{
    const QFShareLibConfigMaker& config = QFShareLibConfigMaker::shared();
    const int bottomInset = keyWindowSafeAreaBottom();
    // Distances from the right and bottom edges are negative, and those from the bottom include
    // the safe area. With an inset of 34 the slogan's bottom is -277 - 34 = -311.
    return {.isNavigationBarHidden = true,
            .isBackButtonOnTheRight = true,
            .backButtonImage = scaledTo(loginBundleImage("syClose"), {14, 14}, ScaleMode::aspectFit, 2),
            .phoneNumberFont = systemFont(24 * loginLayoutScale(), QFont::DemiBold),
            .phoneNumberColor = QFShareLibUI::shared().syUIMaker.phoneNumberColor,
            .loginButtonText = "一键登录",
            .loginButtonLook = mainButtonLook(),
            .statement = {.firstText = "我已阅读并同意",
                          .firstLink = {"《服务条款》", config.termsURL},
                          .secondLink = {"《隐私政策》", config.privacyURL},
                          .thirdText = "和",
                          .textColor = kTextColor,
                          .linkColor = kLinkColor},
            .checkBox = {.tickedImage = loginBundleImage("compactCheckBox"),
                         .untickedImage = loginBundleImage("unCheckBox"),
                         .size = {30, 24},
                         .imageInsets = {9, 4, 5, 4},
                         .verticalOffset = -5},
            // The page has no logo, whose place would cover the header.
            .layout = {.logoSize = {0, 0},
                       .phoneNumberCenter = {0, phoneNumberCenterY()},
                       .phoneNumberHeight = 24,
                       .sloganBottom = -277.0 - bottomInset,
                       .sloganHeight = 16,
                       .loginButtonCenterY = loginButtonCenterY(),
                       .loginButtonLeft = kSideInset,
                       .loginButtonRight = -kSideInset,
                       .loginButtonHeight = kButtonHeight,
                       .statementLeft = 50,
                       .statementRight = -kSideInset,
                       .statementBottom = -14.0 - bottomInset}};
}

void showTipAtCheckBox()
{
    // The check box here is described to the SDK and is no widget of ours, so tipCornerAt cannot
    // be used. The place is counted from the screen's bottom instead: 800 - 54 - 34 = 712.
    showPrivacyTip({23, DeviceProfile::screenSize().height() - 54 - keyWindowSafeAreaBottom()});
}

/// The page closes whatever the outcome.
void logInThroughHub(QFLoginType type)
{
    QFLoginManagerCenter::shared().login(type, nullptr, [](bool isSuccess) {
        // The page is closed before the result is reported, so that the app's own reaction comes
        // after the request to close.
        CarrierSdk::shared().closePage();
        QFShareLib::notifyLoginResult(isSuccess);
    });
}

void reportSheetTap(const QString& way)
{
    QFCommonTools::putBehavior("Click_Otherloginpages", {{"way", way}});
}

} // namespace

QFCompactSyCenter& QFCompactSyCenter::shared()
{
    static QFCompactSyCenter center;
    return center;
}

QFCompactSyCenter::QFCompactSyCenter()
{
    QFLoginForSyCenter::shared().shareSettingsWith(*this);
}

void QFCompactSyCenter::showOneClickPage(Screen* presenter)
{
    // The centre outlives each page it opens. Without this reset a tick from an earlier page would
    // still let the WeChat login through.
    m_isSelectedPrivacy = false;
    CarrierPageConfig page = pageConfig();
    page.presenter = presenter;
    page.buildCustomArea = std::bind_front(&QFCompactSyCenter::buildCustomArea, this);
    // Set before the page opens, so that its first actions already find the delegate. The bound
    // callbacks hold a plain pointer to this object, which stays valid because shared() keeps it
    // in a static.
    CarrierSdk::shared().setDelegate(
        {QFLoginForSyCenter::whitenNavigationBar, std::bind_front(&QFCompactSyCenter::handlePageAction, this)});
    CarrierSdk::shared().openPage(page, QFLoginForSyCenter::logMessage,
                                  std::bind_front(&QFCompactSyCenter::handleOneClickResult, this));
}

void QFCompactSyCenter::buildCustomArea(View& area)
{
    // Turns the offset from the middle into a coordinate of the area: 800 / 2 + 133 = 533. The
    // login area then starts at 533 - 156 = 377, and the WeChat button at 533 + 68 - 24 = 577.
    // This matches the carrier's button as long as the area is as high as the screen.
    const int loginCenter = area.height() / 2 + loginButtonCenterY();
    area.setBackground(Qt::white);
    // The header goes in before the login area and the buttons, since its background picture would
    // otherwise lie over them.
    addHeader(area, [] {
        ToastNotice::clearAll();
        CarrierSdk::shared().closePage();
    });
    addLoginArea(area, loginCenter + kLoginAreaTop);

    const ButtonLook outlined{.font = systemFont(17 * loginLayoutScale()),
                              .textColor = kTextColor,
                              .backdrop = {{}, kButtonRadius, QColor(0xCDCDCD), 1}};
    auto* weChat = new Button(&area, "compactLogin", "微信登录", outlined, [this] { actionForWechatLogin(); });
    weChat->setGeometry(kSideInset, loginCenter + kWeChatCenter - kButtonHeight / 2, area.width() - 2 * kSideInset,
                        kButtonHeight);
    addOtherWaysButton(area, *weChat, [this] { actionForOtherLogin(); });
}

void QFCompactSyCenter::handlePageAction(CarrierSdk::PageAction action, int code)
{
    // The meaning of the code depends on the action. For the check box 1 is ticked and other
    // values are not; for the login button 0 brings up the tip, and other codes need nothing here.
    if (action == CarrierSdk::PageAction::checkBox)
        m_isSelectedPrivacy = code == 1;
    else if (action == CarrierSdk::PageAction::loginButton && code == 0)
        showTipAtCheckBox();
}

void QFCompactSyCenter::handleOneClickResult(const CarrierSdk::Outcome& outcome)
{
    if (const std::optional<QString> token = QFLoginForSyCenter::tokenOf(outcome)) {
        // Told as soon as there is a token, before the hub has answered. The final result follows
        // separately through notifyLoginResult.
        notify(thirdPartyLoginCloure, true);
        ToastNotice::showWait();
        reportPageTap("_Oneclick_");
        // Takes away the wait notice shown above, whether the login succeeds or fails, before the
        // app hears of it.
        const auto report = [](bool isSuccess) {
            ToastNotice::clearAll();
            QFShareLib::notifyLoginResult(isSuccess);
        };
        QFLoginForSyCenter::shared().logIn(*token, report, true);
    } else if (outcome.code == CarrierSdk::kUserLeft) {
        ToastNotice::clearAll();
    }
    // Reached for every outcome, with or without a token. Failures other than the user's leaving
    // are handled by this call alone.
    QFLoginForSyCenter::report(outcome);
}

void QFCompactSyCenter::actionForWechatLogin()
{
    // Reads the mirrored tick, as the box itself belongs to the carrier's page.
    if (!m_isSelectedPrivacy)
        return showTipAtCheckBox();
    logInThroughHub(QFLoginType::WeChat);
    reportPageTap("_WeChat_");
}

void QFCompactSyCenter::actionForOtherLogin()
{
    // The sheet needs a screen to lie on, so it is left out when none is in view. The tap is
    // counted either way.
    if (Screen* page = currentViewController())
        QFCompactLoginWaysView::showOver(*page, *this);
    reportPageTap("_Other_");
}

// Does not look at m_isSelectedPrivacy, because the sheet calls this only once its own check box
// is ticked. The same holds for Apple.
void QFCompactSyCenter::waysViewQQLogin()
{
    logInThroughHub(QFLoginType::QQ);
    reportSheetTap("_QQ_");
}

void QFCompactSyCenter::waysViewPhoneLogin()
{
    // The code login is pushed over the screen in view, and the carrier's page is not closed here,
    // unlike after a login through the hub.
    openCodeLogin();
    reportSheetTap("_PhoneNumber_");
}

void QFCompactSyCenter::waysViewAppleLogin()
{
    logInThroughHub(QFLoginType::appleId);
    reportSheetTap("_AppleID_");
}
