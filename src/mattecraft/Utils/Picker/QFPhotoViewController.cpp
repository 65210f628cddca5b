/*
 * Shows an album's still photos in a grid and sends the tapped one on to the step it was picked
 * for. The album comes from the opener or, failing that, from an access request, and reloadPhotos
 * turns it into the list that the grid reads. Library changes run the same request again and
 * refresh album, header and button. A tap stores the photo in the shared QFEraserManager first,
 * because the screens that follow take it from there, and then one route is followed.
 */
#include "mattecraft/Utils/Picker/QFPhotoViewController.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/NotificationCenter.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Picker/QFAlbumTableViewController.h"
#include "mattecraft/Utils/Picker/QFPhotoCollectionViewCell.h"
#include "mattecraft/Utils/Routes/PhotoDestinations.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

using QFEraserBehaviorLog::Event;
using Type = ShowPhotoToCutType;

namespace {

/// None for a type that leaves the cut-out kind as it is.
std::optional<int> cutOutKindOf(const Type& type)
{
    // For example, `people` gives 0 and `object` gives 1, while `clear` gives none, so
    // didSelectPhoto keeps the kind that the eraser already has.
    switch (type.kind) {
    case Type::mosaic:
    case Type::clear:
        return std::nullopt;
    case Type::object:
    case Type::mutilObject:
        return 1;
    case Type::stamp:
        return 2;
    default:
        return 0;
    }
}

} // namespace

QFPhotoViewController::QFPhotoViewController(ManualChooseBlock manualChooseBlock)
    : m_manualChooseBlock(std::move(manualChooseBlock))
{
}

void QFPhotoViewController::viewDidLoad()
{
    emptyView().setTextLooks(systemFont(18, QFont::Medium), QColor(0x7C7C7C), QColor(0x9D9D9D));
    showEmptyViewWithLoading();
    showAlbumName();
    // Connected before the early return below, so a grid that was given its album follows library
    // changes too.
    connect(&PhotoLibrary::shared(), &PhotoLibrary::changed, this, [this] { photoLibraryDidChange(); });

    if (!albumModel)
        albumModel = qfAlbumModel;
    // With an album at hand no access request is made here, and isLimited keeps the value it
    // already has.
    if (albumModel)
        return setupViews();
    QFPhotoLibraryManager::shared().requestAuthorization(guarded(this, [this](const QFAlbumList& albums, bool limited) {
        // An empty list gives a null album, which reloadPhotos answers with the note that there
        // are no photos.
        albumModel = albums.value(0);
        isLimited = limited;
        showAlbumName();
        setupViews();
    }));
}

void QFPhotoViewController::showAlbumName()
{
    setTitle(albumModel && albumModel->albumName ? *albumModel->albumName : QFLang("key_photo_recently"));
}

// Header and button both depend on isLimited, so callers set it before they call this.
void QFPhotoViewController::showAccess()
{
    isLimited ? showHeaderView() : hideHeaderView();
    if (hidesRightBtn || !isGranted(PhotoLibrary::shared().authorizationStatus()))
        return navigationBar().setRightItems({});
    navigationBar().setRightItems({makeBarButton(
        "gridRight", isLimited ? QFLang("key_morePhotos") : QFLang("key_photo_album"), [this] { rightItemAction(); })});
}

// Adds the grid's section, so it must run only once; viewDidLoad reaches it by one of two paths.
// Later changes go through reloadPhotos.
void QFPhotoViewController::setupViews()
{
    showAccess();

    // The items share what five spacings leave of the width, so the gaps come out half a point wider.
    constexpr double gap = ((kQFPhotoGridColumns + 2) * kQFPhotoGridSpacing - 2 * kQFPhotoGridInset) / 2.0;
    // With 3 columns, spacing 11 and inset 16, the gap is (5 * 11 - 2 * 16) / 2 = 11.5. The
    // callbacks read m_photoModeArray when they are called, so each change to that list must be
    // followed by a grid reload.
    grid().addSection(
        {.count = [this] { return m_photoModeArray.size(); },
         .layout = {.columns = kQFPhotoGridColumns, .spacing = gap, .margins = QMargins() + kQFPhotoGridInset},
         .cells = cellsOf<QFPhotoCollectionViewCell>(
             [this](QFPhotoCollectionViewCell& cell, int item) { cell.showPhotoModel(*m_photoModeArray[item]); }),
         .onSelect = [this](int item) { didSelectPhoto(item); }});
    reloadPhotos();
}

void QFPhotoViewController::reloadPhotos()
{
    m_photoModeArray = albumModel ? QFPhotoLibraryManager::loadMedia(*albumModel).photos : QFMediaList();
    m_photoModeArray.removeIf([](const auto& model) { return model->photoType == QFMediaModelType::photoGif; });
    grid().reload();
    // The note depends on whether there is an album, not on whether its list has photos.
    albumModel ? hideEmptyView() : showNoPhotos();
}

