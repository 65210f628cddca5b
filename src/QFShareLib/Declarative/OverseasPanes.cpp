/*
 * Builds the overseas password login and the registration, with a country list that floats over
 * the latter. Each pane checks its input, then sends a request through signIn with the ending and
 * event for its reply. The registration serves two kinds of account with one field: the kind
 * switch decides how the field behaves, and changing it clears the form and closes the country
 * list. The list is held by a QPointer, since it can also close itself.
 */
#include "QFShareLib/Declarative/OverseasPanes.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Core/Validation.h"
#include "QFShareLib/Declarative/CountryPickers.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

#include <QPainter>

namespace {

// Both endings put the event before the callback, the reverse of the mainland ones. The password
// login pauses before the callback, while newcomers and social logins pause after it.
const Ending kPasswordEnding{EndingStep::event, EndingStep::shortPause, EndingStep::callback, EndingStep::close};
const Ending kNewcomerEnding{EndingStep::event, EndingStep::callback, EndingStep::shortPause, EndingStep::close};

/// The compact country list as a card over a pane, named "codePanel". A tap beside the card closes it.
class CodePanel : public View {
public:
    CodePanel(QWidget* pane, const Action& didChoose)
        : View(pane, {withAlpha(Qt::white, 0.1)}), m_list(new QFConutryMacCodePane(this, false, [=, this] {
              discard(this);
              didChoose();
          }))
    {
        setObjectName("codePanel");
        // Starts below the navigation bar's height, so the strip above the panel stays free for
        // taps on the pane.
        setGeometry(pane->rect().adjusted(0, NavigationBar::contentHeight(), 0, 0));
        // Has to follow setGeometry, since the centre comes from the panel's own size. In a panel
        // 600 points high the centre is at 299, the card's centre moves to 381, and the card
        // covers 247 to 516.
        m_card.moveCenter(rect().center() + QPoint(0, kDrop));
        // Clear of the rounded corners.
        m_list->setGeometry(m_card.adjusted(0, kRadius / 2, 0, -kRadius / 2));
        // A child made while its parent is already visible stays hidden until it is shown.
        show();
        m_list->search({});
    }

private:
    static constexpr int kRadius = 12;
    static constexpr int kDrop = 82;

    void paintEvent(QPaintEvent* event) override
    {
        View::paintEvent(event);
        QPainter painter(this);
        // Drawn before the card, which then covers all of the shadow but the part that sticks out
        // around it.
        drawShadow(painter, m_card.translated(0, 8), kRadius, withAlpha(Qt::black, 0.15), 24);
        Backdrop{Qt::white, kRadius}.paint(painter, m_card);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // The whole card counts, not just the list: the 6-point strips above and below the list
        // belong to it, so a tap there does not close the panel. Qt treats the press as handled
        // here, so it does not go on to the pane below.
        if (!m_card.contains(event->pos()))
            discard(this);
    }

    // Only the size lasts; the constructor moves the card to its place.
    QRect m_card{0, 0, 340, 270};
    QFConutryMacCodePane* m_list;
};

} // namespace

QFPasswordOverseasPane::QFPasswordOverseasPane(const QFHostWrapper& host, bool needTouristLogin,
                                               const std::function<void(QFLoginOverseasType)>& forgotOrRegistrClosure)
    : LoginPane(host, "key_login_login"), m_account(addRow(new QFEmailInputView(this, overseasAccountPlaceholder()))),
      m_password(addRow(new QFPasswordInputFieldView(this)))
{
    addCloseButton([this] { cancel(); });
    addLinks(nullptr, makeLink(this, "forgotPassword", loginText("key_login_forget"),
                               std::bind_front(forgotOrRegistrClosure, QFLoginOverseasType::forgot)));
    addPrivacyRow();
    Button* submit = addPrimaryButton("key_login_login", {m_account, m_password}, [this] { login(); });
    // The button looks the same whether it is enabled or not. A tap while it is disabled brings up
    // the hint below, so the user learns what is missing.
    submit->setDisabledLook(submit->look());
    explainWhenDisabled(submit, [this] { hudManager().show(loginText("key_login_enterAccountAndPassword")); });
    addRow(makePromptRow(this, loginText("ket_login_newUser"), "createAccount", loginText("ket_login_createAccount"),
                         std::bind_front(forgotOrRegistrClosure, QFLoginOverseasType::register_)),
           contentTopInset);
    // Screens with a notch take sectionBottomInset as the space above the social logins, the
    // others rowHorizontalInset.
    const int spacing = DeviceProfile::hasNotch() ? sectionBottomInset : rowHorizontalInset;
    // A social login ends the flow at once here; there is no test for a missing phone number as in
    // the mainland pane.
    addOtherWays(makeSocialCaption(this), spacing, needTouristLogin, kNewcomerEnding,
                 [this] { finish(kSocialSuccess); });
}

