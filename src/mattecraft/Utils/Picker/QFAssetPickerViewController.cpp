/*
 * Shows one album at a time and keeps the navigation buttons, the note on access, the tip and the
 * selection in step with it. The selection lives in the PickerManager; whether several photos can
 * be chosen is told by the tool bar being shown. Albums arrive through callbacks: selectAlbum
 * starts afresh with another album, while reloadCurrentAlbum carries the selection over when the
 * library changes. A confirmed selection goes to didFinishPicking and then, unless it is for a
 * message, to handOffSelection.
 */
#include "mattecraft/Utils/Picker/QFAssetPickerViewController.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Strings.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Photos/PhotoLibrary.h"
#include "Platform/Photos/QFPictureKit/AlbumPickerViewController.h"
#include "Platform/Photos/QFPictureKit/PickerViews.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/CustomUI/QFLeftTitleTipsView.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Picker/PickerHandOff.h"

using QFEraserBehaviorLog::Event;
using Type = ShowPhotoToCutType;

namespace {

constexpr int kGridSpacing = 10;
constexpr int kPadColumnWidth = 140;
constexpr QSize kTipSize(170, 68);
// The stored flag is found by this name, so changing it would show the tip once more to those who
// have seen it.
constexpr char kTipShownKey[] = "hasShowMoreEditTips";

} // namespace

// The parameter has been moved from by the time the tool bar is made, which therefore reads
// `m_manager`. That member has to be declared before `m_toolBar`, as members are initialised in
// the order of their declaration.
QFAssetPickerViewController::QFAssetPickerViewController(std::shared_ptr<PickerManager> manager)
    : m_manager(std::move(manager)), m_toolBar(new PickerToolBar(this, m_manager->options())),
      m_moreEditButton(makeBarButton("multipleChoice", QFLang("multiple_choice"), [this] { actionForMoreEdit(); })),
      m_morePhotosBarButton(makeBarButton("morePhotos", QFLang("key_morePhotos"), [this] { settingMorePhotos(); })),
      m_cancelEditButton(makeBarButton("cancelChoice", QFLang("key_text_cancel"), [this] { actionForCancel(); }))
{
}

void QFAssetPickerViewController::viewDidLoad()
{
    NotificationCenter& center = NotificationCenter::shared();
    center.observe(kContainerSizeDidChange, this, [this] { containerSizeDidChange(); });
    center.observe(kDidSyncAsset, this, [this](const QVariant& identifier) { didSyncAsset(identifier); });
    connect(&PhotoLibrary::shared(), &PhotoLibrary::changed, this, [this] { photoLibraryDidChange(); });
    // The order matters: setupNavigationItems decides whether Select is offered, which
    // showAccessHeader reads, and setupPickerViews hides the tool bar, which actionForMoreEdit
    // shows again.
    setupNavigationItems();
    setupPickerViews();

    m_manager->fetchCameraRollAlbum(guarded(this, [this](const Album& album) { selectAlbum(album); }));
    fetchAlbums();
    // These types begin in multiple choice, without a tap on Select.
    if (type == Type::mutilObject || type == Type::mutilPeople || type == Type::consultAddPicture)
        actionForMoreEdit();
    if (isLimited)
        showAccessHeader();
}

void QFAssetPickerViewController::viewDidLayout()
{
    PhotoGridScreen::viewDidLayout();
    // The bar covers the safe area as well. The grid's reserve leaves that part out, because the
    // base class adds it.
    const int barHeight = PickerToolBar::kHeight + safeAreaInsets().bottom();
    m_toolBar->setGeometry(0, height() - barHeight, width(), barHeight);
}

void QFAssetPickerViewController::viewDidAppear()
{
    // The tip needs both a screen on show and an album with photos. Either may come last, so it is
    // tried here and again when an album arrives.
    m_hasAppeared = true;
    showMoreEditTip();
}

