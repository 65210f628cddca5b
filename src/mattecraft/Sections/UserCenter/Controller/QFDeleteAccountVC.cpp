/*
 * Explains what deleting an account means and leads the user through it: ticking the agreement
 * enables the confirm button, an alert asks once more, and the kind of login then decides the
 * rest. A tourist login goes straight to finishDeletion without a request, a password login is
 * asked for its password first, and other logins send the request without one. A successful reply
 * ends in finishDeletion as well, which shows the notice at once and clears the local account data
 * when the notice time is over.
 */
#include "mattecraft/Sections/UserCenter/Controller/QFDeleteAccountVC.h"

#include "Platform/UI/Modal.h"
#include "Platform/UI/Toast.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonConst/QFCommonConst.h"
#include "QFCommonTools/QFNetwork.h"
#include "mattecraft/Sections/UserCenter/Model/Account.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/Api/UserCenterApi.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "mattecraft/Utils/Settings/StandardButton.h"

#include <QCoreApplication>

namespace {

// Serves both as the time a notice stays and as the delay before the sign-out in finishDeletion,
// so changing it moves the two together.
constexpr Duration kNoticeTime = 3s;
constexpr QColor kWarningColor(0xFF, 0x5F, 0x5F);
constexpr char kDeletionLogLine[] = "用户注销账号啦";

// Hands the typed text to `submit` on confirmation; the confirming button stays off as long as the
// field is empty, so `submit` gets at least one character.
class PasswordPrompt : public Alert {
public:
    explicit PasswordPrompt(const std::function<void(const QString&)>& submit)
        : Alert(QFLang("key_enterPassword")), m_field(addTextField("deletePassword", {}))
    {
        titleLabel()->setFont(systemFont(17));
        titleLabel()->setTextColor(kDarkText);
        m_field->setAccessibleName(titleLabel()->text());
        m_field->setFont(systemFont(16));
        m_field->setEchoMode(QLineEdit::Password);
        m_field->setBackdrop({Qt::white, 6, kQFLineGray, 1});
        addAction({QFLang("key_cancel_setting"), {}, AlertAction::Style::cancel, kGreyText});
        // The field is read at the moment of the tap, not when the action is added, so `submit`
        // gets the final text.
        addAction({QFLang("key_alert_sure"), [this, submit] { submit(m_field->text()); },
                   AlertAction::Style::destructive, kGreyText});
    }

protected:
    void viewDidLoad() override
    {
        Alert::viewDidLoad();
        // Found by name, where the number follows the order of the addAction calls: cancel is 0
        // and the confirming action 1. Adding another action before it would make this fetch a
        // different button.
        auto* sure = findChild<Button*>("alertAction1");
        // textChanged fires only on a change, so the state for the still empty field has to be set
        // by hand.
        sure->setEnabled(false);
        connect(m_field, &QLineEdit::textChanged, sure,
                [sure](const QString& text) { sure->setEnabled(!text.isEmpty()); });
    }

private:
    TextField* m_field;
};

QWidget* makeWarning(QWidget* parent)
{
    auto* warning = new View(parent, {QColor(0xF6F6F6)});
    QHBoxLayout* row = makeRow(warning, 6, {20, 13, 20, 13});
    row->addWidget(new ImageView(warning, imageNamed("account_warn")), 0, Qt::AlignTop);
    row->addWidget(makeParagraph(warning, QFLang("key_deleteNotice1"), systemFont(15), kWarningColor), 1);
    return warning;
}

QWidget* makeBarShadow(QWidget* parent)
{
    constexpr int kReach = 16;
    constexpr QColor kShade(38, 38, 38);
    QLinearGradient fade(0, 0, 0, kReach);
    // The shade grows downwards over 16 points, from clear through 1.5 % at the middle to 5 % at
    // the edge that meets the bar.
    fade.setStops({{0, withAlpha(kShade, 0)}, {0.5, withAlpha(kShade, 0.015)}, {1, withAlpha(kShade, 0.05)}});
    auto* shadow = new View(parent, {fade});
    shadow->setFixedHeight(kReach);
    return shadow;
}

} // namespace

void QFDeleteAccountVC::viewDidLoad()
{
    setTitle(QFLang("key_deleteAccount"));
    Label* heading = makeParagraph(this, QFLang("key_deleteNotice2"), systemFont(18, QFont::Medium));
    heading->setContentsMargins(20, 0, 20, 0);
    heading->setFixedHeight(60);
    const QString notices = QStringList{QFLang("key_deleteNotice3"), "", QFLang("key_deleteNotice4"),
                                        QFLang("key_deleteNotice5"), QFLang("key_deleteNotice6")}
                                .join('\n');
    Label* details = makeParagraph(this, notices, systemFont(16));
    details->setContentsMargins(20, 10, 20, 10);

    QVBoxLayout* column = makeScrollingColumn(this, {});
    column->addWidget(makeWarning(this));
    column->addWidget(heading);
    column->addWidget(details);
    column->addStretch();
    // The shadow and the bar go into the screen's layout instead of the scrolling column, so they
    // stay in place while the notices scroll.
    layout()->addWidget(makeBarShadow(this));
    layout()->addWidget(makeBottomBar());
}

