/*
 * Resets a password for a phone number or an e-mail address and signs in with the same request.
 * The kind switch is the source for everything that differs by kind: way() derives the login type
 * from it for the code field, the reply and the event. Changing the kind starts the form afresh.
 */
#include "QFShareLib/Declarative/QFForgotPane.h"

#include "QFCommonTools/DeviceFacts.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Core/Validation.h"
#include "QFShareLib/Fields/LoginControls.h"

namespace {

const Ending kResetEnding{EndingStep::event, EndingStep::callback, EndingStep::close};

bool offersBothKinds()
{
    const QFShareLibUIMaker& features = QFShareLibUIMaker::shared();
    // The e-mail flag counts only where isCN() holds, while the overseas phone flag is enough
    // anywhere.
    return (QFCommonTools::isCN() && features.emailLoginEnable) || features.overseasPhoneLoginEnable;
}

} // namespace

// way() reads m_kind while the code field is being built, so m_kind must stay declared before
// m_verifyCode.
QFForgotPane::QFForgotPane(const QFHostWrapper& host, Action backClosure)
    : LoginPane(host, "key_login_reset"),
      m_kind(addKindSwitch(QFCommonTools::isCN(), offersBothKinds(), [this](bool isNumber) { chooseKind(isNumber); })),
      m_account(addRow(new QFPhoneNumberInputView(this))),
      m_verifyCode(addRow(new QFVerifyCodeInputView(this, *m_account, hudManager(), way()))),
      m_password(addRow(new QFPasswordInputFieldView(this)))
{
    addBackButton(std::move(backClosure));
    addPrivacyRow();
    addPrimaryButton("key_login_affirm", {m_account, m_verifyCode, m_password}, [this] { confirm(); });
    addFreeSpace();
    m_account->onChange([this] {
        // During a countdown, edits to the account leave the code field's state alone.
        if (m_verifyCode->textFileType() != QFVerifyCodeType::countDown)
            m_verifyCode->followAccount();
    });
    chooseKind(m_kind->isPhone());
}

QFLoginType QFForgotPane::way() const
{
    return m_kind->isPhone() ? QFLoginType::phoneForReset : QFLoginType::emailForReset;
}

void QFForgotPane::chooseKind(bool isNumber)
{
    for (const LoginField* field : QList<LoginField*>{m_account, m_verifyCode, m_password})
        field->edit()->clear();
    m_account->setTakesNumber(isNumber);
    m_verifyCode->setLoginType(way());
    // Set outright and last, because the change handler above leaves a running countdown as it is;
    // a new kind has to start without one.
    m_verifyCode->setTextFileType(QFVerifyCodeType::disEnalble);
}

void QFForgotPane::confirm()
{
    if (!passesGate())
        return;
    const bool isNumber = m_kind->isPhone();
    // The format is tested for both kinds, whatever isAccountCheckProduct() says.
    if (!isValidAccount(m_account->text(), isNumber))
        return showError(isNumber ? QFUserErrorCode::phoneTypeError : QFUserErrorCode::emailTypeError,
                         QFLoginType::phoneNumberPassword);
    if (!checkPasswordLength(m_password->text()))
        return;

    const QFApiProtocol api = QFShareCenterApi::resetPasswordLogin(m_account->text(), isNumber, m_password->text(),
                                                                   m_verifyCode->text(), selectedCallingCode());
    signIn(this, {api, QFLastLoginType::pwd, "重置密码登录失败 ，原因 ："},
           awaitReply({way(), {kResetEnding, eventMethod(way())}}));
}
