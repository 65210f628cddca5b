/*
 * Routes a confirmed selection by type and size: the two retouch types go to their own screens,
 * one photo of another type to the editor, and several to the batch screen. Photos reach these
 * screens in different ways: as an argument, inside the type's model, through the shared
 * QFEraserManager, or as the manager together with the list.
 */
#include "mattecraft/Utils/Picker/PickerHandOff.h"

#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

using QFEraserBehaviorLog::Event;
using Type = ShowPhotoToCutType;

namespace {

constexpr double kWhiteBackgroundSide = 800;

void openEditor(const Screen& picker, const Type& type, const PhotoAsset& asset)
{
    const auto photo = std::make_shared<QFMediaModel>();
    photo->asset = asset;
    photo->subMediaType = QFMediaModelSubType::photo;
    // The option pushed below does not carry the photo, so the shared manager must hold it before
    // the editor opens.
    QFEraserManager::shared().photoModel = photo;

    // Types other than the two below go on with the option's defaults and log no upload event
    // here.
    QFEreaserPageEditOption option;
    if (type == Type::whiteBackground) {
        QFEraserBehaviorLog::log(Event::upload_photos_one_click_white_bg);
        option.defaultContainerWidth = option.defaultContainerHeight = kWhiteBackgroundSide;
        option.defaultContainerColor = Qt::white;
    } else if (type == Type::removeBackground) {
        QFEraserBehaviorLog::log(Event::upload_photos_one_click_cutout);
    }
    pushDestination(picker, PhotoDestinations::shared().editor, option);
}

} // namespace

void handOffSelection(const Screen& picker, const Type& type, const std::shared_ptr<PickerManager>& manager)
{
    // Both events are logged even when the selection turns out to be empty.
    QFEraserBehaviorLog::log(Event::click_portrait_number);
    QFEraserBehaviorLog::log(Event::click_album_ok_all);
    // This is a copy, and `last` refers into it, so emptying the manager further down leaves the
    // photo valid.
    const QList<Asset> selection = manager->selectedAssets();
    if (selection.isEmpty())
        return;

    const PhotoDestinations& destinations = PhotoDestinations::shared();
    const PhotoAsset& last = selection.last().phAsset;
    if (type == Type::clear) {
        QFEraserBehaviorLog::log(Event::upload_photos_clear_portrait);
        pushDestination(picker, destinations.clarity, last);
        manager->removeAllSelectedAsset();
    } else if (type == Type::mosaic) {
        // A mosaic type must come with a model, which is written through here before the
        // destination receives it.
        type.model->asset = last;
        manager->removeAllSelectedAsset();
        pushDestination(picker, destinations.markRemoval, type.model);
        QFEraserBehaviorLog::log(Event::upload_Picture_retouch);
    } else if (selection.size() == 1) {
        openEditor(picker, type, last);
    } else {
        QFEraserBehaviorLog::log(Event::click_album_ok);
        // Types other than white background share one batch type: two photos picked for `people`
        // go on as `mutilremoveBackground`.
        const Type batchType = type == Type::whiteBackground ? Type::mutilWhiteBackground : Type::mutilremoveBackground;
        pushDestination(picker, destinations.batch, manager, selection, batchType);
    }
}
