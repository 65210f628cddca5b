#pragma once

#include "mattecraft/Utils/Picker/QFPhotoViewController.h"

/// The albums of `QFPhotoLibraryManager`, as rows named "albumTable_0", "albumTable_1", … A row opens a photo grid.
class QFAlbumTableViewController : public QFBaseViewController {
    Q_OBJECT
public:
    // What the photo is picked for, handed from one grid to the next.
    ShowPhotoToCutType type;
    ManualChooseBlock manualChooseBlock;
    bool isNewEraser = false;

protected:
    void viewDidLoad() override;

private:
    void openAlbum(int row);
};
