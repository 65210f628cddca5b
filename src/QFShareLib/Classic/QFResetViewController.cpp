/*
 * Sets a new password for a phone number or an e-mail address and signs in with the same request.
 * startLogin() joins the account, the new password and the code, and handleReply() shows the
 * result.
 */
#include "QFShareLib/Classic/QFResetViewController.h"

#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Fields/LoginField.h"
#include "QFShareLib/Kit/LoginHelpers.h"

void QFResetViewController::setupUI()
{
    addTitle("key_login_reset");
    addKindSwitch();
    addAccountRow(/*keepsCallingCode=*/true);
    addVerificationCodeRow();
    // Must stay ahead of addPasswordField(): last() picks the newest field at this moment, and
    // further down it could be another one.
    fields().last()->edit()->setTextColor(Qt::black);
    m_passwordField = addPasswordField();
    addLoginButton("key_login_affirm");
}

void QFResetViewController::startLogin()
{
    if (isWaiting() || !checkAccount())
        return;
    signIn(this,
           {.api = QFShareCenterApi::resetPasswordLogin(account(), isInputPhoneNumber(), m_passwordField->text(),
                                                        verificationCode(), selectedCallingCode()),
            .lastLoginType = QFLastLoginType::pwd,
            .failureLog = "重置密码登录失败 ，原因 ：",
            .replyLog = "重置密码登录回调 "},
           [this](const SignInResult& result) { handleReply(result); });
}

void QFResetViewController::handleReply(const SignInResult& result)
{
    // Success falls through to the notice below, while a failure with an error returns early. A
    // service status that has no case is read as a wrong code there, by way of captchaError.
    if (result)
        handleLoginResult(QFUserErrorCode::noError, way());
    else if (result.error().error)
        return handleLoginResult(result.error().code(QFUserErrorCode::captchaError), way(),
                                 result.error().connectionFailure());
    // The password has been changed, even when the reply holds no session.
    ToastNotice::showText(loginText("ket_alert_resetSuccess"));
}
