#pragma once

#include "QFShareLib/Classic/AccountFormVC.h"

class CountryRow;

/// Creates an account from a phone number or an e-mail address and a password, and signs in with it.
class QFRegisterViewController : public AccountFormVC {
public:
    QFRegisterViewController() : AccountFormVC({QFLoginType::phoneForRegister, QFLoginType::emailForRegister}) {}

protected:
    void setupNavigationBar() override { addCloseButton(); }
    void setupUI() override;
    void refreshAccountTypeUI() override;
    void startLogin() override;

private:
    void addWayBackToLogin();
    void handleReply(const SignInResult& result);

    CountryRow* m_countryRow = nullptr;
    LoginField* m_passwordField = nullptr;
};