QWidget* QFDeleteAccountVC::makeBottomBar()
{
    auto* bar = new View(this, {Qt::white});
    // The title may need several lines, which a button's own does not give.
    ButtonLook look{.image = imageNamed("delete_account_unselect")};
    m_agreementBox = new Button(bar, "agreeDelete", {}, look, [this] { toggleAgreement(); });
    look.image = imageNamed("delete_account_selected");
    m_agreementBox->setSelectedLook(look);
    m_agreementBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The visible title is a separate label inside the button, so the button needs the text as its
    // accessible name.
    m_agreementBox->setAccessibleName(QFLang("key_agreeDelete"));
    Label* title = makeParagraph(m_agreementBox, QFLang("key_agreeDelete"), systemFont(16));
    // The title starts 6 points after the picture. With a picture 20 wide on a screen of 375, the
    // indent is 26 and the title gets 375 - 32 - 26 = 317, which makes the button 343 wide: the
    // screen less the bar's margins of 16 on either side.
    const int indent = qRound(look.image.deviceIndependentSize().width()) + 6;
    const int titleWidth = width() - 32 - indent;
    title->setGeometry(indent, 0, titleWidth, std::max(20, textHeight(title->text(), title->font(), titleWidth)));
    m_agreementBox->setFixedSize(indent + titleWidth, title->height());

    m_confirmButton = makeStandardButton(bar, "confirmDelete", QFLang("key_confirmDelete"), kQFThemeGreen);
    m_confirmButton->setDisabledLook(
        {.font = systemFont(17), .textColor = kGreyText, .backdrop = {QColor(0xE0E0E0), 10}});
    m_confirmButton->setEnabled(false);
    m_confirmButton->onTap([this] { confirmDeletion(); });

    QVBoxLayout* column = makeColumn(bar, 20, {16, 20, 16, 20});
    column->addWidget(m_agreementBox);
    column->addWidget(m_confirmButton);
    return bar;
}

void QFDeleteAccountVC::toggleAgreement()
{
    m_agreementBox->setSelected(!m_agreementBox->isSelected());
    // Read after the flip above, so that the confirm button is enabled exactly while the box is
    // ticked.
    m_confirmButton->setEnabled(m_agreementBox->isSelected());
}

void QFDeleteAccountVC::confirmDeletion()
{
    auto alert = std::make_unique<Alert>(QString(), QFLang("key_deleteAccountQuery"));
    alert->messageLabel()->setFont(systemFont(17));
    alert->messageLabel()->setTextColor(kDarkText);
    alert->messageLabel()->setContentsMargins(6, 6, 6, 6);
    alert->addAction({QFLang("key_later2"), {}, AlertAction::Style::cancel, kGreyText});
    alert->addAction({QFLang("key_alert_sure"), guarded(this, [this] { continueDeletion(); }),
                      AlertAction::Style::destructive, kWarningColor});
    present(std::move(alert));
}

void QFDeleteAccountVC::continueDeletion()
{
    // Tested before the stored login type, so a guest is not asked for a password whatever type is
    // stored.
    if (isTouristLogin())
        finishDeletion(this);
    else if (storedLoginType() == QFLastLoginType::pwd)
        present(
            std::make_unique<PasswordPrompt>(guarded(this, [this](const QString& text) { requestDeletion(text); })));
    else
        requestDeletion({});
}

void QFDeleteAccountVC::requestDeletion(const QString& password)
{
    const std::optional<qint64> id = currentUser().user_id;
    // The reply holds a QPointer, which turns null when the screen is destroyed, instead of being
    // tied to the screen. A deletion that succeeded must still reach finishDeletion after the user
    // has left.
    QFNetwork::shared().request(
        UserCenterApi::deleteUser(id ? QString::number(*id) : QString(), password),
        [screen = QPointer(this)](const QFResult<QJsonObject>& reply) {
            // Comes before the outcome is shown, since it would take down that notice too.
            Toast::hideAll();
            if (reply)
                return finishDeletion(screen);
            // That one the user can mend, by typing it again.
            const bool isWrongPassword =
                fromRawValue<QFUserDeleteErrorCode>(reply.error().code) == QFUserDeleteErrorCode::passwordError;
            Toast::showText(QFLang(isWrongPassword ? "key_deletePasswordWrong" : "key_failedDelete"), screen,
                            kNoticeTime);
        });
}

void QFDeleteAccountVC::finishDeletion(const QPointer<QFDeleteAccountVC>& screen)
{
    Toast::showText(QFLang("key_accountDeleted"), screen, kNoticeTime);
    QFCommonBridge::localLog::info(kDeletionLogLine);
    // Disabling the whole bar also disables the box and the button in it, so no second deletion
    // can be started while the notice is up.
    if (screen)
        screen->m_confirmButton->parentWidget()->setEnabled(false);
    // The application is the context here, so the delayed part does not depend on the screen's
    // lifetime.
    after(kNoticeTime, qApp, [screen] {
        QFCommonBridge::localLog::info(kDeletionLogLine);
        // The local data goes before the pop, so that the screen that comes back already finds the
        // user info cleared.
        forgetDeletedAccount();
        UserCenter::shared().clearUserInfo();
        popIfOnTop(screen);
    });
}
