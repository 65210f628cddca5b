#include "QFShareLib/Classic/PasswordScreens.h"

#include "QFCommonTools/DeviceFacts.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Classic/BindingScreens.h"
#include "QFShareLib/Classic/ClassicControls.h"
#include "QFShareLib/Classic/QFRegisterViewController.h"
#include "QFShareLib/Classic/QFResetViewController.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Fields/LoginField.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

namespace {

const QFShareLibUIMaker& flags()
{
    return QFShareLibUIMaker::shared();
}

} // namespace

void PasswordFormVC::addForm(const QString& accountPlaceholder, Button* leftLink, double forgotLinkFontSize)
{
    addAccountField(accountPlaceholder)
        ->edit()
        ->setInputMethodHints(acceptsEmail() ? Qt::ImhEmailCharactersOnly : Qt::ImhDialableCharactersOnly);
    m_passwordField = addPasswordField();
    Button* forgot =
        makeLink(this, "forgotPassword", loginText("key_login_forget"), [this] { push<QFResetViewController>(); });
    ButtonLook look = forgot->look();
    look.font = systemFont(forgotLinkFontSize * loginLayoutScale());
    forgot->setLook(look);
    addLinks(leftLink, forgot);
    addAgreement();
    addLoginButton("key_login_login");
}

void PasswordFormVC::startLogin()
{
    using enum QFLoginType;
    QFBaseLoginVC::startLogin();
    const QString compact = account().remove(' ');
    const bool isPhone = isValidPhoneNumber(compact);
    if (!isPhone && !acceptsEmail())
        return handleLoginResult(QFSMSErrorCode::formatError, phoneNumberPassword);
    const bool acceptsPhone = QFCommonTools::isCN() || flags().overseasPhoneLoginEnable;
    if (!(isPhone ? acceptsPhone : isValidEmail(account())))
        return handleLoginResult(QFSMSErrorCode::formatError, emailPassword);

    const auto method = isPhone ? QFUserLoginMethod::pwdForTelephone : QFUserLoginMethod::pwdForEmail;
    signIn(this,
           {.api = QFShareCenterApi::login(compact, method, m_passwordField->text(), std::nullopt, selectedRegion(),
                                           selectedCallingCode()),
            .lastLoginType = QFLastLoginType::pwd,
            .failureLog = "账号密码登录失败 ，原因 ：",
            .replyLog = "账号密码登录回调 "},
           resultHandler(isPhone ? phoneNumberPassword : emailPassword));
}

QFPasswordLoginVC::~QFPasswordLoginVC()
{
    printLine("销毁 --- QFPasswordLoginVC");
}

void QFPasswordLoginVC::setupUI()
{
    addTitle("key_login_userpasswordlogin");
    addForm(loginText(acceptsEmail() ? "key_login_phoneAndEmail" : "key_login_phone"),
            makeLink(this, "codeLogin", loginText("key_login_message"), [this] { pop(); }));

    // Not offered for now: in the mainland, the first code login creates the account.
    Button* registerBtn = makeOutlinedButton(this, "register", loginText("key_login_register"),
                                             [this] { push<QFRegisterViewController>(); });
    addInsetRow(registerBtn, 16);
    registerBtn->hide();
}

bool QFPasswordLoginVC::acceptsEmail() const
{
    return flags().emailLoginEnable;
}

void QFOverseasLoginViewController::setupNavigationBar()
{
    QFBaseLoginVC::setupNavigationBar();
    if (login().needTouristLogin)
        navigationBar().setLeftItem(makeGuestLink(
            this, [this] { startThirdPartyLogin(QFLoginType::tourist); }, 16));
}

void QFOverseasLoginViewController::setupUI()
{
    addTitle("key_login_login");
    addForm(overseasAccountPlaceholder(), nullptr, 16);
    addRow(makePromptRow(
               this, loginText("ket_login_newUser"), "createAccount", loginText("ket_login_createAccount"),
               [this] { push<QFRegisterViewController>(); }, loginTheme().normalLoginButtonBackgroundColor),
           20);
    addThirdPartyLoginView(height() == 667 ? 35 : height() == 736 || height() == 812 ? 10 : usualStripOffset(), false);
}

void QFOverseasLoginViewController::actionForNavBack()
{
    if (isLoginSuccess() && isThirdParty() && shouldOfferBinding(&QFUser::email))
        push<QFBindingEmailViewController>();
    else
        QFBaseLoginVC::actionForNavBack();
}

bool QFOverseasLoginViewController::acceptsEmail() const
{
    return !QFCommonTools::isCN() || flags().emailLoginEnable;
}
