#pragma once

#include "Platform/Photos/QFPictureKit/PickerManager.h"
#include "Platform/UI/Screen.h"
#include "mattecraft/Utils/Routes/ShowPhotoToCutType.h"

/// Goes on at once when the app may see photos, or as soon as the user allows it, unless `screen` is gone by then.
/// Where access was refused earlier, an alert offers the settings instead.
void checkPhotoAuthorization(Screen& screen, std::function<void(bool isLimited)> completion);

/// Pushes the app's picker, for a screen that has checked access.
void pushAssetPicker(Screen& screen, const ShowPhotoToCutType& type, bool isLimited);

/// Checks access, then pushes the picker.
void openAssetPicker(Screen& screen, const ShowPhotoToCutType& type);

enum class WhenRefused {
    /// An alert offers the settings, and no sheet opens.
    offerSettings,
    /// The sheet opens all the same, and says that it may not see the photos.
    openPicker,
};

/// Checks access, then presents a sheet on which the user picks up to `limit` photos to attach to a message.
void openAttachmentPicker(Screen& screen, int limit, std::function<void(const QList<Asset>&)> didFinishPicking,
                          WhenRefused whenRefused = WhenRefused::offerSettings);
