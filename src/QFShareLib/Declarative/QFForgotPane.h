#pragma once

#include "QFShareLib/Declarative/LoginPane.h"

/// Sets a new password with a code that is sent to the account, and logs in with it.
class QFForgotPane : public LoginPane {
public:
    QFForgotPane(const QFHostWrapper& host, Action backClosure);

private:
    QFLoginType way() const;
    void chooseKind(bool isNumber);
    void confirm();

    KindSwitch* m_kind;
    QFPhoneNumberInputView* m_account;
    QFVerifyCodeInputView* m_verifyCode;
    QFPasswordInputFieldView* m_password;
};
