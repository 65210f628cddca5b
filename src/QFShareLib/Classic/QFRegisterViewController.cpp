/*
 * Builds the registration form and signs the new account in. The form switches between phone
 * number and e-mail address, and refreshAccountTypeUI() keeps the country row in step, hiding it
 * for a phone number. startLogin() checks the account before signIn() sends it, and handleReply()
 * sorts the outcome.
 */
#include "QFShareLib/Classic/QFRegisterViewController.h"

#include "QFCommonTools/DeviceFacts.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Classic/ClassicControls.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Fields/LoginField.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

void QFRegisterViewController::setupUI()
{
    addTitle("key_login_register");
    addKindSwitch();
    // Larger than the shared arrow of selectUpArrowImage(), which is fitted into 10 by 6.
    const QImage arrow = scaledTo(loginBundleImage("selectUpArrow"), {12, 7}, ScaleMode::aspectFit, 2);
    m_countryRow = new CountryRow(this, systemFont(inputFontSize), 0x333333, arrow);
    addRow(m_countryRow);
    m_countryRow->setHidden(isInputPhoneNumber());
    addAccountRow();
    m_passwordField = addPasswordField();
    addAgreement();
    addLoginButton("key_login_register");
    addWayBackToLogin();
}

void QFRegisterViewController::addWayBackToLogin()
{
    const QString title = loginText("key_login_login");
    const auto goBack = [this] { pop(); };
    // Returns here, so the mainland gets the outlined button alone, without the prompt row below.
    if (QFCommonTools::isCN())
        return addInsetRow(makeOutlinedButton(this, "otherLogin", title, goBack), 16);
    addRow(makePromptRow(this, loginText("ket_login_alreadyAccount"), "otherLogin", title, goBack,
                         loginTheme().normalLoginButtonBackgroundColor),
           20);
}

// Uses the country row without a null check, so setupUI() must have made it by then.
void QFRegisterViewController::refreshAccountTypeUI()
{
    AccountFormVC::refreshAccountTypeUI();
    m_countryRow->setHidden(isInputPhoneNumber());
    m_countryRow->refresh();
}

void QFRegisterViewController::startLogin()
{
    QFBaseLoginVC::startLogin();
    // Stored before the account check, so it stays stored when the check fails. The request below
    // therefore names no login type of its own.
    storeLastLoginType(QFLastLoginType::pwd);
    if (!checkAccount())
        return;
    // The third argument is true for an e-mail address, the reverse of the flag that
    // resetPasswordLogin() gets.
    signIn(this,
           {.api = QFShareCenterApi::register_(account(), m_passwordField->text(), !isInputPhoneNumber(),
                                               selectedCallingCode()),
            .failureLog = "注册登录失败 ，原因 ：",
            .replyLog = "注册登录回调 "},
           [this](const SignInResult& result) { handleReply(result); });
}

void QFRegisterViewController::handleReply(const SignInResult& result)
{
    if (result)
        return handleLoginResult(QFUserErrorCode::noError, way());
    if (result.error().error)
        return handleLoginResult(result.error().code(), way(), result.error().connectionFailure());
    // Reached when the service reported success but no session could be stored.
    // handleLoginResult() is not called on this path, so the wait is ended by hand.
    endWait();
    ToastNotice::showText(loginText("key_alert_foundUnkownError"));
}
