/*
 * Shows the avatar above a one-row list with the nickname, and offers the sign-out. The avatar is
 * a header view whose picture and button both call pickAvatar, while the row calls editNickname;
 * both turn a tourist login away. A picked photo is fetched in full and goes to useAvatar, which
 * shows it at once and puts the former one back if changeAvatar reports a failure.
 */
#include "mattecraft/Sections/UserCenter/Controller/QFEditUserProfileViewController.h"

#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/UI/Gestures.h"
#include "Platform/UI/ImageLoader.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/UserCenter/Controller/QFChangeNickNameController.h"
#include "mattecraft/Sections/UserCenter/Model/Account.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Sections/UserCenter/View/QFMineCell.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"

// Everything is placed by hand from the screen width, and the pictures overlap: siblings added
// later lie in front, so the order of the addPicture calls matters.
class QFEditInfoHeadView : public View {
public:
    explicit QFEditInfoHeadView(const Action& changeAction)
    {
        const int width = kQFScreenWidth();
        // The measures are for a width of 375 and grow with the screen. At 414 the band is 414 *
        // 200 / 375 = 220 and the curve 43. Multiplying first matters, as 200 / 375 alone would be
        // 0 in whole numbers.
        const int band = width * 200 / 375;
        const int curve = width * 39 / 375;
        setFixedHeight(band + 80);
        addPicture("userCenterVCTopBgGreen", {0, 0, width, band});
        addPicture("userCenterVCTopBgWhite", {0, band - curve, width, curve});
        addPicture("avatarBgImage_logined", {(width - 90) / 2, band - 90, 90, 90});

        // Centred in the 90-point ring picture above: (90 - 76) / 2 = 7 points in on each side,
        // hence band - 83 against band - 90.
        m_iconImv = addPicture("default_upload_avatar", {(width - 76) / 2, band - 83, 76, 76});
        // A user's photo need not be square, so it fills the frame in proportion instead of being
        // stretched like the other pictures.
        named(m_iconImv, "avatar", QFLang("key_avatar"))->setContentMode(ContentMode::aspectFill);
        // Half of the side of 76, which makes the avatar a circle.
        m_iconImv->setBackdrop({.cornerRadius = 38});
        addTapGesture(m_iconImv, changeAction);

        auto* changeIconBtn = new Button(this, "changeIconBtn", QFLang("key_edit_changeAvatar"),
                                         {.font = systemFont(16, QFont::Medium), .textColor = kDarkText}, changeAction);
        changeIconBtn->setGeometry((width - 200) / 2, band + 10, 200, 22);
    }

    ImageView* iconImv() const { return m_iconImv; }

private:
    ImageView* addPicture(const QString& name, const QRect& frame)
    {
        auto* view = new ImageView(this, imageNamed(name, frame.size()), ContentMode::fill);
        view->setGeometry(frame);
        return view;
    }

    ImageView* m_iconImv;
};

void QFEditUserProfileViewController::viewDidLoad()
{
    setTitle(QFLang("key_edit_info"));
    navigationBar().setBackground({});
    navigationBar().setHairlineColor(Qt::transparent);

    m_headerView = new QFEditInfoHeadView([this] { pickAvatar(); });
    m_tableView = named(new ListView(this), "profile");
    m_tableView->setShowsIndicator(false);
    m_tableView->addSection({.count = [] { return 1; },
                             .layout = {.length = 60},
                             .cells = cellsOf<QFMineCell>([](QFMineCell& cell, int) {
                                 // The user is read each time the cell is filled, so a refill is
                                 // enough to show a changed nickname. A guest's row lacks the
                                 // detail mark, as a tap on it does nothing.
                                 cell.updateUI({.title = currentUser().nickname.value_or(QString()),
                                                .icon = "default_avatar_change",
                                                .isDetail = !isTouristLogin()});
                             }),
                             .onSelect = [this](int) { editNickname(); },
                             .header = m_headerView});
    fillParent(m_tableView);
    addLogoutButton();
}

void QFEditUserProfileViewController::addLogoutButton()
{
    const ButtonLook look{.font = systemFont(17), .textColor = kGreyText, .backdrop = {Qt::white, 10, 0xE8E8E8, 1}};
    auto* button = new Button(this, "logOut", QFLang("key_mine_loginOut"), look, [this] {
        signOut();
        popIfOnTop(this);
    });
    button->setFixedHeight(40);
    // With only a vertical alignment given, the button keeps the full width between the margins of
    // 16 and sits 20 above the bottom edge.
    makeColumn(this, 0, {16, 0, 16, 20})->addWidget(button, 0, Qt::AlignBottom);
}

void QFEditUserProfileViewController::viewWillAppear()
{
    ImageView* avatar = m_headerView->iconImv();
    // Runs on every appearance. The present picture serves as the placeholder, so the avatar does
    // not fall back to the default while loading; without a valid address it stays as it is.
    if (const QUrl url = currentAvatarUrl(); url.isValid())
        loadImage(avatar, url, {.placeholder = avatar->image()});
}

void QFEditUserProfileViewController::editNickname()
{
    if (isTouristLogin() || !navigationController())
        return;
    auto screen = std::make_unique<QFChangeNickNameController>();
    // Has to be set before the push, which takes the screen over.
    screen->changeNickNameBlock = guarded(this, [this](const QString&) { m_tableView->refill(); });
    navigationController()->push(std::move(screen));
}

void QFEditUserProfileViewController::pickAvatar()
{
    if (isTouristLogin()) {
        Toast::showInfo(QFLang("key_no_change_profile"));
        return;
    }
    const auto useResult = guarded(this, [this](const Result<QImage, PhotoRequestFailure>& picture) {
        if (picture)
            useAvatar(*picture);
        else
            Toast::showError(picture.error().message());
    });
    openAttachmentPicker(
        *this, 1,
        [useResult](const QList<Asset>& assets) {
            // An empty list means nothing was picked, and the avatar stays.
            if (!assets.isEmpty())
                PhotoImageManager::shared().requestFullImage(assets.first().phAsset, useResult);
        },
        WhenRefused::openPicker);
}

void QFEditUserProfileViewController::useAvatar(const QImage& picture)
{
    // Taken before the new picture is set, as it is what a failure restores. QImage shares its
    // pixels, so keeping it costs little.
    const QImage former = m_headerView->iconImv()->image();
    m_headerView->iconImv()->setImage(picture);
    Toast::showLoading(QFLang("key_edit_processing"), this);
    changeAvatar(picture, guarded(this, [this, former](bool isChanged) {
                     // Must come before the outcome's toast, which it would otherwise remove as
                     // well.
                     Toast::hideAll(this);
                     if (isChanged) {
                         Toast::showSuccess(QFLang("key_edit_success"), this);
                         return;
                     }
                     m_headerView->iconImv()->setImage(former);
                     Toast::showError(QFLang("key_edit_error"), this);
                 }));
}
