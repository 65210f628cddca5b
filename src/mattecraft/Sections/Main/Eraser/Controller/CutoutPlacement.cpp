/*
 * Turns a finished cut-out into a layer of the composition, either a new one or a new picture for
 * a layer that is there. Control enters at placeCutoutLayer, which gets the layer, gives it its
 * source, sets its order, arranges it in a template and last has the tools refreshed. The shared
 * EditorState steers this: its opening options choose between template, colour square and plain
 * photo, and isNewEraser marks a layer that is added to an existing picture.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/CutoutPlacement.h"

#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Templates.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

using Layer = QFPhotoEditContentView;

void CutoutPlacement::placeCutoutLayer(const Cutout& cutout, CutoutPurpose purpose)
{
    Layer* layer = purpose == CutoutPurpose::newLayer ? addLayer(cutout) : replacePicture(cutout, purpose);
    // A null layer means that there was nothing to replace or recut, and the state and views stay
    // as they were.
    if (!layer)
        return;
    // Taken before the source is overwritten below. A recut keeps its layer's own photo, because
    // the photo loaded last may belong to another layer.
    const QImage photo = purpose == CutoutPurpose::recut ? layer->source.originalImage : m_state.originalImage;
    layer->source = cutout.source;
    layer->source.originalImage = photo;

    if (purpose != CutoutPurpose::replacement)
        m_views.containerView->bringToFront(layer);
    if (purpose != CutoutPurpose::replacement || !m_state.isTemplateOpening()) {
        m_views.containerView->select(nullptr);
        QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::removeSuccess);
    }
    // Has to follow bringToFront, since it lifts the template's foregrounds above the layer that
    // was just raised.
    if (m_state.isTemplateOpening())
        arrangeInTemplate(*layer, purpose);
    m_views.offerTools();
}

Layer* CutoutPlacement::addLayer(const Cutout& cutout)
{
    QRectF rect =
        EditorGeometry::shownRect(cutout.cropRect, cutout.photoSize, m_views.fitRect(cutout.photoSize).size());
    // An added layer leaves the background alone. Otherwise the cut-out brings its own, the colour
    // square or one of the photo's size.
    if (!m_state.isNewEraser) {
        if (const std::optional<QRectF> onSquare = prepareColorSquare(cutout))
            rect = *onSquare;
        else
            m_views.showBackground({.size = cutout.photoSize});
    }
    const auto type =
        m_state.isNewEraser ? QFPhotoEditContentViewType::copiedContent : QFPhotoEditContentViewType::baseContent;
    Layer* layer = m_views.containerView->addCutout(
        std::make_unique<Layer>(type, cutout.image, EditorGeometry::frameAround(rect)));
    if (m_state.isTemplateOpening())
        m_views.layerControls->showReplaceTip(layer);
    return layer;
}

Layer* CutoutPlacement::replacePicture(const Cutout& cutout, CutoutPurpose purpose)
{
    const CompositionView& view = *m_views.containerView;
    Layer* layer = purpose == CutoutPurpose::recut ? view.firstLayer() : view.targetLayer();
    if (!layer)
        return nullptr;
    // Fitted into the frame of the picture that it replaces, and centred there.
    layer->setImage(cutout.image);
    return layer;
}

std::optional<QRectF> CutoutPlacement::prepareColorSquare(const Cutout& cutout)
{
    QFEreaserPageEditOption& option = m_state.pageEditOption;
    if (!option.defaultContainerColor || !option.defaultContainerWidth || !option.defaultContainerHeight)
        return std::nullopt;
    CompositionView& view = *m_views.containerView;
    // The exchange lets the square be set up once. Later calls only measure against the frame as
    // it is now, so a background chosen since is kept.
    if (!std::exchange(option.showed, true)) {
        view.setBackground({QSize(int(*option.defaultContainerWidth), int(*option.defaultContainerHeight)),
                            *option.defaultContainerColor});
        view.setFrame(EditorGeometry::colorSquare(m_views.stage()));
    }
    // The bounds start at zero, so the result is in the composition's own coordinates. A crop of
    // 400x200 on a square of 300 is fitted to 300x150.
    return contentRect(cutout.cropRect.size(), {{}, view.frame().size()}, ContentMode::aspectFit);
}

void CutoutPlacement::arrangeInTemplate(Layer& layer, CutoutPurpose purpose)
{
    // Cleared only here, after addLayer has read it to choose the layer's type.
    m_state.isNewEraser = false;
    if (purpose == CutoutPurpose::replacement) {
        m_templates.fitIntoSlot(layer);
        return;
    }
    // An added cut-out goes under the template's foregrounds, and leaves the others where the user put them.
    CompositionView& view = *m_views.containerView;
    // Raised one by one in the container's order, so the last of them ends on top.
    for (Layer* foreground : view.foregroundPhotoContainer())
        view.bringToFront(foreground);
}
