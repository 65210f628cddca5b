/*
 * Shows a list with the account as its header, rows that lead to other pages, and a button for the
 * user group as its footer. The rows are not stored: visibleRows builds them from the login state
 * whenever the list asks, and a row's code decides in didSelectRow what a tap does. reloadData
 * brings header and list in line with UserCenter; it runs whenever the screen appears, after a
 * login started here and on a change of the user's data. A new avatar refreshes the header alone.
 */
#include "mattecraft/Sections/UserCenter/QFMineController.h"

#include "Platform/Core/KeyValueCache.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Sdk/Store/AppStore.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/Main/Common/LastLogin/LastLoginInfoController.h"
#include "mattecraft/Sections/UserCenter/Controller/ApiServiceVC.h"
#include "mattecraft/Sections/UserCenter/Controller/QFAboutViewController.h"
#include "mattecraft/Sections/UserCenter/Controller/QFBusinessCoorperationVC.h"
#include "mattecraft/Sections/UserCenter/Controller/QFCustomerCenterController.h"
#include "mattecraft/Sections/UserCenter/Controller/QFDeleteAccountVC.h"
#include "mattecraft/Sections/UserCenter/Controller/QFMyPhotoFileViewController.h"
#include "mattecraft/Sections/UserCenter/Model/Account.h"
#include "mattecraft/Sections/UserCenter/Model/Support.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Sections/UserCenter/View/QFMineCell.h"
#include "mattecraft/Sections/UserCenter/View/QFMineHeaderView.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"
#include "mattecraft/Utils/Settings/StandardButton.h"

#include <cstdio>

namespace {

// The code, not the position, identifies a row, so rows can be reordered in visibleRows without
// touching didSelectRow.
enum RowCode { help = 1, cooperation = 2, about = 3, files = 4, rating = 9, settings = 10, developerApi = 11 };

QList<QFMineInfoModel> visibleRows()
{
    QList<QFMineInfoModel> rows{{QFLang("key_help_feedback"), help, "service_center"},
                                {QFLang("key_business_cooperation"), cooperation, "business_coorperation"},
                                {QFLang("key_api_service"), developerApi, "API"},
                                {QFLang("key_comment2"), rating, "good_comment"},
                                {QFLang("key_mine_aboutUs"), about, "mine_about_us"}};
    // Settings come last, so the five rows before them keep their positions whether or not someone
    // is signed in.
    if (UserCenter::shared().isLogin)
        rows << QFMineInfoModel{QFLang("set"), settings, "mine_settings"};
    return rows;
}

void rateApp()
{
    QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::click_myPage_comment);
    // The alert is switched off only once the review page has opened. If it cannot be opened, the
    // store's own request is made and the stored flag stays untouched.
    if (AppStore::open(AppStore::writeReviewLink()))
        KeyValueCache::named(QFAppSetting::kRatingCacheName).set(QFAppSetting::kCanShowAlertKey, false);
    else
        AppStore::requestReview();
}

// A card at the bottom edge with the two ways to leave an account. It carries out neither itself:
// both actions come from the caller.
class SettingsSheet : public ModalScreen {
public:
    SettingsSheet(const Action& logOut, const Action& deleteAccount) : ModalScreen(Placement::bottom)
    {
        const auto closeAnd = [this](const Action& action) {
            // The action is handed to dismiss and not called here, so that the closing sheet does
            // not stand in the way of what the action presents or pushes.
            return [this, action] { dismiss(Animated::no, action); };
        };
        auto* card = new View(this, {Qt::white, kCornerRadius});
        Button* logOutButton = makeStandardButton(card, "logOut", QFLang("key_mine_loginOut"), kQFThemeGreen);
        logOutButton->onTap(closeAnd(logOut));
        logOutButton->move(16, 38);

        auto* link = new LinkButton(card, "deleteAccount", QFLang("key_deleteAccount"), closeAnd(deleteAccount));
        // The text counts for 300 points at most, plus 5 on either side. A text of 90 gives a
        // width of 100, which on a screen of 390 starts at 145.
        const int linkWidth = 10 + std::min(textWidth(link->text(), link->look().font), 300);
        link->setGeometry((kQFScreenWidth() - linkWidth) / 2, 110, linkWidth, 25);

        // The lower corners lie below the screen.
        contentFrame = [](const QRect& bounds) {
            // The card is 11 points taller than its visible part. In bounds 800 high it runs from
            // 638 to 811, so only the rounded corners at the top are seen.
            return QRect(0, bounds.height() - kHeight, bounds.width(), kHeight + kCornerRadius);
        };
        setContent(card);
    }

private:
    static constexpr int kHeight = 162;
    static constexpr int kCornerRadius = 11;
};

} // namespace

template <typename T>
void QFMineController::push()
{
    // Outside a navigation stack there is nowhere to go, and the tap has no effect.
    if (NavigationController* stack = navigationController())
        stack->push(std::make_unique<T>());
}

