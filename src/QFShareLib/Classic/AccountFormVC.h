#pragma once

#include "QFShareLib/Classic/QFBaseLoginVC.h"

class SendCodeButton;

/// The base of the screens that know whether their account is a phone number or an e-mail address. It adds the calling
/// code, the switch between the two kinds, and the verification code.
class AccountFormVC : public QFBaseLoginVC {
protected:
    /// What the screen's requests count as, for each kind of account.
    struct Ways {
        QFLoginType phone;
        /// None on a screen for phone numbers alone.
        std::optional<QFLoginType> email;
    };

    /// With both ways it starts on the region's own kind: phone numbers in the mainland, addresses elsewhere.
    explicit AccountFormVC(Ways ways, ClassicLogin login = {});

    /// Adds nothing where the app allows only the region's own kind.
    void addKindSwitch();
    /// The account field behind its calling code.
    void addAccountRow(bool keepsCallingCode = false);
    /// The field "code" with its button. From now on the account is tidied whenever the user leaves it.
    SendCodeButton* addVerificationCodeRow();
    /// Follows a switch of the kind, which starts the form afresh.
    virtual void refreshAccountTypeUI();

    bool isInputPhoneNumber() const { return m_isInputPhoneNumber; }
    QFLoginType way() const { return m_isInputPhoneNumber ? m_ways.phone : *m_ways.email; }
    /// Says what is wrong with an account that does not have its kind's form.
    bool checkAccount();
    QString verificationCode() const;

private:
    void showAccountKind();
    QString codePlaceholder() const;
    void didSelectCountryCode();
    void cleanAccount();
    void updateVerifyCodeBtnState();
    void sendVerificationCode();
    void handleSendCodeReply(QFSMSErrorCode code, QFLoginType way, const std::optional<QString>& connectionFailure);

    const Ways m_ways;
    bool m_isInputPhoneNumber;
    LoginField* m_accountField = nullptr;
    Button* m_countryPhoneCodeBtn = nullptr;
    /// Both null on a screen without a verification code.
    LoginField* m_codeField = nullptr;
    SendCodeButton* m_verifyCodeGetBtn = nullptr;
};
