#pragma once

#include "Platform/Photos/QFPictureKit/PickerManager.h"
#include "mattecraft/Utils/Picker/PhotoGridScreen.h"

class AlbumPickerViewController;
class AssetCell;
class PickerToolBar;
class QFLeftTitleTipsView;

/// The app's picker: one album as a grid, where a tap picks one photo, or ticks it in multiple-choice mode.
/// It never asks for access; open it through OpenPicker.h.
class QFAssetPickerViewController : public PhotoGridScreen {
    Q_OBJECT
public:
    explicit QFAssetPickerViewController(std::shared_ptr<PickerManager> manager);

    const PickerManager& manager() const { return *m_manager; }

    /// Gets the confirmed photos, in the order of their selection.
    std::function<void(const QList<Asset>&)> didFinishPicking;

protected:
    void viewDidLoad() override;
    void viewDidLayout() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

private:
    void setupNavigationItems();
    void setupPickerViews();
    int columnCount() const;
    /// The bar's right items, but Select while there is no photo to select.
    void setRightItems(const QList<QWidget*>& items);
    void showRightItems();
    void showAccessHeader();
    void hideAccessHeader();
    /// Shows or hides the note as the access that the user has granted since, and the album, call for it.
    void refreshAccess();
    void showMoreEditTip();

    void fetchAlbums();
    void selectAlbum(const Album& album);
    void applyAlbums(const QList<Album>& albums);
    void titleViewTapped();
    void photoLibraryDidChange();
    void reloadCurrentAlbum(const Album& album);
    void scrollToLatest(bool animated);
    void containerSizeDidChange();
    void didSyncAsset(const QVariant& identifier);

    int itemCount() const { return m_album ? int(m_album->assets.size()) : 0; }
    const Asset& assetAt(int item) const { return m_album->assets[itemCount() - 1 - item]; }
    AssetCell* cellAt(int item) const;
    void fillCell(AssetCell& cell, int item);
    /// False when the selection stays as it was.
    bool selectButtonTapped(int item);
    void didSelectItem(int item);
    void refreshSelection(std::optional<int> animatedItem = {});

    bool isMultipleChoice() const;
    void actionForMoreEdit();
    void actionForCancel();
    void settingMorePhotos();
    void doneButtonTapped();

    const std::shared_ptr<PickerManager> m_manager;
    std::optional<Album> m_album;
    /// Those that hold something.
    QList<Album> m_albums;
    QPointer<AlbumPickerViewController> m_albumsPicker;
    /// Whether the bar has the multiple-choice item, which the one-time tip points at. Clarity and mark removal take
    /// one photo, and attachments are ticked from the start, so they have none, with limited access too.
    bool m_offersMultipleChoice = false;
    bool m_hasAppeared = false;
    QList<QWidget*> m_rightItems;
    QFLeftTitleTipsView* m_popupView = nullptr;
    PickerToolBar* m_toolBar;
    Button* m_moreEditButton;
    Button* m_morePhotosBarButton;
    Button* m_cancelEditButton;
};
