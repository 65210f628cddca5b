/*
 * Shows a page with one main login button, a link to the other ways and a check box for the
 * agreement. The main button logs in with WeChat once the box is ticked, or opens the code login
 * where WeChat cannot be used. Choices made on the sheet come back through the delegate methods,
 * and the social ones end in logIn, as WeChat does.
 */
#include "QFShareLib/Classic/Compact/QFCompactLoginVC.h"

#include "QFShareLib/Classic/Compact/CompactStyle.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Kit/ToastNotice.h"
#include "QFShareLib/Login/MainlandManagers.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"
#include "QFShareLib/QFShareLib.h"

using namespace CompactStyle;

namespace {

/// Above the safe area's lower edge.
constexpr int kLoginAreaRise = 293;
constexpr int kMainButtonRise = 134;

bool canUseWeChat()
{
    return QFShareLib::isWeChatInstalled() && QFWeChatLoginManager::shared().isInitSucc;
}

} // namespace

QFCompactLoginVC::QFCompactLoginVC()
{
    setNavigationBarHidden(true);
}

void QFCompactLoginVC::viewDidLoad()
{
    const int bottom = height() - keyWindowSafeAreaBottom();
    addEscapeButton(addHeader(*this, [this] {
        ToastNotice::clearAll();
        dismiss();
    }));
    addLoginArea(*this, bottom - kLoginAreaRise);

    auto* mainButton = new Button(this, "compactLogin", canUseWeChat() ? "微信登录" : "账号密码登录", mainButtonLook(),
                                  [this] { actionForWechatLogin(); });
    // The rise is measured to the button's lower edge: with the bottom at 800 it spans 618 to 666,
    // since 800 - 134 - 48 = 618.
    mainButton->setGeometry(kSideInset, bottom - kMainButtonRise - kButtonHeight, width() - 2 * kSideInset,
                            kButtonHeight);
    addOtherWaysButton(*this, *mainButton, [this] { actionForOtherLogin(); });
    m_checkBtn = addAgreement(*this, "compactCheckBox");
}

void QFCompactLoginVC::actionForWechatLogin()
{
    // Asked afresh at each tap, so the answer can differ from the one that chose the title. It
    // comes before the agreement check, which the way to the code login does not need.
    if (!canUseWeChat())
        return openCodeLogin();
    if (!m_checkBtn->isSelected())
        return showPrivacyTip(tipCornerAt(*m_checkBtn));
    logIn(QFLoginType::WeChat);
    reportPageTap("_WeChat_");
}

void QFCompactLoginVC::actionForOtherLogin()
{
    // This screen is both the page under the sheet and the sheet's delegate. The delegate is a
    // private base, so the conversion works only inside the class.
    QFCompactLoginWaysView::showOver(*this, *this);
    reportPageTap("_Other_");
}

void QFCompactLoginVC::logIn(QFLoginType type)
{
    // The login may answer after the page is gone. The QPointer is null by then, and the result is
    // still reported.
    QFLoginManagerCenter::shared().login(type, nullptr, [page = QPointer(this)](bool isSuccess) {
        if (page)
            page->dismiss();
        QFShareLib::notifyLoginResult(isSuccess);
    });
}

void QFCompactLoginVC::waysViewPhoneLogin()
{
    openCodeLogin();
}
