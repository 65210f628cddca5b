#pragma once

#include "QFShareLib/Classic/QFBaseLoginVC.h"

/// The base of the two password logins, which tell a phone number from an e-mail address by its form.
class PasswordFormVC : public QFBaseLoginVC {
public:
    using QFBaseLoginVC::QFBaseLoginVC;

protected:
    /// Everything from the account field down to the login button. `leftLink` may be null. The forgot link's size is
    /// multiplied by the login scale.
    void addForm(const QString& accountPlaceholder, Button* leftLink, double forgotLinkFontSize = 15);
    void startLogin() final;
    virtual bool acceptsEmail() const = 0;

private:
    LoginField* m_passwordField = nullptr;
};

/// The mainland's password login, which lies over the code login. Its close button ends the whole flow.
class QFPasswordLoginVC : public PasswordFormVC {
public:
    using PasswordFormVC::PasswordFormVC;
    ~QFPasswordLoginVC() override;

protected:
    void setupNavigationBar() override { addCloseButton(); }
    void setupUI() override;
    void actionForNavBack() override { isLoginSuccess() ? finishLogin() : cancelLogin(); }
    bool acceptsEmail() const override;
};

/// The first screen outside the mainland: a password login, the social logins, and the guest's in the bar.
class QFOverseasLoginViewController : public PasswordFormVC {
public:
    using PasswordFormVC::PasswordFormVC;

protected:
    void setupNavigationBar() override;
    void setupUI() override;
    void actionForNavBack() override;
    bool acceptsEmail() const override;
};
