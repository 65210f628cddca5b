/*
 * Builds the three mainland steps: login by code, login by password, and the phone binding that
 * can follow a social login. The constructors add the rows and links; on submit, a pane reads its
 * fields, builds an API request and passes it to signIn or bindContact with a ReplyHandling that
 * names the ending and the event. Both logins stop at passesGate first, while binding goes
 * straight to its request.
 */
#include "QFShareLib/Declarative/MainlandPanes.h"

#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

namespace {

// Both endings put the callback before the event; they differ in the short pause before the close.
// The password and binding steps pair that pause with a spinner that stays until replaced.
const Ending kEndingAtOnce{EndingStep::callback, EndingStep::event, EndingStep::close};
const Ending kEndingAfterPause{EndingStep::callback, EndingStep::event, EndingStep::shortPause, EndingStep::close};

bool mustBindPhoneNumber()
{
    // A missing telephone counts the same as an empty one. With the feature off, the user is not
    // looked at.
    return QFShareLibUIMaker::shared().hasBindingPhoneOrEmail && signedInUser().telephone.value_or("").isEmpty();
}

} // namespace

QFPasswordLessPane::QFPasswordLessPane(const QFHostWrapper& host, bool needTouristLogin,
                                       const std::function<void(bool)>& showPassworedOrBindingClosure)
    : LoginPane(host, "key_login_message"), m_phoneNumber(addRow(new QFPhoneNumberInputView(this))),
      m_verifyCode(
          addRow(new QFVerifyCodeInputView(this, *m_phoneNumber, hudManager(), QFLoginType::phoneNumberPasswordLess)))
{
    // Asked at the tap, not while building, so the state of the one-click page at that moment
    // decides the animation. The `this->` is needed because the constructor's parameter hides the
    // method host().
    addCloseButton([this] { cancel(this->host().isOverOneClickPage() ? Animated::no : Animated::yes); });
    // The code field was built on the phone field, so m_phoneNumber has to stay declared before
    // m_verifyCode; each change of the number is then passed on here.
    m_phoneNumber->onChange([this] { m_verifyCode->followAccount(); });
    addPrivacyRow();
    addPrimaryButton("key_login_login", {m_phoneNumber, m_verifyCode}, [this] { login(); });
    // bind_front stores a copy of the closure with its argument fixed, so the link still works
    // after the constructor's reference parameter has gone.
    addLinks(makeLink(this, "passwordLogin", loginText("key_login_userpasswordlogin"),
                      std::bind_front(showPassworedOrBindingClosure, false)),
             nullptr);
    // The capture by value copies the closure for the same reason. When a phone number is still
    // needed, the flow moves on to binding and finish is not called here; otherwise the login ends
    // as a social success.
    addOtherWays(nullptr, sectionBottomInset, needTouristLogin, kEndingAtOnce, [=, this] {
        if (mustBindPhoneNumber())
            showPassworedOrBindingClosure(true);
        else
            finish(kSocialSuccess);
    });
}

void QFPasswordLessPane::login()
{
    if (!passesGate())
        return;
    // The third argument is the password and the fourth the code, so a code login passes no
    // password. QFPasswordPane::login fills them the other way round.
    const QFApiProtocol api =
        QFShareCenterApi::login(m_phoneNumber->text(), QFUserLoginMethod::pwdLessForTelephone, std::nullopt,
                                m_verifyCode->text(), selectedRegion(), selectedCallingCode());
    const ReplyHandling handling{QFLoginType::phoneNumberPasswordLess,
                                 {kEndingAtOnce, "VerificationCode", EventRegion::mainland}};
    signIn(this, {api, QFLastLoginType::phoneCode, "验证码登录 ，原因 ："}, awaitReply(handling));
}