void QFAssetPickerViewController::viewWillDisappear()
{
    if (m_popupView)
        m_popupView->dismiss();
}

void QFAssetPickerViewController::setupNavigationItems()
{
    titleView().setText(platformText("Photo"));
    connect(&titleView(), &NavigationTitleView::didTouchTitleView, this, [this](bool isActive) {
        if (isActive)
            titleViewTapped();
    });
    // The retouch types take a single photo, so they return before Select is offered.
    if (type == Type::mosaic || type == Type::clear)
        return;
    if (type == Type::consultAddPicture)
        return navigationBar().setLeftItem(
            makeBarButton("cancelPicking", QFLang("key_text_cancel"), [this] { dismiss(); }));
    usePopBackItem();
    setRightItems({m_moreEditButton});
    m_offersMultipleChoice = true;
}

void QFAssetPickerViewController::setRightItems(const QList<QWidget*>& items)
{
    // The wanted items are remembered apart from those shown, so that Select can return by itself
    // once the album has photos.
    m_rightItems = items;
    showRightItems();
}

void QFAssetPickerViewController::showRightItems()
{
    QList<QWidget*> items = m_rightItems;
    // Select over no photos would lead to a choice of nothing.
    if (itemCount() == 0)
        items.removeAll(m_moreEditButton);
    navigationBar().setRightItems(items);
    // The tip points at Select and must not outlive it.
    if (!items.contains(m_moreEditButton) && m_popupView)
        m_popupView->dismiss();
}

void QFAssetPickerViewController::showMoreEditTip()
{
    if (!m_hasAppeared || !m_offersMultipleChoice || !m_rightItems.contains(m_moreEditButton) || itemCount() == 0 ||
        UserDefaults::shared().flag(kTipShownKey))
        return;
    PopupStyle style = QFLeftTitleTipsView::defaultStyle();
    style.distance = 4;
    style.backdrop.cornerRadius = 0;
    delete m_popupView;
    m_popupView = new QFLeftTitleTipsView(this, kTipSize, style);
    m_popupView->titleLabel()->setText(QFLang("bulk_tip"));
    m_popupView->showFrom(m_moreEditButton);
    // Pointing at Select, it lies where the note on limited access is, which makes room for it.
    if (!headerView()->isHidden())
        makeRoomInHeaderFor(m_popupView);
    // Written when the tip is shown rather than when it is closed, so leaving the screen early
    // does not bring it back.
    UserDefaults::shared().set(kTipShownKey, true);
}

void QFAssetPickerViewController::setupPickerViews()
{
    // Hidden also means single choice, see isMultipleChoice.
    m_toolBar->hide();
    m_toolBar->setEnable(false);
    m_toolBar->previewButton()->hide();
    m_toolBar->originalButton()->onTap(
        [this] { m_manager->useOriginalImage = m_toolBar->originalButton()->isSelected(); });
    m_toolBar->doneButton()->setText(QFLang("key_send_ok"));
    m_toolBar->doneButton()->onTap([this] { doneButtonTapped(); });

    grid().setBackground(m_manager->options().backgroundColor);
    grid().addSection(
        {.count = [this] { return itemCount(); },
         .layout = {.columns = columnCount(), .spacing = kGridSpacing, .margins = QMargins() + kGridSpacing},
         .cells = cellsOf<AssetCell>([this](AssetCell& cell, int item) { fillCell(cell, item); }),
         .onSelect = [this](int item) { didSelectItem(item); }});
}

int QFAssetPickerViewController::columnCount() const
{
    const PickerSettings& options = m_manager->options();
    // A width of 834 gives (834 - 20) / 140 = 5 columns, rounded down. At 400 the result would be
    // 2, and the minimum of 3 applies.
    if (DeviceProfile::isPad() && options.autoCalculateColumnNumber)
        return std::max(3, (width() - 2 * kGridSpacing) / kPadColumnWidth);
    return options.columnNumber;
}

