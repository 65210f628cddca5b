#pragma once

#include "Platform/Photos/QFPictureKit/PickerManager.h"
#include "Platform/UI/Navigation.h"
#include "mattecraft/Utils/Routes/QFEreaserPageEditOption.h"
#include "mattecraft/Utils/Routes/ShowPhotoToCutType.h"

/// Posted when `QFEraserManager::photoModel` holds a photo that the open editor is to add as a layer.
inline constexpr char kAddNewEraserNotification[] = "addNewEraser";

/// The cut-out editor also derives from this, so that a photo grid can find it in the navigation stack.
class CutoutEditor {
public:
    virtual ~CutoutEditor() = default;
};

/// Makes the screens that a picked photo goes on to. They open pickers themselves, so the pickers cannot include them:
/// the app fills this table at launch.
struct PhotoDestinations {
    template <typename... Arguments>
    using Factory = std::function<std::unique_ptr<Screen>(const Arguments&...)>;

    static PhotoDestinations& shared();

    /// These two take the photo from `QFEraserManager::photoModel`.
    Factory<QFEreaserPageEditOption> editor;
    Factory<QFIDPhotoModel> idPhotoMaker;
    /// The picker's manager, the photos in the order of their selection, and what they are for.
    Factory<std::shared_ptr<PickerManager>, QList<Asset>, ShowPhotoToCutType> batch;
    Factory<std::shared_ptr<QFMediaModel>> markRemoval;
    Factory<PhotoAsset> clarity;
};

/// Pushes a destination onto the stack of `from`, if it is in one: `pushDestination(*this, destinations.clarity,
/// asset)`.
template <typename Factory, typename... Arguments>
void pushDestination(const Screen& from, const Factory& factory, const Arguments&... arguments)
{
    if (NavigationController* stack = from.navigationController(); stack && factory)
        stack->push(factory(arguments...));
}
