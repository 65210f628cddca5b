#pragma once

#include "QFShareLib/Account/AccountErrors.h"
#include "QFShareLib/Fields/LoginField.h"

class AgreementLine;
class HUDManager;

// The rows of the declarative forms. Their line edits are named "account", "code" and "password".

/// For a phone number or, where the component allows that, an e-mail address.
class QFAccountInputFieldView : public LoginField {
public:
    explicit QFAccountInputFieldView(QWidget* parent);
};

class QFEmailInputView : public LoginField {
public:
    QFEmailInputView(QWidget* parent, const QString& placeholder);
};

/// A number after its calling code, whose button opens the country picker.
class QFPhoneNumberInputView : public LoginField {
public:
    explicit QFPhoneNumberInputView(QWidget* parent);

    /// These run as the picker opens, and as it closes, whether a country was chosen there or not.
    Action showCountrySelectedViewClosure;
    Action didClosePicker;

    /// False makes it the e-mail field of a form that takes both kinds.
    void setTakesNumber(bool isNumber);
    void refreshCallingCode();

private:
    void showPicker();

    Button* m_callingCode;
};

/// It starts out hidden, and keeps the focus when its eye is tapped.
class QFPasswordInputFieldView : public LoginField {
public:
    explicit QFPasswordInputFieldView(QWidget* parent);
};

/// The state of a send button. Only `enable` takes a tap.
enum class QFVerifyCodeType { disEnalble, enable, sending, countDown };

/// The code's field. It asks for the code itself, for the text of `account`, and tells of that in the HUD.
class QFVerifyCodeInputView : public LoginField {
public:
    QFVerifyCodeInputView(QWidget* parent, const LoginField& account, HUDManager& hudManager, QFLoginType loginType);

    void setLoginType(QFLoginType loginType);

    QFVerifyCodeType textFileType() const;
    /// A countdown ends by itself, in `enable`; any other state ends it at once.
    void setTextFileType(QFVerifyCodeType type);
    /// Enables or disables the button by the account's length. A good account leaves a countdown running. An account
    /// emptied by hand leaves the button as it was; one emptied by its clear button disables it.
    void followAccount();

private:
    void sendCode();
    void handleSendReply(QFSMSErrorCode code, QFLoginType way, const std::optional<QString>& connectionFailure = {});

    const LoginField& m_account;
    HUDManager& m_hudManager;
    SendCodeButton* m_send;
    QFLoginType m_loginType;
    /// The state outside a countdown.
    QFVerifyCodeType m_restingType = QFVerifyCodeType::disEnalble;
};

/// The agreement, with room above it for the reminder "privacyTip".
class QFCheckPrivacyView : public QWidget {
public:
    explicit QFCheckPrivacyView(QWidget* parent);

    bool isCheckPrivacy() const;
    /// For two seconds, counted anew when the box is tapped.
    void showTip();

private:
    void hideTipLater();

    QWidget* m_tip;
    AgreementLine* m_agreement;
    Timer m_tipTimer;
};
