#pragma once

#include "Platform/Photos/PhotoAsset.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Popup.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"
#include "mattecraft/Utils/Routes/ShowPhotoToCutType.h"

/// What the picker and the photo grid share: a grid named "photoGrid", under a note about limited access.
class PhotoGridScreen : public QFBaseViewController {
    Q_OBJECT
public:
    // The opener sets these before the screen is shown.
    ShowPhotoToCutType type;
    /// The user has granted access to selected photos only.
    bool isLimited = false;

protected:
    PhotoGridScreen();

    void viewDidLayout() override;

    ListView& grid() const { return *m_grid; }
    /// Keeps that much free below the last row, beside the safe area.
    void setBottomReserve(int height);
    Button* makeBarButton(const QString& objectName, const QString& title, Action onTap);
    /// The note is named "accessHeader", and a tap on it opens the settings.
    void showHeaderView();
    void hideHeaderView();
    /// While the popup shows, the note keeps its text beside it and reaches down past it, rather than being covered.
    void makeRoomInHeaderFor(Popup* popup);
    const QWidget* headerView() const { return m_headerView; }
    /// Where access is refused, it says so and leads to the settings.
    void showNoPhotos();
    /// Tells the user, and answers true, when the photo is known to be no picture.
    bool refuseUnreadable(const PhotoAsset& asset);

private:
    void layOutHeaderText(int rightInset);

    ListView* m_grid;
    Label* m_headerView;
    QPointer<Popup> m_headerGuest;
    int m_bottomReserve = 0;
};
