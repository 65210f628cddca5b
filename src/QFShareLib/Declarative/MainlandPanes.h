#pragma once

#include "QFShareLib/Declarative/LoginPane.h"

/// Logs in with a phone number and a code, with a social platform, or as a guest.
class QFPasswordLessPane : public LoginPane {
public:
    /// The closure hears true when a social login's account needs a phone number, and false for the password link.
    QFPasswordLessPane(const QFHostWrapper& host, bool needTouristLogin,
                       const std::function<void(bool)>& showPassworedOrBindingClosure);

private:
    void login();

    QFPhoneNumberInputView* m_phoneNumber;
    QFVerifyCodeInputView* m_verifyCode;
};

/// Logs in with a phone number or an e-mail address, and a password.
class QFPasswordPane : public LoginPane {
public:
    /// The closure hears true for the reset link, and false for the code-login link.
    QFPasswordPane(const QFHostWrapper& host, const std::function<void(bool)>& smsOrForgotClosure);

private:
    void login();

    QFAccountInputFieldView* m_account;
    QFPasswordInputFieldView* m_password;
};

/// Asks for a phone number after a social login, which stands even if the user closes this.
class QFPhoneBindingPane : public LoginPane {
public:
    explicit QFPhoneBindingPane(const QFHostWrapper& host);

private:
    void bind();

    QFPhoneNumberInputView* m_phoneNumber;
    QFVerifyCodeInputView* m_verifyCode;
};
