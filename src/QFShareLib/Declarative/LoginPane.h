#pragma once

#include "QFShareLib/Account/LoginReports.h"
#include "QFShareLib/Core/SignIn.h"
#include "QFShareLib/Declarative/InputViews.h"
#include "QFShareLib/Declarative/QFHostingController.h"
#include "QFShareLib/Kit/HUDManager.h"

class KindSwitch;
class ScrollView;

/// How a pane ends a login that has succeeded.
struct LoginSuccess {
    Ending ending;
    /// Of the usage event.
    QString method;
    EventRegion region = EventRegion::device;
    /// None: that of the hub's session.
    std::optional<bool> isFirstRegister;
};

/// How a pane takes the reply to its form.
struct ReplyHandling {
    enum class Spinner {
        endsWithReply,
        /// It goes with the pane, or gives way to a message, even for a reply without a record.
        staysUntilReplaced,
    };

    /// Chooses the wording of an error.
    QFLoginType way;
    LoginSuccess success;
    Spinner spinner = Spinner::endsWithReply;
};

/// A page of the declarative login: a bar with one button, a title over a column of rows, and a HUD. It also holds
/// the steps that the pages share. It reports at most one result.
class LoginPane : public QWidget {
protected:
    LoginPane(const QFHostWrapper& host, const QString& titleKey);

    // Building. Rows are added from the top down.

    /// "loginClose" at the right of the bar, or "loginBack" at its left. Esc presses it.
    void addCloseButton(Action action);
    void addBackButton(Action action);
    template <std::derived_from<QWidget> T>
    T* addRow(T* row, int spaceAbove = 0, Qt::Alignment alignment = {})
    {
        m_column->addSpacing(spaceAbove);
        m_column->addWidget(row, 0, alignment);
        return row;
    }
    /// One that is not offered still takes its space.
    KindSwitch* addKindSwitch(bool isPhoneFirst, bool isOffered, std::function<void(bool isPhone)> didChoose);
    /// Either may be null.
    void addLinks(Button* left, Button* right);
    void addPrivacyRow();
    /// "submit". It waits until all fields are filled, and Return leads through them to it.
    Button* addPrimaryButton(const QString& titleKey, const QList<LoginField*>& fields, Action action,
                             int spaceAbove = 0);
    /// Rows that take no more than their own height end with this.
    void addFreeSpace() { m_column->addStretch(); }
    /// The social icons and the guest link, `spacing` apart, in the middle of the height that is left. A caption stands
    /// above the icons at its own distance.
    void addOtherWays(QWidget* caption, int spacing, bool needTouristLogin, const Ending& guestEnding,
                      Action didLogInSocially);

    // Acting

    /// Whether the user has agreed and the device is online. If not, it tells the user.
    bool passesGate();
    /// Shows the message, or the words of a connection that failed in its place, and reports the failure.
    void showError(QFUserErrorCode code, QFLoginType way, const std::optional<QString>& connectionFailure = {});
    /// Shows the error unless the password is of a valid length.
    bool checkPasswordLength(const QString& password);
    /// Shows the spinner, and returns the completion for the request.
    SignInCompletion awaitReply(const ReplyHandling& handling);
    /// Reports true when the hub holds a session, and closes the login.
    void finish(const LoginSuccess& success);
    /// The user leaves: reports false, unless that only uncovers the one-click page.
    void cancel(Animated animated = Animated::yes);

    const QFHostWrapper& host() const { return m_host; }
    HUDManager& hudManager() { return m_hudManager; }

    void resizeEvent(QResizeEvent* event) override;

private:
    void addBarButton(Button* button, Qt::Alignment side);
    void startSocialLogin(QFLoginType type, const Action& didSucceed);
    void startGuestLogin(const Ending& ending);
    void handleReply(const SignInResult& result, const ReplyHandling& handling);

    const QFHostWrapper m_host;
    HUDManager m_hudManager;
    QWidget* m_bar;
    ScrollView* m_scroller;
    QWidget* m_form;
    QVBoxLayout* m_column;
    QFCheckPrivacyView* m_privacy = nullptr;
    bool m_hasEnded = false;
};

/// The ending of a social login, whose usage event is the hub's.
inline const LoginSuccess kSocialSuccess{{EndingStep::callback, EndingStep::shortPause, EndingStep::close}};

/// Whether this is the product of the setting "app/account_check_product_id", the only one whose password logins
/// check the form of the account.
bool isAccountCheckProduct();
