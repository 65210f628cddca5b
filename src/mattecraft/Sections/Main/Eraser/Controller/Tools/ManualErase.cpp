/*
 * Replaces a layer's cutout with one painted by hand. Opening prepares the photo and its mask
 * while the user waits, then hands them to the painter. Confirming keeps the strokes on the layer
 * for the next edit, renders the painting into a new cropped picture, and moves the layer so that
 * the subject doesn't shift on the screen. The layer is held by a guarded pointer and checked
 * again after each wait, since it may be gone by then. Each way out of the open panel goes through
 * close().
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/ManualErase.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "QFRenderLib/QFCutImageAlpha.h"
#include "QFRenderLib/QFPhotoRenderTools.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/EditorGeometry.h"
#include "mattecraft/Utils/CustomUI/GestureGuide.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

using QFEraserBehaviorLog::Event;

struct ManualErase::Refined {
    QImage image;
    QByteArray png;
    /// Where it lies in the photo, in its pixels.
    QRect subject;
};

ManualErase::ManualErase(EditorViews& views)
    : m_views(views), m_manualOperateView(views.addPanel(new QFManualOperateEreaserView(&views.screen))),
      m_painter(views.screen, *m_manualOperateView)
{
    m_manualOperateView->selectedSureHandle = std::bind_front(&ManualErase::finishManualErase, this);
}

void ManualErase::openManualEdit()
{
    QFEraserBehaviorLog::log(Event::click_successPage_optimize);
    m_layer = m_views.containerView->targetLayer();
    if (!m_layer)
        return;
    // The painter works on the uncut photo, so a layer without one can't be refined.
    if (m_layer->source.originalImage.isNull()) {
        Toast::showInfo(QFLang("key_noOptimize"));
        return;
    }

    const LayerSource& source = m_layer->source;
    m_views.whileWaiting(
        std::bind_front(MaskPainter::prepare, source.originalImage, source.editPaths ? QImage() : source.grayImage),
        std::bind_front(&ManualErase::showManualPanel, this));
}

void ManualErase::showManualPanel(MaskPainter::Materials materials)
{
    if (!m_layer)
        return;
    m_views.openPanel(*m_manualOperateView, kEditorManualPanelHeight, true);
    m_views.setCompositionVisible(false);
    // Has to be worked out before the materials are moved away on the next line.
    const QRect frame = m_views.fitRect(materials.photo.size()).toRect();
    m_painter.enterManualErase(std::move(materials), frame, m_layer->source.editPaths.get());
    showGestureGuide(GestureGuideKind::manual);
}

void ManualErase::finishManualErase(bool isConfirmed)
{
    if (!isConfirmed || !m_layer)
        return close();
    // Taken before close(), because ending the painter clears its canvas and textures.
    m_layer->source.editPaths = std::make_shared<EditPaths>(m_painter.editPaths());
    if (m_painter.takeAutomaticFillFlag())
        QFEraserBehaviorLog::log(Event::use_optimization_magicBrush);

    m_views.whileWaiting(
        std::bind_front(renderManualCutout, m_layer->source.originalImage, m_painter.canvas().picture()),
        [this](const std::optional<Refined>& refined) {
            // With everything erased there is no result, and the layer keeps its former picture.
            if (refined && m_layer)
                applyManualCutout(*refined);
            close();
        });
}

std::optional<ManualErase::Refined> ManualErase::renderManualCutout(const QImage& photo, const QImage& painting)
{
    // The painting is brought to the photo's size first, so that the two match pixel by pixel and
    // the subject's box is in photo pixels.
    const QImage merged = QFPhotoRenderTools::mergedImage(photo, Raster::resizedOpaque(painting, photo.size()), true);
    const QRect subject = QFCutImageAlpha::getProperImage(QFCutImageAlpha::grayImageOfAlpha(merged));
    if (subject.isEmpty())
        return std::nullopt;
    const QImage picture = merged.copy(subject);
    return Refined{picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), ImageCodec::encodePng(picture),
                   subject};
}

void ManualErase::applyManualCutout(const Refined& refined)
{
    // The old path has to leave the list before the next line overwrites it.
    QFEraserManager::shared().mutableEraserImageFilePaths.removeAll(m_layer->source.imagePath);
    m_layer->source.imagePath = QFEraserManager::saveTempPNG(refined.png);

    // What is kept of the subject stays where it was on the screen, however the layer is scaled, turned or mirrored,
    // while its picture is cropped anew to what is left.
    const QRectF shown = m_layer->pictureRect();
    const double pointsPerPixel = shown.width() / m_layer->image().width();
    const QRect before = m_layer->source.subjectRect;
    const QRect after = refined.subject;
    QPointF shift;
    // Without a known earlier box there is nothing to measure from, and the picture keeps its top
    // left corner.
    if (!before.isEmpty()) {
        // A mirrored picture begins at the right of its part of the photo.
        const int dx =
            m_layer->isMirrored() ? before.x() + before.width() - after.x() - after.width() : after.x() - before.x();
        shift = QPointF(dx, after.y() - before.y()) * pointsPerPixel;
    }
    const QRectF picture(shown.topLeft() + shift, QSizeF(after.size()) * pointsPerPixel);
    QRectF frame = EditorGeometry::frameAround(picture);
    // The layer is scaled and turned about its frame's centre, which moves with the picture.
    frame.moveCenter(m_layer->mapToParent(frame.center()));
    m_layer->setImage(refined.image);
    m_layer->source.subjectRect = after;
    m_layer->setFrame(frame);
}

void ManualErase::close()
{
    m_painter.end();
    m_views.containerView->select(nullptr);
    m_views.setCompositionVisible(true);
    m_views.closePanel();
}
