#include "QFShareLib/Classic/QFBaseLoginVC.h"

#include "Platform/Sdk/Login/CarrierSdk.h"
#include "Platform/UI/Gestures.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonTools/Log.h"
#include "QFShareLib/Account/LoginReports.h"
#include "QFShareLib/Classic/ClassicControls.h"
#include "QFShareLib/Classic/QFTouristLoginAlertView.h"
#include "QFShareLib/Core/SocialLogins.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Fields/LoginField.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"
#include "QFShareLib/QFShareLib.h"

using QFCommonTools::logI;

namespace {

constexpr int kLongestAccount = 50;
constexpr int kSwipeDistance = 100;
constexpr int kTipLeft = 16;
constexpr QColor kAccountErrorLine(0xEC, 0x70, 0x70);
constexpr QColor kTypedTextColor(0x33, 0x33, 0x33);
constexpr QColor kPlaceholderColor(0xCC, 0xCC, 0xCC);

bool isRightToLeftText()
{
    return loginText("key_login_agree") == "قرأت ووافقت";
}

} // namespace

QFBaseLoginVC::QFBaseLoginVC(ClassicLogin login) : m_login(std::move(login)) {}

QFBaseLoginVC::~QFBaseLoginVC()
{
    // The reply that would end the wait is dropped from now on.
    ToastNotice::hideAnimated(m_loginTips);
}

void QFBaseLoginVC::viewDidLoad()
{
    navigationBar().setHairlineColor(Qt::transparent);
    setupNavigationBar();

    m_column = makeColumn(this);
    setupUI();
    m_column->addStretch(1);
    enableWhileFilled(m_loginBtn, m_fields);
    chainReturnKey(m_fields, m_loginBtn);

    const auto closeOnSwipeDown = [this](const Pan& pan) {
        if (pan.phase == GesturePhase::ended && pan.translation.y() > kSwipeDistance)
            actionForNavBack();
    };
    addPanGesture(this, closeOnSwipeDown, {.directions = Qt::Vertical});
}

void QFBaseLoginVC::setupNavigationBar()
{
    if (navigationController()->rootScreen() == this)
        addEscapeButton(addCloseButton());
    else
        navigationBar().setLeftItem(new XXButton(this, XXButton::Role::back, [this] { actionForNavBack(); }));
}

Button* QFBaseLoginVC::addCloseButton()
{
    auto* button = new XXButton(this, XXButton::Role::close, [this] { actionForNavBack(); });
    navigationBar().setRightItems({button});
    return button;
}

void QFBaseLoginVC::addRow(QWidget* row, int spaceAbove)
{
    m_column->addSpacing(spaceAbove);
    m_column->addWidget(row);
}

void QFBaseLoginVC::addInsetRow(QWidget* row, int spaceAbove)
{
    QHBoxLayout* inset = makeRow(nullptr, 0, {rowHorizontalInset, spaceAbove, rowHorizontalInset, 0});
    inset->addWidget(row);
    m_column->addLayout(inset);
}

void QFBaseLoginVC::addTitle(const QString& key)
{
    Label* title = makeLoginTitle(this, loginText(key));
    title->setContentsMargins(0, 0, 0, contentTopInset);
    addRow(title, titleTopInset);
}

void QFBaseLoginVC::addTips(const QString& key)
{
    auto* tips = new Label(this, loginText(key), systemFont(14), 0x999999, Qt::AlignCenter);
    tips->setWordWrap(true);
    addInsetRow(tips, 0);
    m_column->addSpacing(contentTopInset);
}

LoginField* QFBaseLoginVC::addField(const QString& name, const QString& placeholder)
{
    auto* field = new LoginField(this, name, placeholder);
    field->edit()->setColors(kTypedTextColor, kPlaceholderColor);
    field->addErrorLabel();
    connect(field->edit(), &QLineEdit::textEdited, field, [field] { field->clearError(); });
    addRow(field);
    m_fields << field;
    return field;
}

LoginField* QFBaseLoginVC::addAccountField(const QString& placeholder, bool keepsCallingCode)
{
    LoginField* field = addField("account", placeholder);
    TextField* edit = field->edit();
    edit->setText(m_login.lastAccount.value_or(""));
    setMaxInputLength(*edit, kLongestAccount);
    field->addClearButton(true);
    connect(edit, &QLineEdit::textEdited, this, [edit, keepsCallingCode](QString text) {
        if (!keepsCallingCode && text.contains("+86"))
            edit->setText(text.remove("+86"));
    });
    return field;
}

