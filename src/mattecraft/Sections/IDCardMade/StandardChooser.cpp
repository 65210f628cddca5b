/*
 * Turns lists of size standards into tables and takes the user from a chosen standard to the photo
 * grid. A tap goes through didSelect, which logs it, to openPhotoGrid, which pushes the grid once
 * photo access is settled. The grid gets the album held in userAlbum at that moment, and a change
 * in the photo library empties and reloads that album.
 */
#include "mattecraft/Sections/IDCardMade/StandardChooser.h"

#include "Platform/UI/Lists.h"
#include "mattecraft/Sections/IDCardMade/StandardViews.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"
#include "mattecraft/Utils/Picker/QFPhotoViewController.h"

StandardChooser::StandardChooser()
{
    // The album is a snapshot, and a photo that the maker has just saved belongs in the next grid.
    connect(&PhotoLibrary::shared(), &PhotoLibrary::changed, this, &StandardChooser::photoLibraryDidChange);
}

ListView* StandardChooser::makeTable(const QString& name, const IDPhotoStandards& standards, QWidget* header,
                                     QWidget* footer)
{
    auto* table = named(new ListView(this), name);
    // The callbacks hold a reference to the list, not a copy, so they read whatever it contains
    // when they are called.
    table->addSection({.count = [&standards] { return standards.size(); },
                       .layout = {.length = QFIDPhotoCell::kHeight},
                       .cells = cellsOf<QFIDPhotoCell>(
                           [&standards](QFIDPhotoCell& cell, int row) { cell.configure(standards[row]); }),
                       .onSelect = [this, &standards](int row) { didSelect(standards[row]); },
                       .header = header,
                       .footer = footer});
    return table;
}

void StandardChooser::didSelect(const QFIDPhotoModel& standard)
{
    QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::click_photoSize);
    openPhotoGrid(standard);
}

void StandardChooser::openPhotoGrid(const QFIDPhotoModel& standard)
{
    // The standard is captured by value, because the answer may come after the caller's reference
    // has ended.
    checkPhotoAuthorization(*this, [=, this](bool isLimited) {
        auto grid = std::make_unique<QFPhotoViewController>();
        grid->qfAlbumModel = userAlbum;
        grid->type = standard;
        grid->isLimited = isLimited;
        if (NavigationController* stack = navigationController())
            stack->push(std::move(grid));
    });
}

void StandardChooser::photoLibraryDidChange()
{
    // Dropped before the reload, so that a grid opened in the meantime gets no album instead of an
    // outdated one.
    userAlbum.reset();
    // Without access, the grid asks when it opens, and not before.
    if (!isGranted(PhotoLibrary::shared().authorizationStatus()))
        return;
    QFPhotoLibraryManager::shared().requestAuthorization(
        guarded(this, [this](const QFAlbumList& albums, bool) { userAlbum = albums.value(0); }));
}
