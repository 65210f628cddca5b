/*
 * Gives each row of a login form its placeholder, input hints and buttons on top of LoginField.
 * The code row is the busiest: it reads the account row's text, sets its send button by that
 * text's length, and asks for a code on a tap. Its local refusals and the service's replies meet
 * in one handler, which shows a message and, on success, starts the countdown. The phone row takes
 * its calling code from the country picker.
 */
#include "QFShareLib/Declarative/InputViews.h"

#include "QFCommonTools/QFNetwork.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Core/SignIn.h"
#include "QFShareLib/Core/Validation.h"
#include "QFShareLib/Declarative/CountryPickers.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Kit/HUDManager.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

namespace {

constexpr Duration kTipTime = 2s;
constexpr int kAgreementHeight = 54;

QWidget* makeTip(QWidget* parent)
{
    const QFCustomUIMaker& theme = loginTheme();
    auto* tip = named(new QWidget(parent), "privacyTip");
    auto* bubble = new Label(tip, loginText("key_check_privacypolicy"), privacyFont(), theme.privacyTipsLabelTextColor);
    bubble->setBackdrop({theme.privacyTipsBackgroundColor, 4});
    bubble->setContentsMargins(9, 5, 9, 5);
    auto* arrow = named(new ImageView(tip, loginBundleImage("tipsRowIcon"), ContentMode::fill), "privacyTipArrow");
    arrow->setFixedSize(8, 7);

    QVBoxLayout* column = makeColumn(tip, 0, {9, 0, 9, 0});
    column->addWidget(bubble, 0, Qt::AlignLeft);
    // The row has no parent because addLayout hands it to the column. The arrow ends up 19 from
    // the left edge of the tip, 9 from the column's margin and 10 from this row's.
    QHBoxLayout* arrowRow = makeRow(nullptr, 0, {10, 0, 0, 0});
    arrowRow->addWidget(arrow, 0, Qt::AlignLeft);
    column->addLayout(arrowRow);
    return tip;
}

} // namespace

QFAccountInputFieldView::QFAccountInputFieldView(QWidget* parent) : LoginField(parent, "account", {})
{
    const bool takesEmail = QFShareLibUIMaker::shared().emailLoginEnable;
    setPlaceholder(loginText(takesEmail ? "key_login_phoneAndEmail" : "key_login_phone"));
    // ImhPreferNumbers only suggests a number keyboard and does not restrict the input to digits.
    edit()->setInputMethodHints(takesEmail ? Qt::ImhNone : Qt::ImhPreferNumbers);
    addClearButton();
}

QFEmailInputView::QFEmailInputView(QWidget* parent, const QString& placeholder)
    : LoginField(parent, "account", placeholder)
{
    edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    addClearButton();
}

QFPhoneNumberInputView::QFPhoneNumberInputView(QWidget* parent)
    : LoginField(parent, "account", {}), m_callingCode(addCallingCodeButton([this] { showPicker(); }))
{
    addClearButton();
    setTakesNumber(true);
}

void QFPhoneNumberInputView::setTakesNumber(bool isNumber)
{
    // The three settings change together, so a form that switches kinds never shows a calling code
    // beside an e-mail placeholder. The text already typed is left alone.
    m_callingCode->setVisible(isNumber);
    setPlaceholder(loginText(isNumber ? "key_login_phonenumber" : "key_login_email"));
    edit()->setInputMethodHints(isNumber ? Qt::ImhDigitsOnly : Qt::ImhEmailCharactersOnly);
}

void QFPhoneNumberInputView::refreshCallingCode()
{
    m_callingCode->setText('+' + shownCallingCode());
}

void QFPhoneNumberInputView::showPicker()
{
    QFCountryPhoneCodePane::presentOver(*currentViewController(), guarded(this, [this] {
        // The label is brought up to date first, so that didClosePicker finds the new calling code
        // shown.
        refreshCallingCode();
        notify(didClosePicker);
    }));
    notify(showCountrySelectedViewClosure);
}

QFPasswordInputFieldView::QFPasswordInputFieldView(QWidget* parent)
    : LoginField(parent, "password", loginText("key_login_password"))
{
    setFixedHeight(inputRowHeight);
    addClearButton();
    addEyeButton();
}

// The account row and the HUD are held by reference and must outlive this field. The call to
// setLoginType gives m_loginType its first value as well as choosing the placeholder.
QFVerifyCodeInputView::QFVerifyCodeInputView(QWidget* parent, const LoginField& account, HUDManager& hudManager,
                                             QFLoginType loginType)
    : LoginField(parent, "code", {}), m_account(account), m_hudManager(hudManager),
      m_send(addSendButton(ScreenSet::declarative, [this] { sendCode(); }))
{
    setFixedHeight(inputRowHeight);
    setLoginType(loginType);
}