void QFAssetPickerViewController::showAccessHeader()
{
    showHeaderView();
    if (m_offersMultipleChoice)
        setRightItems({m_moreEditButton, m_morePhotosBarButton});
    else
        setRightItems({m_morePhotosBarButton});
    titleView().hide();
    // Showing the note has raised it above its siblings, the tip included.
    if (m_popupView)
        m_popupView->raise();
}

void QFAssetPickerViewController::hideAccessHeader()
{
    hideHeaderView();
    // In multiple choice the way back is Cancel, so that is restored rather than Select. The
    // message picker has its Cancel on the left.
    if (isMultipleChoice() && type != Type::consultAddPicture)
        setRightItems({m_cancelEditButton});
    else if (m_offersMultipleChoice)
        setRightItems({m_moreEditButton});
    else
        setRightItems({});
    // Where access is refused there are no albums to choose among.
    titleView().setVisible(isGranted(PhotoLibrary::shared().authorizationStatus()));
}

void QFAssetPickerViewController::refreshAccess()
{
    const PhotoAccess access = PhotoLibrary::shared().authorizationStatus();
    isLimited = access == PhotoAccess::limited;
    // Where access is refused, neither the note on some photos nor the choice of more of them applies.
    const bool needsHeader = isGranted(access) && (isLimited || (m_album && m_album->assets.isEmpty()));
    // The two are equal just when something has to change: needed but hidden, or shown but not
    // needed. Otherwise the buttons are left alone, so a change in the library does not replace
    // Cancel during multiple choice.
    if (needsHeader == headerView()->isHidden())
        needsHeader ? showAccessHeader() : hideAccessHeader();
}

void QFAssetPickerViewController::fetchAlbums()
{
    m_manager->fetchAllAlbums(guarded(this, [this](const QList<Album>& albums) { applyAlbums(albums); }));
}

void QFAssetPickerViewController::selectAlbum(const Album& album)
{
    // Picking the current album again keeps its selection and scroll position.
    if (album == m_album)
        return;
    m_album = album;
    titleView().setText(album.name);
    // Choosing another album drops the selection, so photos from two albums are not confirmed
    // together.
    m_manager->removeAllSelectedAsset();
    m_toolBar->setEnable(false);
    grid().reload();
    scrollToLatest(false);
    if (album.assets.isEmpty()) {
        showNoPhotos();
        // Choosing more photos, or another album, needs some access to begin with.
        if (isGranted(PhotoLibrary::shared().authorizationStatus()))
            showAccessHeader();
        else
            titleView().hide();
    }
    // Runs after `m_album` has changed, because the number of photos decides whether Select is
    // shown.
    showRightItems();
    showMoreEditTip();
}

void QFAssetPickerViewController::applyAlbums(const QList<Album>& albums)
{
    m_albums = albums;
    m_albums.removeIf([](const Album& album) { return album.assets.isEmpty(); });
    // The list may be open while the albums arrive, and is then updated in place.
    if (m_albumsPicker)
        m_albumsPicker->setAlbums(m_albums, m_album);
}

void QFAssetPickerViewController::titleViewTapped()
{
    if (m_popupView)
        m_popupView->dismiss();
    // The top of the contents area, in window coordinates, is where the navigation bar ends.
    const int barBottom = mapTo(window(), contentsRect().topLeft()).y();
    auto list = std::make_unique<AlbumPickerViewController>(*m_manager, barBottom);
    list->setAlbums(m_albums, m_album);
    connect(list.get(), &AlbumPickerViewController::didSelectAlbum, this, &QFAssetPickerViewController::selectAlbum);
    // Clearing the pointer keeps applyAlbums from updating a list that is on its way out.
    connect(list.get(), &AlbumPickerViewController::willDisappear, this, [this] {
        titleView().setActive(false);
        m_albumsPicker = nullptr;
    });
    // Comes last because `list` is empty once moved; the connections above still need it.
    m_albumsPicker = present(std::move(list));
}