QFMineController::QFMineController()
{
    setNavigationBarHidden(true);
}

QFMineController::~QFMineController()
{
    std::puts("销毁 QFMineController");
}

void QFMineController::viewDidLoad()
{
    // The header has to exist before the list, which takes it into its section. It also lets
    // reloadData test the list alone and still rely on both.
    m_headerView = new QFMineHeaderView;
    m_headerView->mineIconDidClickBlock = [this](bool isLogin) { handleHeaderTap(isLogin); };

    m_tableView = named(new ListView(this), "mineTable");
    m_tableView->addSection(
        {.count = [] { return int(visibleRows().size()); },
         .layout = {.length = 54},
         .cells = cellsOf<QFMineCell>([](QFMineCell& cell, int row) { cell.updateUI(visibleRows().value(row)); }),
         .onSelect = [this](int row) { didSelectRow(visibleRows().value(row).code); },
         .header = m_headerView,
         .footer = makeGroupButton()});
    m_tableView->setRefreshTexts({QFLang("key_drop_refresh"), QFLang("key_release_refresh"), QFLang("key_refreshing")});
    m_tableView->setRefreshHandler([this] { m_tableView->endRefreshing(); });
    fillParent(m_tableView);
    // Applies the bottom inset right away; it needs the list, so it must stay below its creation.
    viewDidLayout();
    observeAccount();
}

void QFMineController::viewDidLayout()
{
    m_tableView->setInsets({0, 0, 0, safeAreaInsets().bottom()});
}

void QFMineController::viewWillAppear()
{
    reloadData();
}

void QFMineController::reloadData()
{
    // A caller may ask for a reload before the view has loaded. Nothing is lost, since
    // viewWillAppear reloads again.
    if (!m_tableView)
        return;
    m_headerView->refresh(UserCenter::shared().isLogin);
    m_tableView->reload();
}

void QFMineController::observeAccount()
{
    NotificationCenter& center = NotificationCenter::shared();
    // The work is posted to the main thread, because views may be touched only there and a
    // notification does not promise where it is delivered.
    center.observe(QFUserInfoUpdateNotification, this, [this] { postToMain(this, [this] { reloadData(); }); });
    center.observe(QFUserAvatarUpdateNotification, this, [this](const QVariant& object) {
        // storeAvatar sends the picture along with the notification, so the header can show it
        // without loading it from its new address.
        postToMain(this,
                   [this, object] { m_headerView->refresh(UserCenter::shared().isLogin, object.value<QImage>()); });
    });
}

Button* QFMineController::makeGroupButton()
{
    auto* button = new Button(this, "qqButton", {}, {.font = systemFont(14)}, [this] { addToQQ(); });
    button->setFixedHeight(51);
    if (!kQFIsCN()) {
        button->setText(QFLang("key_mine_joinFaceBook"));
        button->setAccessibleName(button->text());
        return button;
    }
    // The region decides on the kind of group, the language only on the wording: an English
    // interface on the mainland reads "Join QQ Group".
    const QString prefix = kQFIsZhLanguage() ? "点击加入QQ群: " : "Join QQ Group ";
    auto* title = new Label(button, {}, systemFont(14), kGreyText, Qt::AlignCenter);
    setRichText(title, span(prefix, kGreyText) + span(Support::qqGroupNumber(), kQFThemeGreen));
    // The label covers the whole button and would otherwise swallow the taps meant for it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    fillParent(title);
    // The button has no text of its own here, as the label draws it, so a screen reader needs the
    // name.
    button->setAccessibleName(prefix + Support::qqGroupNumber());
    return button;
}

void QFMineController::addToQQ()
{
    const QUrl link = Support::customerGroup();
    if (link.isValid())
        QFAppSetting::openLink(link, kQFIsCN() ? QString("跳转失败，请检查是否安装QQ") : QFLang("key_mine_linkFailed"),
                               this);
}

void QFMineController::handleHeaderTap(bool isLogin)
{
    if (isLogin)
        return;
    // Any stored login type is enough, even one that storedLoginType would not recognize.
    if (UserDefaults::shared().text(kUserLoginType))
        push<LastLoginInfoController>();
    else if (!UserCenter::shared().isLogin)
        requestLogin(this, [this] { reloadData(); });
}

void QFMineController::didSelectRow(int code)
{
    switch (code) {
    case help:
        return push<QFCustomerCenterController>();
    case cooperation:
        return push<QFBusinessCoorperationVC>();
    case about:
        return push<QFAboutViewController>();
    case files:
        return push<QFMyPhotoFileViewController>();
    case rating:
        return rateApp();
    case settings:
        return showSettings();
    case developerApi:
        return push<ApiServiceVC>();
    }
}

void QFMineController::showSettings()
{
    // The push uses this screen and is therefore guarded, whereas signOut depends on no screen.
    present(std::make_unique<SettingsSheet>(signOut, guarded(this, [this] { push<QFDeleteAccountVC>(); })));
}
