#pragma once

#include "mattecraft/Sections/IDCardMade/IDPhotoStandards.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"
#include "mattecraft/Utils/Media/QFPhotoLibraryManager.h"

class ListView;

/// The base of the screens on which the user chooses a size standard and goes on to the photo grid.
class StandardChooser : public QFBaseViewController {
    Q_OBJECT
public:
    StandardChooser();

    /// The album that the grid opens with. It is loaded again whenever the library changes.
    std::shared_ptr<QFAlbumModel> userAlbum;

protected:
    /// A table with a row for each of `standards`, which must live as long as the screen.
    ListView* makeTable(const QString& name, const IDPhotoStandards& standards, QWidget* header = nullptr,
                        QWidget* footer = nullptr);

    /// What a tap on a standard's row or tag does.
    void didSelect(const QFIDPhotoModel& standard);
    /// Checks photo access first.
    void openPhotoGrid(const QFIDPhotoModel& standard);

private:
    void photoLibraryDidChange();
};
