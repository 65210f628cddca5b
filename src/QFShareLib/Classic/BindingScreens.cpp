/*
 * Builds the two optional screens that attach a phone number or an e-mail address to an account
 * already signed in. Each lays out its form in setupUI; startLogin then turns the typed values and
 * the signed-in user's id into a request for bindContact, together with a handler for the result.
 * Leaving by the close button goes through actionForNavBack, which finishes the login rather than
 * cancelling it.
 */
#include "QFShareLib/Classic/BindingScreens.h"

#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Classic/ClassicControls.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Fields/LoginField.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

bool shouldOfferBinding(std::optional<QString> QFUser::*contact)
{
    // A missing contact becomes "" and counts 0, so binding is offered. A single character is
    // still offered one, while two or more count as a contact.
    return QFShareLibUIMaker::shared().hasBindingPhoneOrEmail &&
           characterCount((signedInUser().*contact).value_or("")) < 2;
}

void QFBindingPhoneViewController::setupUI()
{
    addTitle("key_binding_phone");
    addTips("key_binding_phonetips");
    addAccountRow();
    // This button keeps its colours under any theme.
    SendCodeButton* send = addVerificationCodeRow();
    setTypedTextColor(Qt::black);
    send->setTextColor(QFCustomUIMaker::kBlue);
    // The font is taken from the button's present look, so that only the colour differs while it
    // is disabled.
    send->setDisabledLook({.font = send->look().font, .textColor = 0xCCCCCC});
    addLoginButton("key_binding_sure");
}

void QFBindingPhoneViewController::startLogin()
{
    // Of the two bindings only this one sends a verification code, so only its handler is given
    // the captcha error.
    bindContact(this,
                {.api = QFShareCenterApi::bindingToPhone(account(), verificationCode(), signedInUser().user_id,
                                                         selectedCallingCode()),
                 .failureLog = "绑定手机号 ，原因 ：",
                 .replyLog = "绑定手机号登录回调 "},
                resultHandler(way(), QFUserErrorCode::captchaError));
}

void QFBindingPhoneViewController::actionForNavBack()
{
    finishLogin();
    logEndOfFlow();
}

void QFBindingEmailViewController::setupUI()
{
    addTitle("key_binding_email");
    addTips("key_binding_emailtips");
    addRow(new CountryRow(this, systemFont(inputFontSize, QFont::Medium), loginTheme().countryPhoneCodeBtnTitleColor));
    addAccountField(loginText("key_login_email"));
    setTypedTextColor(Qt::black);
    addLoginButton("key_binding_email");
}

void QFBindingEmailViewController::startLogin()
{
    // A malformed address ends here, before any request is built, and is shown through the same
    // path as a failed reply.
    if (!isValidEmail(account()))
        return handleLoginResult(QFSMSErrorCode::formatError, QFLoginType::bindEmail);
    bindContact(this,
                {.api = QFShareCenterApi::bindingToEmail(account(), signedInUser().user_id, selectedRegion()),
                 .failureLog = "绑定邮箱登录 ，原因 ：",
                 .replyLog = "绑定邮箱登录回调  "},
                resultHandler(QFLoginType::bindEmail));
}

void QFBindingEmailViewController::actionForNavBack()
{
    finishLogin();
    logEndOfFlow();
}