void QFVerifyCodeInputView::setLoginType(QFLoginType loginType)
{
    m_loginType = loginType;
    setPlaceholder(
        loginText(sendsCodeByEmail(loginType) ? "key_login_emailverificationcode" : "key_login_verificationcode"));
}

QFVerifyCodeType QFVerifyCodeInputView::textFileType() const
{
    // The running countdown itself decides, so when it ends the state falls back to m_restingType
    // without anything having to be updated.
    return m_send->countdown().isRunning() ? QFVerifyCodeType::countDown : m_restingType;
}

void QFVerifyCodeInputView::setTextFileType(QFVerifyCodeType type)
{
    // A countdown is not kept as the resting state: countDown is stored as enable, so the button
    // can be tapped again when the time is up. The other types are stored as they are, and of
    // those only enable allows the button.
    m_restingType = type == QFVerifyCodeType::countDown ? QFVerifyCodeType::enable : type;
    m_send->setAllowed(m_restingType == QFVerifyCodeType::enable);
    if (type == QFVerifyCodeType::countDown)
        m_send->countdown().start();
    else
        m_send->countdown().stop();
}

void QFVerifyCodeInputView::followAccount()
{
    if (m_account.text().isEmpty() && !m_account.isBeingCleared())
        return;
    // With an e-mail way, shortening the account from 6 characters to 5 disables the button and
    // stops a running countdown; a sixth character then enables the button but does not bring the
    // countdown back. While a countdown runs, enable must not be set, because that would stop it.
    if (!canSendCode(m_account.text(), !sendsCodeByEmail(m_loginType), ScreenSet::declarative))
        setTextFileType(QFVerifyCodeType::disEnalble);
    else if (textFileType() != QFVerifyCodeType::countDown)
        setTextFileType(QFVerifyCodeType::enable);
}

void QFVerifyCodeInputView::sendCode()
{
    if (!QFNetwork::shared().isReachable())
        return m_hudManager.show(loginText("ket_alert_networkError"));
    // Only these ways are checked here; the service judges the rest.
    using enum QFLoginType;
    const bool isPhoneNumber = isValidPhoneNumber(m_account.text());
    // These three ways need a phone number. The refusal names phoneNumberPasswordLess for each of
    // them, so they share one message, and no request is made.
    if (!isPhoneNumber && QList{phoneNumberPasswordLess, phoneForReset, bindPhoneNumber}.contains(m_loginType))
        return handleSendReply(QFSMSErrorCode::formatError, phoneNumberPasswordLess);
    // The opposite case: a reset by e-mail does not accept a phone number.
    if (isPhoneNumber && m_loginType == emailForReset)
        return handleSendReply(QFSMSErrorCode::formatError, emailForReset);

    m_hudManager.showLoading();
    // The way is captured at the time of the tap. If the form switches to another way before the
    // reply comes, an error is still worded for the code that was asked for.
    requestCode(this, m_account.text(), m_loginType, ScreenSet::declarative,
                [this, way = m_loginType](QFSMSErrorCode code, const std::optional<QString>& connectionFailure) {
                    handleSendReply(code, way, connectionFailure);
                });
}

void QFVerifyCodeInputView::handleSendReply(QFSMSErrorCode code, QFLoginType way,
                                            const std::optional<QString>& connectionFailure)
{
    // The words of a failed connection take precedence over the message for the code. Either
    // outcome shows a message, which takes the place of the spinner that sendCode put up.
    if (code != QFSMSErrorCode::noError)
        return m_hudManager.show(connectionFailure.value_or(smsErrorMessage(code, way)));
    m_hudManager.show(loginText("ket_alert_captchaSendSuccess"));
    setTextFileType(QFVerifyCodeType::countDown);
    edit()->setFocus();
}

QFCheckPrivacyView::QFCheckPrivacyView(QWidget* parent)
    : QWidget(parent), m_tip(makeTip(this)), m_agreement(new AgreementLine(this))
{
    setFixedHeight(privacyRowHeight);
    m_agreement->setFixedHeight(kAgreementHeight);
    QVBoxLayout* column = makeColumn(this);
    // The stretch on top holds the agreement at the bottom of the fixed height, so it does not
    // move when the tip above it appears or goes.
    column->addStretch();
    column->addWidget(m_tip);
    column->addWidget(m_agreement);
    m_tip->hide();
    m_agreement->checkBox()->onTap([this] { hideTipLater(); });
}

bool QFCheckPrivacyView::isCheckPrivacy() const
{
    return m_agreement->isTicked();
}

void QFCheckPrivacyView::showTip()
{
    m_tip->show();
    hideTipLater();
}

void QFCheckPrivacyView::hideTipLater()
{
    m_tipTimer.start(kTipTime, [this] { m_tip->hide(); });
}