void QFPasswordOverseasPane::login()
{
    if (!passesGate())
        return;
    const QString account = m_account->text();
    // With the check on, only an e-mail address gets through. With it off, any text goes on and is
    // sorted into phone number or e-mail address below.
    if (isAccountCheckProduct() && !isValidEmail(account))
        return showError(QFUserErrorCode::emailTypeError, QFLoginType::emailPassword);
    if (!checkPasswordLength(m_password->text()))
        return;

    const bool isPhone = isValidPhoneNumber(account);
    // Unlike the mainland logins, this passes neither a region nor a calling code.
    const QFApiProtocol api =
        QFShareCenterApi::login(account, isPhone ? QFUserLoginMethod::pwdForTelephone : QFUserLoginMethod::pwdForEmail,
                                m_password->text(), std::nullopt);
    const ReplyHandling handling{QFLoginType::emailPassword,
                                 {kPasswordEnding, isPhone ? "password" : "mailbox", EventRegion::overseas},
                                 ReplyHandling::Spinner::staysUntilReplaced};
    signIn(this, {api, QFLastLoginType::pwd, "账号密码登录 ，原因 ："}, awaitReply(handling));
}

// m_kind is declared before the fields, but its closure uses them. That works because KindSwitch
// does not notify while it is being built, so chooseKind first runs when the fields exist.
QFRegisterPane::QFRegisterPane(const QFHostWrapper& host, const Action& backClosure)
    : LoginPane(host, "key_login_register"),
      m_kind(addKindSwitch(false, QFShareLibUIMaker::shared().overseasPhoneLoginEnable,
                           [this](bool isNumber) { chooseKind(isNumber); })),
      m_account(addRow(new QFPhoneNumberInputView(this))), m_password(addRow(new QFPasswordInputFieldView(this)))
{
    addCloseButton(backClosure);
    addPrivacyRow();
    addPrimaryButton("key_login_register", {m_account, m_password}, [this] { registerAccount(); });
    addRow(makePromptRow(this, loginText("ket_login_alreadyAccount"), "backToLogin", loginText("key_login_login"),
                         backClosure),
           contentTopInset);
    addFreeSpace();
    m_account->showCountrySelectedViewClosure = [this] { toggleCodePanel(); };
    // The panel waits below the sheet and leaves with it, however the sheet is left: uncovered, it would take the
    // next tap on the form for a choice.
    m_account->didClosePicker = [this] { discard(m_codePanel); };
    // The switch selects its first kind silently, so the matching state of the account field is
    // set by hand.
    chooseKind(false);
}

// Both fields are emptied, so text typed for one kind is not sent as the other. The country list
// goes too, since it would otherwise stay open over a form that has changed.
void QFRegisterPane::chooseKind(bool isNumber)
{
    m_account->edit()->clear();
    m_password->edit()->clear();
    m_account->setTakesNumber(isNumber);
    discard(m_codePanel);
}

void QFRegisterPane::toggleCodePanel()
{
    // The pointer turns null when the panel is destroyed, also when the panel closed itself after
    // a choice or a tap beside the card, so the next call opens a new one.
    if (m_codePanel)
        discard(m_codePanel);
    else
        m_codePanel = new CodePanel(this, [this] { m_account->refreshCallingCode(); });
}

void QFRegisterPane::registerAccount()
{
    if (!passesGate())
        return;
    // The switch decides the kind, not the text. Only a phone number has its format tested here.
    const bool isNumber = m_kind->isPhone();
    if (isNumber && !isValidPhoneNumber(m_account->text()))
        return hudManager().show(smsErrorMessage(QFSMSErrorCode::formatError, QFLoginType::phoneNumberPasswordLess));

    // The third argument is true for an e-mail address, the opposite sense of isNumber.
    // QFShareCenterApi::resetPasswordLogin, in the reset pane, takes isNumber as it is.
    const QFApiProtocol api =
        QFShareCenterApi::register_(m_account->text(), m_password->text(), !isNumber, selectedCallingCode());
    // The reply is handled under one login type for both kinds, so the event's method is worked
    // out separately from the kind.
    const QString method = eventMethod(isNumber ? QFLoginType::phoneForRegister : QFLoginType::emailForRegister);
    signIn(this, {api, QFLastLoginType::pwd, "验证码登录 ，原因 ："},
           awaitReply({QFLoginType::phoneNumberPasswordLess, {kNewcomerEnding, method, EventRegion::overseas}}));
}
