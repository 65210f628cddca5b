/*
 * Lays out a login page as a bar above a scrolling column of rows, and carries the steps from a
 * tap to the end of the login. Social and guest logins pass the gate for agreement and network
 * first, while a form's reply comes back through the completion from awaitReply. A success ends in
 * finish and a departure in cancel; they share one flag, so the first of them settles the login.
 * The privacy row must be added before anything calls passesGate, which reads its box.
 */
#include "QFShareLib/Declarative/LoginPane.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Strings.h"
#include "Platform/UI/ScrollView.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFShareLib/Core/Validation.h"
#include "QFShareLib/Declarative/GuestOverlay.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"
#include "QFShareLib/QFShareLib.h"

namespace {

constexpr int kBarButtonWidth = 48;
constexpr QMargins kSideInsets(rowHorizontalInset, 0, rowHorizontalInset, 0);

} // namespace

// m_form is built inside m_scroller and m_column on m_form. Members are initialised in the order
// of their declaration, so the header has to keep these three in that order.
LoginPane::LoginPane(const QFHostWrapper& host, const QString& titleKey)
    : QWidget(host.controller), m_host(host), m_bar(new QWidget(this)), m_scroller(new ScrollView(this)),
      m_form(new QWidget(m_scroller->content())), m_column(makeColumn(m_form))
{
    addRow(makeLoginTitle(this, loginText(titleKey)), titleTopInset);
    new HUDViewModifier(this, m_hudManager);
}

void LoginPane::resizeEvent(QResizeEvent*)
{
    const int barHeight = NavigationBar::contentHeight();
    m_bar->setGeometry(0, 0, width(), barHeight);
    m_scroller->setGeometry(rect().adjusted(0, barHeight, 0, 0));
    // The form fills the pane, and scrolls only on a screen that is too low for it.
    m_form->resize(width(), std::max(m_scroller->height(), m_column->sizeHint().height()));
    // In a scroller 600 high, rows that need 500 give a form of 600 that stays put, and rows that
    // need 900 give a form of 900 that scrolls.
    m_scroller->setContentLength(m_form->height());
    m_scroller->setScrollEnabled(m_form->height() > m_scroller->height());
}

void LoginPane::addBarButton(Button* button, Qt::Alignment side)
{
    button->setFixedSize(kBarButtonWidth, NavigationBar::contentHeight());
    // This gives the bar its layout, and a widget can have just one, so a pane adds either a close
    // or a back button, and does so once.
    makeRow(m_bar)->addWidget(button, 0, side);
    m_host.controller->addEscapeButton(button);
}

void LoginPane::addCloseButton(Action action)
{
    addBarButton(Button::icon(m_bar, "loginClose", "syClose", platformText("close"), std::move(action)),
                 Qt::AlignRight);
}

void LoginPane::addBackButton(Action action)
{
    addBarButton(Button::icon(m_bar, "loginBack", "userCenterClose", platformText("back"), std::move(action)),
                 Qt::AlignLeft);
}

KindSwitch* LoginPane::addKindSwitch(bool isPhoneFirst, bool isOffered, std::function<void(bool)> didChoose)
{
    auto* kinds = addRow(new KindSwitch(this, isPhoneFirst, ScreenSet::declarative, std::move(didChoose)), 20);
    if (!isOffered)
        hideKeepingSpace(kinds);
    return kinds;
}

void LoginPane::addLinks(Button* left, Button* right)
{
    QHBoxLayout* row = makeRow(addRow(new QWidget(this), contentTopInset), 0, kSideInsets);
    if (left)
        row->addWidget(left);
    // The stretch is added even without a left link, which keeps a lone right link at the right
    // edge.
    row->addStretch();
    if (right)
        row->addWidget(right);
}

void LoginPane::addPrivacyRow()
{
    m_privacy = addRow(new QFCheckPrivacyView(this));
}

Button* LoginPane::addPrimaryButton(const QString& titleKey, const QList<LoginField*>& fields, Action action,
                                    int spaceAbove)
{
    QWidget* row = addRow(new QWidget(this), spaceAbove);
    Button* button = makePrimaryButton(row, "submit", loginText(titleKey), ScreenSet::declarative, std::move(action));
    makeRow(row, 0, kSideInsets)->addWidget(button);
    enableWhileFilled(button, fields);
    chainReturnKey(fields, button);
    return button;
}

void LoginPane::addOtherWays(QWidget* caption, int spacing, bool needTouristLogin, const Ending& guestEnding,
                             Action didLogInSocially)
{
    // The gate comes before the card, so startGuestLogin does not check it again.
    const auto suggestAccount = [this, guestEnding] {
        if (passesGate())
            presentGuestSuggestion(*m_host.controller, guarded(this, [=, this] { startGuestLogin(guestEnding); }));
    };
    addFreeSpace();
    if (caption)
        addRow(caption, rowHorizontalInset);
    addRow(new QFThirdPartyLoginPane(
               this, [=, this](QFLoginType type) { startSocialLogin(type, didLogInSocially); }, SocialRow::declarative),
           caption ? socialTitleBottomInset + socialBlockSpacing : spacing);
    Button* guest = addRow(makeGuestLink(this, suggestAccount), spacing, Qt::AlignHCenter);
    // The hidden link keeps its space, so the icons stand at the same height with or without it.
    if (!needTouristLogin)
        hideKeepingSpace(guest);
    addFreeSpace();
}