void QFAssetPickerViewController::photoLibraryDidChange()
{
    // Also with full access: a photo saved meanwhile belongs in the grid, and access may have changed in the settings.
    refreshAccess();
    if (!m_album)
        return;
    m_manager->fetchAlbum(*m_album, guarded(this, [this](const Album& album) {
        // Choosing an album drops what was fetched for the one before.
        if (m_album == album)
            reloadCurrentAlbum(album);
    }));
    fetchAlbums();
}

void QFAssetPickerViewController::reloadCurrentAlbum(const Album& album)
{
    // The copy is needed because the manager is emptied before the loop. Photos are added back in
    // the order they were chosen, as the new album holds them; one that has been deleted drops
    // out. From A, B, C with B gone, A and C remain.
    const QList<Asset> selection = m_manager->selectedAssets();
    m_manager->removeAllSelectedAsset();
    for (const Asset& asset : selection) {
        if (const qsizetype index = album.assets.indexOf(asset); index >= 0)
            m_manager->addSelectedAsset(album.assets[index]);
    }
    m_album = album;
    grid().reload();
    // Needed after the reload: the tool bar has to be disabled when the whole selection has
    // disappeared.
    refreshSelection();
    scrollToLatest(true);
    album.assets.isEmpty() ? showNoPhotos() : hideEmptyView();
    // Reads the emptiness of `m_album`, so it must follow the assignment above.
    refreshAccess();
    showRightItems();
    showMoreEditTip();
}

void QFAssetPickerViewController::scrollToLatest(bool animated)
{
    // With the newest first, the latest photos are at offset 0; otherwise they are at the very
    // end.
    grid().setOffset(m_manager->options().orderByDate == Sort::newestLast ? grid().maximumOffset() : 0, animated);
}

void QFAssetPickerViewController::containerSizeDidChange()
{
    const QList<int> items = grid().visibleItems();
    if (items.isEmpty())
        return;
    grid().reload();
    // Returns to the photo that was in the middle, once the reload has had time to settle. With
    // items 12 to 20 visible that is item 16. It is noted now, since the visible items change with
    // the new size.
    after(200ms, this, [this, item = items[items.size() / 2]] { grid().scrollToItem(item, ScrollPosition::center); });
}

void QFAssetPickerViewController::didSyncAsset(const QVariant& identifier)
{
    // Applies where a single tap picks the one photo allowed and something is selected; an
    // identifier that is not a string is ignored.
    const PickerSettings& options = m_manager->options();
    if (identifier.typeId() != QMetaType::QString || options.selectLimit != 1 || !options.selectsOnSingleTap ||
        m_manager->selectedAssets().isEmpty())
        return;
    if (const int item = m_manager->selectedAssets().first().index; cellAt(item))
        selectButtonTapped(item);
}

AssetCell* QFAssetPickerViewController::cellAt(int item) const
{
    // The grid's one section makes its cells as AssetCell, so the cast holds. Null stays null.
    return static_cast<AssetCell*>(grid().cellAt(item));
}

void QFAssetPickerViewController::fillCell(AssetCell& cell, int item)
{
    cell.setContent(assetAt(item), *m_manager);
    cell.selectButton()->setVisible(isMultipleChoice() && !assetAt(item).isCamera);
    // Set at each filling, so a reused cell reports its new item and not the one it showed before.
    cell.onSelectButton = [this, item] { selectButtonTapped(item); };
}