void QFPhotoViewController::rightItemAction()
{
    if (isLimited) {
        if (DeviceProfile::isSystemAtLeast(14))
            PhotoLibrary::shared().presentLimitedLibraryPicker(*this);
    } else if (NavigationController* stack = navigationController()) {
        auto list = std::make_unique<QFAlbumTableViewController>();
        // The list takes over the purpose, the block and the layer flag, so that a photo chosen by
        // way of it can be handled as one chosen here.
        list->type = type;
        list->manualChooseBlock = m_manualChooseBlock;
        list->isNewEraser = isNewEraser;
        stack->push(std::move(list));
    }
}

void QFPhotoViewController::photoLibraryDidChange()
{
    // Access refused while the grid is open takes its photos away; the album is looked for again once it is granted.
    if (!isGranted(PhotoLibrary::shared().authorizationStatus())) {
        // Cleared before showAccess, which would otherwise show the header for limited access.
        // albumModel stays, so the same album can be found by its identifier when access returns.
        isLimited = false;
        showAccess();
        m_photoModeArray.clear();
        grid().reload();
        return showNoPhotos();
    }
    QFPhotoLibraryManager::shared().requestAuthorization(guarded(this, [this](const QFAlbumList& albums, bool limited) {
        // Access granted in full, or again, while the grid is open changes the note and the button beside it.
        isLimited = limited;
        showAccess();
        // The request delivers a new list, so the shown album is looked up by identifier rather
        // than by pointer. If it is gone, or none was shown, the first album takes its place and
        // the title changes with it.
        const auto same = std::ranges::find_if(
            albums, [this](const auto& album) { return albumModel && album->identifier == albumModel->identifier; });
        albumModel = same != albums.end() ? *same : albums.value(0);
        if (same == albums.end())
            showAlbumName();
        reloadPhotos();
    }));
}

void QFPhotoViewController::didSelectPhoto(int item)
{
    const std::shared_ptr<QFMediaModel> photo = m_photoModeArray[item];
    // Checked before the shared eraser is touched, so a refused photo leaves the earlier choice in
    // place and the grid open.
    if (refuseUnreadable(*photo->asset))
        return;
    QFEraserManager& eraser = QFEraserManager::shared();
    // Set ahead of every route below, since the block, the editor that gets the notification and
    // the pushed screens work from this shared object.
    eraser.photoModel = photo;
    eraser.type = cutOutKindOf(type).value_or(eraser.type);

    // Comes before the block, so an ID photo goes to its maker even when a block was given.
    if (type == Type::idCard)
        return openIDPhotoMaker(*photo->asset);
    if (m_manualChooseBlock) {
        m_manualChooseBlock(eraser);
        popToLowestEditor();
        return QFEraserBehaviorLog::log(Event::click_portrait_number);
    }
    if (isNewEraser) {
        // Posted while this grid is still on the stack; only then does the grid go back to the
        // screen that opened it.
        NotificationCenter::shared().post(kAddNewEraserNotification);
        popToOpener();
    } else {
        pushDestination(*this, PhotoDestinations::shared().editor, QFEreaserPageEditOption());
    }
    QFEraserBehaviorLog::log(type == Type::object  ? Event::click_others_number
                             : type == Type::stamp ? Event::click_stamp_number
                                                   : Event::click_portrait_number);
}

// A standard with a size counts as an ID photo, one without as a colour change. The latter logs
// the photo's own resolution: 3024 by 4032 pixels becomes "3024*4032".
void QFPhotoViewController::openIDPhotoMaker(const PhotoAsset& asset)
{
    if (type.standard.hasSize()) {
        QFEraserBehaviorLog::log(Event::uploadPicture_IDphoto);
    } else {
        const QSize size = asset.pixelSize();
        QFEraserBehaviorLog::log(Event::uploadPicture_changecolor,
                                 {{"_resolution_", QString("%1*%2").arg(size.width()).arg(size.height())}});
    }
    pushDestination(*this, PhotoDestinations::shared().idPhotoMaker, type.standard);
}

// Takes the first match from the bottom of the stack. CutoutEditor is no Screen, so only a
// dynamic_cast can find it. Without a stack or an editor the grid stays where it is.
void QFPhotoViewController::popToLowestEditor()
{
    NavigationController* const stack = navigationController();
    for (Screen* screen : stack ? stack->screens() : QList<Screen*>()) {
        if (dynamic_cast<CutoutEditor*>(screen))
            return stack->popTo(screen, Animated::no);
    }
}

void QFPhotoViewController::popToOpener()
{
    // An album list and another grid may lie in between.
    NavigationController* const stack = navigationController();
    const QList<Screen*> screens = stack ? stack->screens() : QList<Screen*>();
    // Searched from the top down: with editor, grid, album list, grid on the stack, it passes
    // three screens and stops at the editor. Without a stack the list is empty, so the check below
    // also keeps the null pointer from being used.
    const auto opener = std::find_if(screens.rbegin(), screens.rend(), [](Screen* screen) {
        return !qobject_cast<QFPhotoViewController*>(screen) && !qobject_cast<QFAlbumTableViewController*>(screen);
    });
    if (opener != screens.rend())
        stack->popTo(*opener);
}
