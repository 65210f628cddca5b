#pragma once

#include "mattecraft/Sections/Main/Eraser/Controller/EditorState.h"
#include "mattecraft/Sections/Main/Eraser/Controller/EditorViews.h"

class Templates;

/// A result of the service, cropped to its subject.
struct Cutout {
    QImage image;
    /// Where it lay in the photo.
    QRect cropRect;
    QSize photoSize;
    /// Without the photo itself.
    LayerSource source;
};

enum class CutoutPurpose {
    newLayer,
    /// Another photo for the selected layer.
    replacement,
    /// Another cut of the first layer's photo.
    recut,
};

/// Puts a cut-out into the composition, which the first one also sets up.
class CutoutPlacement {
public:
    CutoutPlacement(EditorViews& views, EditorState& state, Templates& templates)
        : m_views(views), m_state(state), m_templates(templates)
    {
    }

    void placeCutoutLayer(const Cutout& cutout, CutoutPurpose purpose);

private:
    QFPhotoEditContentView* addLayer(const Cutout& cutout);
    QFPhotoEditContentView* replacePicture(const Cutout& cutout, CutoutPurpose purpose);
    /// Returns the rectangle of the cut-out on the square, if the editor opens with one.
    std::optional<QRectF> prepareColorSquare(const Cutout& cutout);
    void arrangeInTemplate(QFPhotoEditContentView& layer, CutoutPurpose purpose);

    EditorViews& m_views;
    EditorState& m_state;
    Templates& m_templates;
};
