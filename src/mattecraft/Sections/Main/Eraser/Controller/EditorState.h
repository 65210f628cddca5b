#pragma once

#include "mattecraft/Sections/Main/Eraser/Controller/Composition/Composition.h"
#include "mattecraft/Utils/Events/SelectBackgroundPhotoType.h"
#include "mattecraft/Utils/Routes/QFEreaserPageEditOption.h"

#include <QImage>

/// What the editor's flows and tools share beside the composition.
struct EditorState {
    static constexpr char kFreeSize[] = "key_customize";

    explicit EditorState(const QFEreaserPageEditOption& option) : pageEditOption(option)
    {
        if (isTemplateOpening()) {
            selectBackgroundPhotoType = SelectBackgroundPhotoType::design;
            bUsedBgForEraserImage = true;
        }
        if (isColorOpening()) {
            selectBackgroundPhotoType = SelectBackgroundPhotoType::color;
            selectedCutdentidier = "800*800";
        }
    }

    bool isTemplateOpening() const { return pageEditOption.showChangePeopleAvatarTips; }
    bool isColorOpening() const { return pageEditOption.defaultContainerColor.has_value(); }
    bool isWhiteOpening() const { return pageEditOption.defaultContainerColor == QColor(Qt::white); }

    QFEreaserPageEditOption pageEditOption;
    /// The photo that was loaded last: upright, and at most 2000 pixels a side.
    QImage originalImage;
    /// The user has asked to add a layer. Only a result in a template clears it.
    bool isNewEraser = false;
    /// Whether a save may be enlarged to the photo's resolution. A crop turns it off.
    bool needHighQulitySave = true;
    /// What was last saved to the album, to tell whether leaving loses anything.
    std::optional<Composition> savedComposition;

    // What the usage events tell of a saved picture.
    SelectBackgroundPhotoType selectBackgroundPhotoType = SelectBackgroundPhotoType::transparent;
    bool bUsedBgForEraserImage = false;
    QString selectedCutdentidier = kFreeSize;
};
