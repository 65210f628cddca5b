#include "mattecraft/Sections/Main/Eraser/Controller/CutoutPlacement.h"

#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Templates.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

using Layer = QFPhotoEditContentView;

void CutoutPlacement::placeCutoutLayer(const Cutout& cutout, CutoutPurpose purpose)
{
    Layer* layer = purpose == CutoutPurpose::newLayer ? addLayer(cutout) : replacePicture(cutout, purpose);
    if (!layer)
        return;
    const QImage photo = purpose == CutoutPurpose::recut ? layer->source.originalImage : m_state.originalImage;
    layer->source = cutout.source;
    layer->source.originalImage = photo;

    if (purpose != CutoutPurpose::replacement)
        m_views.containerView->bringToFront(layer);
    if (purpose != CutoutPurpose::replacement || !m_state.isTemplateOpening()) {
        m_views.manual_changeBackgroundView->setWhiteningHidden(cutout.source.cutout_type !=
                                                                int(QFEraserManager::CutOutType::PerSon));
        m_views.containerView->select(nullptr);
        QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::removeSuccess);
    }
    if (m_state.isTemplateOpening())
        arrangeInTemplate(cutout);
}

Layer* CutoutPlacement::addLayer(const Cutout& cutout)
{
    QRectF rect =
        EditorGeometry::shownRect(cutout.cropRect, cutout.photoSize, m_views.fitRect(cutout.photoSize).size());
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
    layer->setImage(cutout.image);
    if (m_state.isTemplateOpening()) {
        // For a layer that the template has no slot for.
        const double shrink = layer->frame().width() * layer->scale() / cutout.photoSize.width();
        layer->resetScaleAndRotation();
        layer->setPictureSize(QSizeF(cutout.cropRect.size()) * shrink);
    }
    return layer;
}

std::optional<QRectF> CutoutPlacement::prepareColorSquare(const Cutout& cutout)
{
    QFEreaserPageEditOption& option = m_state.pageEditOption;
    if (!option.defaultContainerColor || !option.defaultContainerWidth || !option.defaultContainerHeight)
        return std::nullopt;
    CompositionView& view = *m_views.containerView;
    if (!std::exchange(option.showed, true)) {
        view.setBackground({QSize(int(*option.defaultContainerWidth), int(*option.defaultContainerHeight)),
                            *option.defaultContainerColor});
        view.setFrame(EditorGeometry::colorSquare(m_views.stage()));
    }
    return contentRect(cutout.cropRect.size(), {{}, view.frame().size()}, ContentMode::aspectFit);
}

void CutoutPlacement::arrangeInTemplate(const Cutout& cutout)
{
    m_state.isNewEraser = false;
    const auto& material = m_state.pageEditOption.materialModel;
    if (material && m_templates.applyIfUnpacked(*material))
        return;
    const CompositionView& view = *m_views.containerView;
    for (Layer* layer : view.photoContainer()) {
        layer->resetScaleAndRotation();
        layer->setPictureSize(EditorGeometry::shownRect(cutout.cropRect, cutout.photoSize, view.frame().size()).size());
    }
}