QFPasswordPane::QFPasswordPane(const QFHostWrapper& host, const std::function<void(bool)>& smsOrForgotClosure)
    : LoginPane(host, "key_login_userpasswordlogin"), m_account(addRow(new QFAccountInputFieldView(this))),
      m_password(addRow(new QFPasswordInputFieldView(this)))
{
    addCloseButton([this] { cancel(); });
    addPrivacyRow();
    addPrimaryButton("key_login_login", {m_account, m_password}, [this] { login(); });
    addLinks(
        makeLink(this, "codeLogin", loginText("key_login_message"), std::bind_front(smsOrForgotClosure, false)),
        makeLink(this, "forgotPassword", loginText("key_login_forget"), std::bind_front(smsOrForgotClosure, true)));
    addFreeSpace();
}

void QFPasswordPane::login()
{
    if (!passesGate())
        return;
    // With isAccountCheckProduct() on, only a valid phone number gets past this test. With it off,
    // any other text goes on as an e-mail login, and its format is not tested here.
    const bool isPhone = isValidPhoneNumber(m_account->text());
    if (!isPhone && isAccountCheckProduct())
        return showError(QFUserErrorCode::phoneTypeError, QFLoginType::phoneNumberPassword);
    if (!checkPasswordLength(m_password->text()))
        return;

    const QFApiProtocol api = QFShareCenterApi::login(
        m_account->text(), isPhone ? QFUserLoginMethod::pwdForTelephone : QFUserLoginMethod::pwdForEmail,
        m_password->text(), std::nullopt, selectedRegion(), selectedCallingCode());
    // One flag picks the request's method, the login type and the event name, so the three agree:
    // a phone number gives pwdForTelephone, phoneNumberPassword and "password", and anything else
    // gives pwdForEmail, emailPassword and "mailbox".
    const ReplyHandling handling{isPhone ? QFLoginType::phoneNumberPassword : QFLoginType::emailPassword,
                                 {kEndingAfterPause, isPhone ? "password" : "mailbox", EventRegion::mainland},
                                 ReplyHandling::Spinner::staysUntilReplaced};
    signIn(this, {api, QFLastLoginType::pwd, "账号密码登录失败 ，原因 ："}, awaitReply(handling));
}

QFPhoneBindingPane::QFPhoneBindingPane(const QFHostWrapper& host)
    : LoginPane(host, "key_binding_phone"), m_phoneNumber(addRow(new QFPhoneNumberInputView(this))),
      m_verifyCode(addRow(new QFVerifyCodeInputView(this, *m_phoneNumber, hudManager(), QFLoginType::bindPhoneNumber)))
{
    // Calls finish where the other panes here call cancel: the user is already signed in, so
    // closing without a number still reports success.
    addCloseButton([this] { finish(kSocialSuccess); });
    m_phoneNumber->onChange([this] { m_verifyCode->followAccount(); });
    // This pane adds no privacy row, so that row's height is passed along with the button instead.
    addPrimaryButton(
        "key_binding_phone", {m_phoneNumber, m_verifyCode}, [this] { bind(); }, privacyRowHeight);

    auto* tip = new Label(this, loginText("key_binding_phonetips"), systemFont(14), 0x666666, Qt::AlignCenter);
    tip->setWordWrap(true);
    tip->setContentsMargins(rowHorizontalInset, 0, rowHorizontalInset, 0);
    addRow(tip, 23);
    addFreeSpace();
}

void QFPhoneBindingPane::bind()
{
    // Needs a signed-in user, because the number is bound to that user's id. The id is read at the
    // tap.
    const QFApiProtocol api = QFShareCenterApi::bindingToPhone(m_phoneNumber->text(), m_verifyCode->text(),
                                                               signedInUser().user_id, selectedCallingCode());
    const ReplyHandling handling{QFLoginType::bindPhoneNumber,
                                 {kEndingAfterPause, "bindPhone", EventRegion::mainland},
                                 ReplyHandling::Spinner::staysUntilReplaced};
    bindContact(this, {api, QFLastLoginType::phoneCode, "绑定登录 ，原因 ："}, awaitReply(handling));
}
