/*
 * Holds what the classic forms with an account field have in common: the switch between phone and
 * e-mail, the calling code button, and the code field with its send button. One flag,
 * m_isInputPhoneNumber, governs the placeholders, input hints, cleaning and validation, and
 * switching it empties the form. The account row must be added before the code row, which attaches
 * itself to the account field. Sending a code runs from the checks through the request to
 * handleSendCodeReply, which starts the countdown.
 */
#include "QFShareLib/Classic/AccountFormVC.h"

#include "Platform/UI/PhoneWindow.h"
#include "QFCommonTools/DeviceFacts.h"
#include "QFShareLib/Classic/QFCountryCodesVC.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Fields/LoginField.h"
#include "QFShareLib/Kit/LoginHelpers.h"

namespace {

/// Draws the rule between the calling code and the number, in the middle of the button's right margin.
void addSeparator(Button& callingCode)
{
    // The overlay covers the whole button, so it must let the mouse through, or the button would
    // get no clicks.
    auto* overlay = new QWidget(&callingCode);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    fillParent(overlay);
    View* rule = makeHairline(overlay, Qt::Vertical, withAlpha(0x333333, 0.5));
    rule->setFixedHeight(16);
    // Half the margin puts the rule in the middle: with a right margin of 20 it ends 10 from the
    // edge.
    makeRow(overlay, 0, {0, 0, callingCode.contentsMargins().right() / 2, 0})->addWidget(rule, 0, Qt::AlignRight);
}

} // namespace

// The form starts with the phone number if it offers no e-mail way or the device counts as
// Chinese; with both ways elsewhere it starts with e-mail.
AccountFormVC::AccountFormVC(Ways ways, ClassicLogin login)
    : QFBaseLoginVC(std::move(login)), m_ways(ways), m_isInputPhoneNumber(!ways.email || QFCommonTools::isCN())
{
}

void AccountFormVC::addKindSwitch()
{
    const QFShareLibUIMaker& flags = QFShareLibUIMaker::shared();
    // Tests the kind that the region does not start with: e-mail where isCN() is true, phone
    // elsewhere. Without it there is nothing to switch to.
    if (!(QFCommonTools::isCN() ? flags.emailLoginEnable : flags.overseasPhoneLoginEnable))
        return;
    auto* kinds = new KindSwitch(this, m_isInputPhoneNumber, ScreenSet::classic, [this](bool isPhone) {
        m_isInputPhoneNumber = isPhone;
        refreshAccountTypeUI();
    });
    kinds->setContentsMargins(0, 0, 0, 12);
    addRow(kinds);
}

void AccountFormVC::addAccountRow(bool keepsCallingCode)
{
    m_accountField = addAccountField({}, keepsCallingCode);
    m_countryPhoneCodeBtn = m_accountField->addCallingCodeButton(
        [this] { QFCountryCodesVC::show(false, guarded(this, [this](const auto&) { didSelectCountryCode(); })); });
    addSeparator(*m_countryPhoneCodeBtn);
    // Comes last because it writes to both the field and the button.
    showAccountKind();
}

SendCodeButton* AccountFormVC::addVerificationCodeRow()
{
    m_codeField = addField("code", codePlaceholder());
    m_verifyCodeGetBtn = m_codeField->addSendButton(ScreenSet::classic, [this] { sendVerificationCode(); });
    m_accountField->onChange([this] { updateVerifyCodeBtnState(); });
    // Cleaning waits until the field loses the focus, so the text does not change under the user's
    // fingers.
    connect(m_accountField->edit(), &TextField::focusChanged, this, [this](bool hasFocus) {
        if (!hasFocus)
            cleanAccount();
    });
    // No change has been signalled yet, so the button's first state is set by hand.
    updateVerifyCodeBtnState();
    return m_verifyCodeGetBtn;
}

