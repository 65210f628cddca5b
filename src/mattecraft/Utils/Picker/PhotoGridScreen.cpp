/*
 * Lays out a photo grid below the safe area, with a tappable note above it that takes up height
 * only while it is not hidden. Showing or hiding the note, reserving room at the bottom and
 * registering a popup each end in viewDidLayout, which recomputes the geometry from the current
 * state. A popup beside the note narrows the text and can make the note taller, which in turn
 * pushes the grid down.
 */
#include "mattecraft/Utils/Picker/PhotoGridScreen.h"

#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/Photos/PhotoLibrary.h"
#include "Platform/UI/Gestures.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

namespace {

constexpr int kHeaderInset = 16;
constexpr int kHeaderPadding = 10;

} // namespace

PhotoGridScreen::PhotoGridScreen()
    : m_grid(named(new ListView(this), "photoGrid")),
      m_headerView(new Label(this, QFLang("key_accessPhotos"), systemFont(13), kQFThemeGreen, Qt::AlignCenter))
{
    m_headerView->setObjectName("accessHeader");
    m_headerView->setBackdrop({withAlpha(kQFThemeGreen, 0.08)});
    m_headerView->setWordWrap(true);
    m_headerView->hide();
    addTapGesture(m_headerView, [this] { QFAppSetting::openSystemSettings(this); });
}

void PhotoGridScreen::viewDidLayout()
{
    const int top = safeAreaInsets().top();
    // The pointer clears itself when the popup is deleted, and a popup that is no longer visible
    // takes no room either.
    const bool hasGuest = m_headerGuest && m_headerGuest->isVisible();
    const QRect guest = hasGuest ? m_headerGuest->card()->geometry().translated(m_headerGuest->pos()) : QRect();
    // With a width of 390 and a card starting at 200, the right inset is 390 - 200 + 16 = 206, so
    // the text ends 16 before the card.
    layOutHeaderText(hasGuest ? width() - guest.left() + kHeaderInset : kHeaderInset);
    const int textHeight = m_headerView->heightForWidth(width());
    m_headerView->setGeometry(0, top, width(),
                              hasGuest ? std::max(textHeight, guest.bottom() + kHeaderPadding - top) : textHeight);
    // `isHidden` tells whether the note itself was hidden, and so is right even before the screen
    // is on show, when `isVisible` would be false.
    const int gridTop = top + (m_headerView->isHidden() ? 0 : m_headerView->height());
    m_grid->setGeometry(0, gridTop, width(), height() - gridTop);
    m_grid->setInsets({0, 0, 0, safeAreaInsets().bottom() + m_bottomReserve});
}

void PhotoGridScreen::layOutHeaderText(int rightInset)
{
    // Measuring has a side effect: the margins tried stay on the label. An odd narrowing puts its
    // extra pixel on the right, so 5 becomes 2 and 3.
    const auto heightWith = [this, rightInset](int narrowing) {
        m_headerView->setContentsMargins(kHeaderInset + narrowing / 2, kHeaderPadding,
                                         rightInset + narrowing - narrowing / 2, kHeaderPadding);
        return m_headerView->heightForWidth(width());
    };
    if (rightInset == kHeaderInset) {
        heightWith(0);
        return;
    }
    // Beside a popup the column is narrow: its lines are made as even as their number allows, so that none ends
    // with a word or two, or a character or two, alone.
    const int lines = heightWith(0);
    int fits = 0;
    int tooNarrow = (width() - kHeaderInset - rightInset) / 2;
    // Halves the gap between a narrowing that keeps the height and one taken to be too much, until
    // they are neighbours. From 0 and 84 it tries 42 first, then 63 or 21.
    while (tooNarrow - fits > 1) {
        const int narrowing = (fits + tooNarrow) / 2;
        if (heightWith(narrowing) == lines)
            fits = narrowing;
        else
            tooNarrow = narrowing;
    }
    // The last width tried may have been one that failed, so the margins are set once more to the
    // best that fitted.
    heightWith(fits);
}

void PhotoGridScreen::setBottomReserve(int height)
{
    m_bottomReserve = height;
    viewDidLayout();
}

Button* PhotoGridScreen::makeBarButton(const QString& objectName, const QString& title, Action onTap)
{
    Button* button = navigationBar().makeItem(objectName, title, std::move(onTap));
    button->setLook({.font = systemFont(14), .textColor = QColor(0x222222)});
    return button;
}

void PhotoGridScreen::showHeaderView()
{
    m_headerView->show();
    m_headerView->raise();
    viewDidLayout();
}

void PhotoGridScreen::hideHeaderView()
{
    m_headerView->hide();
    viewDidLayout();
}

void PhotoGridScreen::makeRoomInHeaderFor(Popup* popup)
{
    m_headerGuest = popup;
    // The signal comes before the popup has gone, so a layout made right away could still count it
    // as visible.
    connect(popup, &Popup::willHide, this, [this] { postToMain(this, [this] { viewDidLayout(); }); });
    viewDidLayout();
}

void PhotoGridScreen::showNoPhotos()
{
    if (!isGranted(PhotoLibrary::shared().authorizationStatus()))
        showEmptyView({.text = QFLang("key_no_album_access"),
                       .buttonTitle = QFLang("key_go_to_setting"),
                       .action = [this] { QFAppSetting::openSystemSettings(this); }});
    else
        showEmptyView({.text = QFLang("key_noPhoto"), .detail = QFLang("key_noPhotoOperation")});
    // The empty view has just been put up and could otherwise cover the note.
    m_headerView->raise();
}

bool PhotoGridScreen::refuseUnreadable(const PhotoAsset& asset)
{
    // False means that no failure is known, not that the photo has been read successfully.
    const std::optional<PhotoRequestFailure> failure = PhotoImageManager::shared().whyUnreadable(asset);
    if (!failure)
        return false;
    Toast::showError(failure->message(), this);
    return true;
}
