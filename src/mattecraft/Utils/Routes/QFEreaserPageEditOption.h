#pragma once

#include "mattecraft/Sections/Main/Template/Model/TemplateCatalog.h"

#include <QColor>

/// How the cut-out editor opens. The defaults are for a plain cut-out.
struct QFEreaserPageEditOption {
    /// The editor is opened from a template.
    bool showChangePeopleAvatarTips = false;
    std::optional<QFMaterialModel> materialModel;
    /// A fixed output size, in pixels.
    std::optional<double> defaultContainerWidth;
    std::optional<double> defaultContainerHeight;
    /// A plain colour to start on.
    std::optional<QColor> defaultContainerColor;
    /// Set by the editor once it has filled the composition with that colour.
    bool showed = false;
};