LoginField* QFBaseLoginVC::addPasswordField()
{
    LoginField* field = addField("password", loginText("key_login_password"));
    field->addClearButton(true);
    field->addEyeButton();
    if (isRightToLeftText())
        field->setLayoutDirection(Qt::RightToLeft);
    return field;
}

void QFBaseLoginVC::addLinks(Button* left, Button* right)
{
    auto* links = new QWidget(this);
    QHBoxLayout* row = makeRow(links, 8);
    if (left)
        row->addWidget(left);
    row->addStretch();
    if (right)
        row->addWidget(right);
    addInsetRow(links, 0);
}

void QFBaseLoginVC::addAgreement()
{
    m_agreement = new AgreementLine(this, AgreementLine::Style::classic);
    addRow(m_agreement, sectionBottomInset);
}

void QFBaseLoginVC::addLoginButton(const QString& titleKey)
{
    m_loginBtn =
        makePrimaryButton(this, "submit", loginText(titleKey), ScreenSet::classic, [this] { actionForLogin(); });
    addInsetRow(m_loginBtn, m_agreement ? m_agreement->spaceBelow() : sectionBottomInset);
}

void QFBaseLoginVC::addThirdPartyLoginView(int offset, bool offersGuest)
{
    if (offeredSocialLogins(SocialRow::classic).isEmpty())
        return;
    auto* strip = new QFThirdPartyLoginView(this, !offersGuest, [this](QFLoginType type) {
        logI("开始第三方登录 " + rawValue(type));
        startThirdPartyLogin(type);
    });
    strip->setGeometry(0, height() + offset - QFThirdPartyLoginView::kHeight, width(), QFThirdPartyLoginView::kHeight);
    strip->lower();
}

int QFBaseLoginVC::usualStripOffset()
{
    return keyWindowSafeAreaBottom() == 0 ? -50 : -70;
}

void QFBaseLoginVC::setTypedTextColor(const QColor& color)
{
    for (LoginField* field : m_fields)
        field->edit()->setColors(color, kPlaceholderColor);
}

QString QFBaseLoginVC::account() const
{
    return m_fields.first()->text();
}

void QFBaseLoginVC::showInputError(bool show, bool isAccount, const QString& message)
{
    LoginField* field = m_fields.value(isAccount ? 0 : 1);
    if (field && show)
        field->showError(message, isAccount ? kAccountErrorLine : LoginField::kErrorColor);
    else if (field)
        field->clearError();
}

void QFBaseLoginVC::endEditing()
{
    PhoneWindow::shared().resetFocus();
    showInputError(false, true);
    showInputError(false, false);
}

bool QFBaseLoginVC::hasAgreed() const
{
    return m_agreement && m_agreement->isTicked();
}

bool QFBaseLoginVC::passes(std::initializer_list<Obstacle> checks)
{
    const std::optional<Obstacle> obstacle = firstObstacle(checks, !m_agreement || hasAgreed());
    if (obstacle == Obstacle::network) {
        ToastNotice::showText(loginText("ket_alert_networkError"));
    } else if (obstacle == Obstacle::agreement) {
        const int top = m_agreement->checkBox()->mapTo(window(), QPoint()).y();
        ToastNotice::showTip(loginText("key_check_privacypolicy"), {kTipLeft, top + 4});
    }
    return !obstacle;
}

void QFBaseLoginVC::actionForLogin()
{
    endEditing();
    if (passes({Obstacle::network, Obstacle::agreement}))
        startLogin();
}

void QFBaseLoginVC::startLogin()
{
    if (!hasAgreed())
        return;
    beginWait();
    m_isLogining = true;
    m_isLoginSuccess = false;
}

