#pragma once

#include "mattecraft/Utils/Media/QFPhotoLibraryManager.h"
#include "mattecraft/Utils/Picker/PhotoGridScreen.h"

class QFEraserManager;

using ManualChooseBlock = std::function<void(QFEraserManager&)>;

/// The still photos of one album, newest first. A tapped photo becomes `QFEraserManager::photoModel` and goes to the
/// first of these that applies: the ID-photo maker, `manualChooseBlock`, the editor that asked for a layer, a new
/// editor.
class QFPhotoViewController : public PhotoGridScreen {
    Q_OBJECT
public:
    /// After the block, the grid goes back to the lowest `CutoutEditor` in its stack.
    explicit QFPhotoViewController(ManualChooseBlock manualChooseBlock = {});

    /// The album shown; its name becomes the title.
    std::shared_ptr<QFAlbumModel> albumModel;
    /// Stands in when that is unset. With neither, the grid asks for access and shows the whole library.
    std::shared_ptr<QFAlbumModel> qfAlbumModel;
    /// The photo is to be a new layer of the editor below.
    bool isNewEraser = false;
    /// Leaves out the button "gridRight", which opens the album list or, with limited access, the choice of photos.
    bool hidesRightBtn = false;

protected:
    void viewDidLoad() override;

private:
    void showAlbumName();
    void showAccess();
    void setupViews();
    void reloadPhotos();
    void rightItemAction();
    void photoLibraryDidChange();
    void didSelectPhoto(int item);
    void openIDPhotoMaker(const PhotoAsset& asset);
    void popToLowestEditor();
    void popToOpener();

    const ManualChooseBlock m_manualChooseBlock;
    QFMediaList m_photoModeArray;
};
