#pragma once

#include "QFShareLib/Core/SignIn.h"
#include "QFShareLib/Core/Validation.h"
#include "QFShareLib/Kit/ToastNotice.h"
#include "QFShareLib/Login/LoginScreens.h"

class AgreementLine;
class LoginField;

/// The base of the classic screens: a form in a `QFBaseLoginNavigationController`. It checks the agreement and the
/// network, starts the social and guest logins, shows how each request ends, and ends the flow.
class QFBaseLoginVC : public Screen {
public:
    explicit QFBaseLoginVC(ClassicLogin login = {});
    ~QFBaseLoginVC() override;

    bool isLogining() const { return m_isLogining; }

    /// Each ends the wait and shows an error's message, or the words of a connection that failed in its place. An
    /// account request also sends its usage event; its success, like the number 0, ends the flow after a pause.
    void handleLoginResult(QFSMSErrorCode code, QFLoginType way, const std::optional<QString>& connectionFailure = {});
    void handleLoginResult(QFUserErrorCode code, QFLoginType way, const std::optional<QString>& connectionFailure = {});
    void handleLoginResult(int code, QFLoginType way);

    void showInputError(bool show, bool isAccount, const QString& message = {});

protected:
    void viewDidLoad() final;
    /// Back from a binding screen, the user may log in anew.
    void viewWillAppear() override { m_isEnding = false; }

    /// A back button on a pushed screen, else a close button.
    virtual void setupNavigationBar();
    /// Adds the rows from the top down, among them the account field and the login button.
    virtual void setupUI() = 0;
    /// Runs once the network and the agreement have been checked. This step begins the wait, on a screen that has an
    /// agreement.
    virtual void startLogin();
    /// Reports a success, pops the screen, or cancels the flow.
    virtual void actionForNavBack();

    // Building the form. The login button is enabled while all fields hold text.

    Button* addCloseButton();
    void addRow(QWidget* row, int spaceAbove = 0);
    /// The same within the side insets.
    void addInsetRow(QWidget* row, int spaceAbove);
    void addTitle(const QString& key);
    void addTips(const QString& key);
    LoginField* addField(const QString& name, const QString& placeholder);
    /// "account", with the last account in it. A typed or pasted "+86" goes, unless `keepsCallingCode`.
    LoginField* addAccountField(const QString& placeholder, bool keepsCallingCode = false);
    /// "password".
    LoginField* addPasswordField();
    /// Either may be null.
    void addLinks(Button* left, Button* right);
    void addAgreement();
    /// "submit".
    void addLoginButton(const QString& titleKey);
    /// Its lower edge lies `offset` below the screen's. Without a social login to offer there is no strip.
    void addThirdPartyLoginView(int offset, bool offersGuest);
    /// That offset on a screen whose height has no rule of its own.
    static int usualStripOffset();

    const QList<LoginField*>& fields() const { return m_fields; }
    /// What is typed shows dark grey, or in this colour on the screens that ask for a code or a contact.
    void setTypedTextColor(const QColor& color);
    QString account() const;
    const ClassicLogin& login() const { return m_login; }

    // The flow

    /// Shows the first obstacle, if there is one.
    bool passes(std::initializer_list<Obstacle> checks);
    void startThirdPartyLogin(QFLoginType type);
    /// Whether a wait notice of this screen is up.
    bool isWaiting() const { return m_loginTips; }
    void beginWait();
    void endWait();
    /// Hands a request's outcome to `handleLoginResult`, a `paramterError` read for the status in its message. A status
    /// of the service without a case is `unmapped`: where the user typed a code, most likely that code was wrong.
    SignInCompletion resultHandler(QFLoginType way, QFUserErrorCode unmapped = QFUserErrorCode::unknow);

    bool isLoginSuccess() const { return m_isLoginSuccess; }
    /// Whether the last social login succeeded.
    bool isThirdParty() const { return m_isThirdParty; }
    /// Closes the login screens, along with a one-click page below them, and reports the session.
    void finishLogin();
    /// Closes them and reports false, unless that only uncovers the one-click page.
    void cancelLogin();
    static void logEndOfFlow();

    template <std::derived_from<Screen> T, typename... Arguments>
    void push(const Arguments&... arguments)
    {
        navigationController()->push(std::make_unique<T>(arguments...), Animated::no);
    }
    void pop() { navigationController()->pop(Animated::no); }

private:
    void actionForLogin();
    void endEditing();
    bool hasAgreed() const;
    bool isOverOneClickPage() const;
    void endThirdPartyLogin(bool isSuccess);
    void endRequest(const QString& message = {});
    void endAfterSuccess(Action event = {});
    void loginSuccessEnd();

    const ClassicLogin m_login;
    QVBoxLayout* m_column = nullptr;
    /// The account comes first, then the code or the password.
    QList<LoginField*> m_fields;
    AgreementLine* m_agreement = nullptr;
    Button* m_loginBtn = nullptr;
    QPointer<QFNoticeWindow> m_loginTips;
    bool m_isLogining = false;
    bool m_isEnding = false;
    bool m_isLoginSuccess = false;
    bool m_isThirdParty = false;
};
