#pragma once

#include "QFShareLib/Classic/AccountFormVC.h"

/// Sets a new password with a verification code, and signs in. It asks for no agreement.
class QFResetViewController : public AccountFormVC {
public:
    QFResetViewController() : AccountFormVC({QFLoginType::phoneForReset, QFLoginType::emailForReset}) {}

protected:
    void setupUI() override;
    void startLogin() override;

private:
    void handleReply(const SignInResult& result);

    LoginField* m_passwordField = nullptr;
};
