#pragma once

#include "QFShareLib/Declarative/LoginPane.h"

enum class QFLoginOverseasType { password, register_, forgot };

/// Logs in with an e-mail address or a phone number and a password, with a social platform, or as a guest.
class QFPasswordOverseasPane : public LoginPane {
public:
    QFPasswordOverseasPane(const QFHostWrapper& host, bool needTouristLogin,
                           const std::function<void(QFLoginOverseasType)>& forgotOrRegistrClosure);

private:
    void login();

    QFEmailInputView* m_account;
    QFPasswordInputFieldView* m_password;
};

/// Makes an account for an e-mail address or a phone number, without a verification code, and logs in to it.
class QFRegisterPane : public LoginPane {
public:
    QFRegisterPane(const QFHostWrapper& host, const Action& backClosure);

private:
    void chooseKind(bool isNumber);
    void toggleCodePanel();
    void registerAccount();

    KindSwitch* m_kind;
    QFPhoneNumberInputView* m_account;
    QFPasswordInputFieldView* m_password;
    QPointer<QWidget> m_codePanel;
};
