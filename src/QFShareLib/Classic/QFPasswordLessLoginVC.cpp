/*
 * Lets the user sign in with a phone number and a verification code. setupUI() stacks the form's
 * rows, startLogin() sends what they hold through signIn(), and the shared result handler takes
 * the reply. Going back after a successful login can lead to binding a phone number first.
 */
#include "QFShareLib/Classic/QFPasswordLessLoginVC.h"

#include "QFCommonTools/DeviceFacts.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Classic/BindingScreens.h"
#include "QFShareLib/Classic/PasswordScreens.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Kit/LoginHelpers.h"

QFPasswordLessLoginVC::QFPasswordLessLoginVC(ClassicLogin login)
    : AccountFormVC({QFLoginType::phoneNumberPasswordLess}, std::move(login))
{
}

QFPasswordLessLoginVC::~QFPasswordLessLoginVC()
{
    printLine("销毁VC --- QFPasswordLessLoginVC");
}

void QFPasswordLessLoginVC::setupUI()
{
    addTitle("key_login_message");
    addAccountRow();
    addVerificationCodeRow();
    setTypedTextColor(Qt::black);
    addLinks(makeLink(this, "passwordLogin", loginText("key_login_userpasswordlogin"),
                      [this] { push<QFPasswordLoginVC>(login()); }),
             nullptr);
    addAgreement();
    addLoginButton("key_login_login");
    addThirdPartyLoginView(stripOffset(), login().needTouristLogin);
}

// In the mainland the usual offset is cut by 60, and a height of 667 gives 10 - 60 = -50.
// Elsewhere 667 gives 35 and 736 gives 10, with nothing subtracted.
int QFPasswordLessLoginVC::stripOffset() const
{
    if (QFCommonTools::isCN())
        return (height() == 667 ? 10 : usualStripOffset()) - 60;
    return height() == 667 ? 35 : height() == 736 ? 10 : usualStripOffset();
}

void QFPasswordLessLoginVC::startLogin()
{
    // Comes before the base class's part and the request, so a second tap during a wait sends
    // nothing.
    if (isWaiting())
        return;
    QFBaseLoginVC::startLogin();
    signIn(this,
           {.api = QFShareCenterApi::login(account(), QFUserLoginMethod::pwdLessForTelephone, std::nullopt,
                                           verificationCode(), selectedRegion(), selectedCallingCode()),
            .lastLoginType = QFLastLoginType::phoneCode,
            .failureLog = "验证码登录 ，原因 ："},
           resultHandler(way(), QFUserErrorCode::captchaError));
}

void QFPasswordLessLoginVC::actionForNavBack()
{
    // The binding screen takes the place of the usual way back, so the base class's step is not
    // run on that path.
    if (isLoginSuccess() && shouldOfferBinding(&QFUser::telephone))
        push<QFBindingPhoneViewController>();
    else
        QFBaseLoginVC::actionForNavBack();
}