// Toggles the photo and answers whether the selection changed, so true can also mean removed. The
// camera, a full selection and an unreadable photo answer false.
bool QFAssetPickerViewController::selectButtonTapped(int item)
{
    const Asset& asset = assetAt(item);
    if (asset.isCamera)
        return false;
    // Comes before the limit, so that a photo can still be taken out when the selection is full.
    if (m_manager->isSelected(asset)) {
        m_manager->removeSelectedAsset(asset);
    } else if (m_manager->isUpToLimit()) {
        const QString limit = ' ' + QString::number(m_manager->options().selectLimit);
        Toast::showText(QFLang("key_restrictionTips").replace("[#Number#]", limit), this, 1500ms);
        if (type != Type::consultAddPicture)
            QFEraserBehaviorLog::log(Event::appear_limit_of_photos);
        return false;
    } else if (refuseUnreadable(asset.phAsset)) {
        return false;
    } else {
        m_manager->addSelectedAsset(asset);
    }
    refreshSelection(item);
    QFEraserBehaviorLog::log(Event::touch_album_selected);
    return true;
}

void QFAssetPickerViewController::didSelectItem(int item)
{
    if (isMultipleChoice()) {
        selectButtonTapped(item);
        return;
    }
    // An earlier confirmation has left its selection behind.
    m_manager->removeAllSelectedAsset();
    // With the selection just emptied, true here means that the photo was added. A refused photo
    // leaves the picker open.
    if (selectButtonTapped(item))
        doneButtonTapped();
}

void QFAssetPickerViewController::refreshSelection(std::optional<int> animatedItem)
{
    m_toolBar->setEnable(!m_manager->selectedAssets().isEmpty());
    for (const int item : grid().visibleItems()) {
        // An empty `animatedItem` equals no item, so a call without one updates the cells without
        // animation.
        cellAt(item)->updateState(assetAt(item), *m_manager, item == animatedItem);
        // Switching between single and multiple choice does not reload the grid, so the buttons of
        // visible cells are updated here.
        cellAt(item)->selectButton()->setVisible(isMultipleChoice() && !assetAt(item).isCamera);
    }
}

bool QFAssetPickerViewController::isMultipleChoice() const
{
    // `isHidden` rather than `isVisible`, since viewDidLoad may already ask for this before the
    // screen is on show.
    return !m_toolBar->isHidden();
}

void QFAssetPickerViewController::actionForMoreEdit()
{
    if (m_popupView)
        m_popupView->dismiss();
    if (type != Type::consultAddPicture)
        setRightItems({m_cancelEditButton});
    m_toolBar->show();
    setBottomReserve(PickerToolBar::kHeight);
    refreshSelection();

    // Three types log an event of their own beside the general one below.
    if (type == Type::people)
        QFEraserBehaviorLog::log(Event::want_batch_portraits);
    else if (type == Type::object)
        QFEraserBehaviorLog::log(Event::want_batch_items);
    else if (type == Type::stamp)
        QFEraserBehaviorLog::log(Event::want_batch_graphics);
    QFEraserBehaviorLog::log(Event::click_album_batch);
}

void QFAssetPickerViewController::actionForCancel()
{
    if (isLimited)
        setRightItems({m_moreEditButton, m_morePhotosBarButton});
    else
        setRightItems({m_moreEditButton});
    // The bar must be hidden before refreshSelection, which reads the mode from it to hide the
    // select buttons.
    m_toolBar->hide();
    setBottomReserve(0);
    m_manager->removeAllSelectedAsset();
    refreshSelection();
}

void QFAssetPickerViewController::settingMorePhotos()
{
    // Limited access came with system version 14; on earlier ones the button does nothing.
    if (DeviceProfile::isSystemAtLeast(14))
        PhotoLibrary::shared().presentLimitedLibraryPicker(*this);
}

void QFAssetPickerViewController::doneButtonTapped()
{
    // The listener gets the photos first, because the hand-off may empty the selection and
    // dismissing may end the screen.
    notify(didFinishPicking, m_manager->selectedAssets());
    if (type == Type::consultAddPicture)
        return dismiss();
    handOffSelection(*this, type, m_manager);
    // The retouch types have emptied the selection, so the cells and the bar are brought up to
    // date. Otherwise it stays for when the user comes back.
    if (m_manager->selectedAssets().isEmpty())
        refreshSelection();
}