bool LoginPane::passesGate()
{
    // Agreement is listed first, so a user who is offline and has not agreed sees only the tip.
    const auto obstacle = firstObstacle({Obstacle::agreement, Obstacle::network}, m_privacy->isCheckPrivacy());
    if (obstacle == Obstacle::agreement)
        m_privacy->showTip();
    else if (obstacle == Obstacle::network)
        m_hudManager.show(loginText("ket_alert_networkError"));
    return !obstacle;
}

void LoginPane::showError(QFUserErrorCode code, QFLoginType way, const std::optional<QString>& connectionFailure)
{
    const QString message = userErrorMessage(code, way);
    m_hudManager.show(connectionFailure.value_or(message));
}

bool LoginPane::checkPasswordLength(const QString& password)
{
    if (hasValidPasswordLength(password))
        return true;
    // The way is fixed, so a wrong length is worded alike in all forms that use this check.
    showError(QFUserErrorCode::passwordTypeError, QFLoginType::phoneNumberPassword);
    return false;
}

SignInCompletion LoginPane::awaitReply(const ReplyHandling& handling)
{
    m_hudManager.showLoading();
    // The completion holds a plain pointer to the pane and must not run once the pane is gone. The
    // handling is copied, so the caller's may be a temporary.
    return [this, handling](const SignInResult& result) { handleReply(result, handling); };
}

// There are three outcomes: a result finishes the login, an error is shown, and a reply with
// neither is silent if the spinner has already ended. If the spinner was to stay, that last case
// shows a general message, since otherwise the spinner would never go away.
void LoginPane::handleReply(const SignInResult& result, const ReplyHandling& handling)
{
    const bool spinnerStays = handling.spinner == ReplyHandling::Spinner::staysUntilReplaced;
    if (!spinnerStays)
        m_hudManager.setPresented(false);
    if (result) {
        // A binding's reply holds the account even when the hub has no session.
        LoginSuccess success = handling.success;
        // This replaces whatever value the form had passed in. A reply without a user counts as a
        // first registration.
        success.isFirstRegister = !result->user || isFirstRegister(*result->user);
        finish(success);
    } else if (result.error().error)
        showError(result.error().code(), handling.way, result.error().connectionFailure());
    else if (spinnerStays)
        m_hudManager.show(loginText("key_alert_foundUnkownError"));
}

void LoginPane::startSocialLogin(QFLoginType type, const Action& didSucceed)
{
    if (!passesGate())
        return;
    // The capture copies didSucceed, which is only a reference here and may refer to something
    // long gone when the login answers. A failure shows no message from this callback.
    QFLoginManagerCenter::shared().login(type, currentViewController(), guarded(this, [=, this](bool isSuccess) {
                                             m_hudManager.setPresented(false);
                                             if (isSuccess)
                                                 didSucceed();
                                         }));
}

void LoginPane::startGuestLogin(const Ending& ending)
{
    m_hudManager.showLoading();
    // The success is given only an ending and a method, so its region stays that of the device and
    // isFirstRegister stays unset.
    signInAsGuest(guarded(this, [=, this](const Result<Done>& signedIn) {
        m_hudManager.setPresented(false);
        if (signedIn)
            finish({ending, kGuestMethod});
        else
            m_hudManager.show(signedIn.error().message);
    }));
}

void LoginPane::finish(const LoginSuccess& success)
{
    // The exchange sets the flag and returns its old value, so a second reply, or a success after
    // a cancel, does nothing.
    if (std::exchange(m_hasEnded, true))
        return;
    // The steps are only offered here, and the ending picks among them. kSocialSuccess, for
    // example, names the callback, a short pause and the close, but no event. The close step holds
    // its own copy of the host and so does not depend on the pane.
    runEnding(
        m_host.controller, success.ending,
        {.event = [success] { reportLoginSuccess(success.method, success.region, success.isFirstRegister); },
         .callback = [] { QFShareLib::notifyLoginResult(QFLoginManagerCenter::shared().userContent().has_value()); },
         .close = [host = m_host] { host.close(); }});
}

void LoginPane::cancel(Animated animated)
{
    if (std::exchange(m_hasEnded, true))
        return;
    if (!m_host.isOverOneClickPage())
        notify(QFShareLib::loginResultCallback, false, std::nullopt);
    // Leaving dismisses just this controller, whereas a success closes through the host.
    m_host.controller->dismiss(animated);
}

bool isAccountCheckProduct()
{
    // The two are compared as text, so for product 12 a setting of "12" matches and "012" does
    // not.
    return Settings::text("app/account_check_product_id") == QString::number(QFCommonTools::productID());
}
