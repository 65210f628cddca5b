/*
 * Builds a screen with a text view for the nickname, some tips below it and a save button in the
 * navigation bar. Saving goes through three checks in turn, of the nickname itself, the connection
 * and the limit on changes, and only then asks for the change. On success the owner's block gets
 * the new nickname before the screen is left.
 */
#include "mattecraft/Sections/UserCenter/Controller/QFChangeNickNameController.h"

#include "Platform/Core/Reachability.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/UserCenter/Model/Account.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Sections/UserCenter/View/QFMaxCountTextView.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"
#include "mattecraft/Utils/Network/QFEraserNetwork.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

namespace {

constexpr int kLongestNickname = 20;
// This many characters at the start of the tips text are set larger and darker as its heading, so
// a translation's heading has to be exactly three characters long.
constexpr int kTipsHeadingLength = 3;

// A status other than cellular or Wi-Fi counts as offline.
bool isOnline()
{
    const auto status = Reachability::Status(QFEraserNetwork::shared().netSatus);
    return status == Reachability::Status::cellular || status == Reachability::Status::wifi;
}

QWidget* makeTips(QWidget* parent)
{
    auto* tips = new QWidget(parent);
    // The marker is placed by hand and made before the label, so it lies behind the text as a
    // highlight. It spans x 0 to 55 and y 10 to 24, where the heading starts.
    auto* marker = new View(tips, {withAlpha(kQFThemeGreen, 0.1), 2});
    marker->setGeometry(0, 10, 55, 14);

    const QString text = QFLang("key_info_tipsWords");
    Label* label = makeParagraph(tips, {}, systemFont(12));
    setRichText(label,
                span(text.left(kTipsHeadingLength), kGreyText, 14) + span(text.mid(kTipsHeadingLength), 0x999999));
    makeColumn(tips, 0, {10, 4, 10, 6})->addWidget(label);
    return tips;
}

} // namespace

void QFChangeNickNameController::viewDidLoad()
{
    setTitle(QFLang("key_edit_changeNickName"));
    navigationBar().setRightItems(
        {navigationBar().makeItem("saveNickname", QFLang("key_eraser_save"), [this] { saveNickname(); })});

    // An account without a nickname passes an empty string.
    m_textContainerView =
        new QFMaxCountTextView(this, "nicknameText", kLongestNickname, currentUser().nickname.value_or(QString()),
                               QFMaxCountTextViewCustomType::nickName);
    m_textContainerView->textView()->setAccessibleName(navigationBar().title());
    m_textContainerView->setFixedHeight(104);
    QVBoxLayout* column = makeScrollingColumn(this, {16, 20, 16, 20});
    column->addWidget(m_textContainerView);
    column->addSpacing(30);
    column->addWidget(makeTips(this));
    column->addStretch();
}

void QFChangeNickNameController::viewDidAppear()
{
    m_textContainerView->textView()->setFocus();
}

void QFChangeNickNameController::saveNickname()
{
    const QString nickname = m_textContainerView->text();
    // The first check that fails decides the message, so a faulty nickname is reported even when
    // offline, and the limit is looked at only when online.
    if (const std::optional<QString> problem = nicknameProblem(nickname)) {
        Toast::showError(QFLang(*problem));
    } else if (!isOnline()) {
        QFKTAlertView::showAlert(this, QFLang("key_alert_tips"), QFLang("key_alert_nonetwork"),
                                 QFLang("key_text_cancel"), QFLang("key_alert_gotosetting"),
                                 [screen = QPointer(this)] { QFAppSetting::openSystemSettings(screen); });
    } else if (isNicknameLimitReached()) {
        Toast::showInfo(QFLang("key_info_nickNameThreeTimes"));
    } else {
        // The reply may come after the user has left the screen. The callback therefore holds the
        // screen weakly and has its own copies of the block and the nickname, so the block still
        // runs when the screen is gone.
        changeNickname(nickname, [screen = QPointer(this), block = changeNickNameBlock, nickname](bool isChanged) {
            if (!isChanged) {
                Toast::showError(QFLang("key_edit_error"), screen, 1500ms);
                return;
            }
            Toast::showSuccess(QFLang("key_edit_success"));
            notify(block, nickname);
            popIfOnTop(screen);
        });
    }
}