void AccountFormVC::refreshAccountTypeUI()
{
    PhoneWindow::shared().resetFocus();
    // All fields are emptied, as an entry of one kind is no use for the other, and errors about it
    // no longer apply.
    for (LoginField* field : fields()) {
        field->edit()->clear();
        field->clearError();
    }
    showAccountKind();
    // Forms without a code row have no code field. The button is created together with the field,
    // so one test covers both. The countdown stops because it belongs to the account that was just
    // cleared.
    if (m_codeField) {
        m_codeField->setPlaceholder(codePlaceholder());
        m_verifyCodeGetBtn->countdown().stop();
    }
}

void AccountFormVC::showAccountKind()
{
    m_countryPhoneCodeBtn->setVisible(m_isInputPhoneNumber);
    m_countryPhoneCodeBtn->setText('+' + shownCallingCode());
    m_accountField->setPlaceholder(loginText(m_isInputPhoneNumber ? "key_login_phonenumber" : "key_login_email"));
    m_accountField->edit()->setInputMethodHints(m_isInputPhoneNumber ? Qt::ImhDialableCharactersOnly
                                                                     : Qt::ImhEmailCharactersOnly);
}

QString AccountFormVC::codePlaceholder() const
{
    return loginText(m_isInputPhoneNumber ? "key_login_verificationcode" : "key_login_emailverificationcode");
}

bool AccountFormVC::checkAccount()
{
    const bool isValid = isValidAccount(account(), m_isInputPhoneNumber);
    // A malformed account takes the same route as the service's formatError, so the user reads the
    // same message without a request being sent.
    if (!isValid)
        handleLoginResult(QFSMSErrorCode::formatError, way());
    return isValid;
}

QString AccountFormVC::verificationCode() const
{
    return m_codeField->text();
}

void AccountFormVC::didSelectCountryCode()
{
    m_countryPhoneCodeBtn->setText("+ " + shownCallingCode());
    updateVerifyCodeBtnState();
}

void AccountFormVC::cleanAccount()
{
    // A phone number " 555-0100 " becomes "5550100".
    QString text = account().trimmed();
    // In an address, dashes count.
    if (m_isInputPhoneNumber)
        text.remove('-');
    // Writing back only a changed text avoids a needless change of the field.
    if (text != account())
        m_accountField->edit()->setText(text);
}

void AccountFormVC::updateVerifyCodeBtnState()
{
    // The button is missing in forms without a code row, which still get here when a country is
    // chosen.
    if (m_verifyCodeGetBtn)
        m_verifyCodeGetBtn->setAllowed(canSendCode(account(), m_isInputPhoneNumber, ScreenSet::classic));
}

void AccountFormVC::sendVerificationCode()
{
    // The order matters: without a network the account is not checked, so its error does not
    // appear as well.
    if (!passes({Obstacle::network}) || !checkAccount())
        return;
    beginWait();
    // The way is copied at the time of sending, since the user may switch the kind before the
    // reply arrives and the message must fit the account that was used.
    requestCode(this, account(), way(), ScreenSet::classic,
                [this, sent = way()](QFSMSErrorCode code, const std::optional<QString>& connectionFailure) {
                    handleSendCodeReply(code, sent, connectionFailure);
                });
}

void AccountFormVC::handleSendCodeReply(QFSMSErrorCode code, QFLoginType way,
                                        const std::optional<QString>& connectionFailure)
{
    // Runs for every code, success included; only the steps after the test are reserved for
    // noError.
    handleLoginResult(code, way, connectionFailure);
    if (code != QFSMSErrorCode::noError)
        return;
    ToastNotice::showText(loginText("ket_alert_captchaSendSuccess"));
    // The reply may arrive after the user has moved to another screen, which should keep its
    // focus.
    if (isOnScreen())
        m_codeField->edit()->setFocus();
    // A countdown that is already running goes on and is not started afresh.
    if (Countdown& countdown = m_verifyCodeGetBtn->countdown(); !countdown.isRunning())
        countdown.start();
}