void QFBaseLoginVC::startThirdPartyLogin(QFLoginType type)
{
    if (!passes({Obstacle::agreement}))
        return componentLog("需要点击允许协议");
    if (isWaiting())
        return;
    endEditing();
    if (!passes({Obstacle::network}))
        return;

    m_isLoginSuccess = false;
    logI("调起第三登录界面接口");
    const auto didEnd = guarded(this, [this, type](bool isSuccess) {
        m_isThirdParty = isSuccess && type != QFLoginType::tourist;
        endThirdPartyLogin(isSuccess);
    });
    if (type == QFLoginType::tourist) {
        logI("调起游客界面接口");
        QFTouristLoginAlertView::show({}, didEnd);
    } else {
        logI("开始" + rawValue(type) + "登录");
        QFLoginManagerCenter::shared().login(type, this, didEnd);
    }
}

void QFBaseLoginVC::endThirdPartyLogin(bool isSuccess)
{
    isSuccess ? endAfterSuccess() : endRequest();
}

void QFBaseLoginVC::beginWait()
{
    ToastNotice::hideAnimated(m_loginTips);
    m_loginTips = ToastNotice::showWait();
}

void QFBaseLoginVC::endWait()
{
    ToastNotice::clearAll();
    m_loginTips = nullptr;
    m_isLogining = false;
}

SignInCompletion QFBaseLoginVC::resultHandler(QFLoginType way, QFUserErrorCode unmapped)
{
    return [this, way, unmapped](const SignInResult& result) {
        if (result)
            return handleLoginResult(QFUserErrorCode::noError, way);
        handleLoginResult(result.error().codeWithinParameterError(unmapped), way, result.error().connectionFailure());
    };
}

void QFBaseLoginVC::handleLoginResult(QFSMSErrorCode code, QFLoginType way,
                                      const std::optional<QString>& connectionFailure)
{
    endRequest(code == QFSMSErrorCode::noError ? QString() : connectionFailure.value_or(smsErrorMessage(code, way)));
}

void QFBaseLoginVC::handleLoginResult(QFUserErrorCode code, QFLoginType way,
                                      const std::optional<QString>& connectionFailure)
{
    const QString method = eventMethod(way);
    if (code == QFUserErrorCode::noError)
        return endAfterSuccess(method.isEmpty() ? Action() : [method] { reportLoginSuccess(method); });
    if (!method.isEmpty())
        reportLoginFailure(method, FailureReason::api, caseName(code));
    endRequest(connectionFailure.value_or(userErrorText(code, way)));
}

void QFBaseLoginVC::handleLoginResult(int code, QFLoginType)
{
    code == 0 ? endAfterSuccess() : endRequest(loginText("key_alert_loginFailed", code));
}

void QFBaseLoginVC::endRequest(const QString& message)
{
    endWait();
    if (!message.isEmpty())
        ToastNotice::showText(message);
    logEndOfFlow();
}

void QFBaseLoginVC::endAfterSuccess(Action event)
{
    endWait();
    // A double click sends two requests, but it is one login.
    if (std::exchange(m_isEnding, true))
        return;
    // The screen calls back as it closes, unless it goes on to a binding.
    const auto close = [screen = QPointer(this), stack = QPointer(navigationController())] {
        if (screen)
            return screen->loginSuccessEnd();
        // The user has left the screen during the pause, but the login stands.
        if (stack)
            stack->dismiss();
        QFShareLib::notifyLoginResult(true);
    };
    runEnding(&PhoneWindow::shared(), kClassicEnding, {.event = std::move(event), .close = close});
}

void QFBaseLoginVC::loginSuccessEnd()
{
    m_isLoginSuccess = true;
    actionForNavBack();
    logEndOfFlow();
}

void QFBaseLoginVC::actionForNavBack()
{
    if (m_isLoginSuccess)
        return finishLogin();
    if (!hasAgreed())
        ToastNotice::clearAll();
    navigationController()->screens().size() > 1 ? pop() : cancelLogin();
}

bool QFBaseLoginVC::isOverOneClickPage() const
{
    return CarrierSdk::shared().isAuthorizationPage(presentingScreen());
}

void QFBaseLoginVC::finishLogin()
{
    isOverOneClickPage() ? CarrierSdk::shared().closePage() : dismiss();
    QFShareLib::notifyLoginResult(true);
}

void QFBaseLoginVC::cancelLogin()
{
    if (!isOverOneClickPage())
        notify(QFShareLib::loginResultCallback, false, std::nullopt);
    dismiss();
}

void QFBaseLoginVC::logEndOfFlow()
{
    componentLog("登录流程结束");
}
