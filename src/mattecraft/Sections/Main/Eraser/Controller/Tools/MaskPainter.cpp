/*
 * Lets the user paint a mask over a photo, as a translucent red layer on a canvas of the photo's
 * size. An edit runs from prepare through enterManualErase to end, and its strokes and picture
 * have to be read before end clears them. The panel picks the pen or the eraser and the size; in
 * automatic mode a tap fills or erases the area of similar colour instead of drawing a line.
 * Canvas events come back through the touch blocks and the hooks, which keep the undo and redo
 * buttons up to date.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/MaskPainter.h"

#include "Platform/Core/Background.h"
#include "QFCommonConst/ScreenMetrics.h"
#include "QFRenderLib/QFCutImageAlpha.h"
#include "mattecraft/Sections/Main/Eraser/Matte/FloodFill.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Extensions/ImageExtension.h"

#include <numeric>

namespace {

constexpr QColor kOverlayColor(255, 0, 0, 204);
constexpr double kFirstPenSize = 25;
constexpr int kFillTolerance = 35;
/// Below this there is no mask to erase.
constexpr float kEmptyLevel = 0.001F;

/// How much of the slider's value the brush measures.
double penScale()
{
    // On a 3x screen a slider value of 60 makes a brush of 40; on others it stays 60.
    return qfScreenScale() >= 3 ? 2.0 / 3 : 1;
}

QImage overlayOf(const QImage& mask)
{
    QImage coverage = mask.convertToFormat(QImage::Format_Grayscale8);
    // The grey bytes are taken as alpha without being changed, so white in the mask becomes full
    // overlay, black none, and soft edges stay soft.
    coverage.reinterpretAsFormat(QImage::Format_Alpha8);
    return filled(coverage, kOverlayColor);
}

struct FilledRegion {
    QImage picture;
    QRect rect;
};

/// Cropped, since the canvas keeps every fill for undoing.
FilledRegion regionAt(const QImage& photo, QPointF point)
{
    const QImage region = similarRegionAt(photo, point, Qt::white, kFillTolerance);
    if (region.isNull())
        return {};
    // That box leaves out the last row and column, and is null for a mere line.
    const QRect box = QFCutImageAlpha::visibleBox(region);
    // The rectangle goes along with the cropped picture, so that the decal lands where the region
    // was found.
    const QRect rect = box.isNull() ? region.rect() : box.adjusted(0, 0, 1, 1);
    return {filled(region.copy(rect), kOverlayColor), rect};
}

} // namespace

struct MaskPainter::Hooks : DataObserver, RenderingDelegate {
    explicit Hooks(MaskPainter& painter) : painter(painter) {}

    bool shouldBeginLine(Canvas&, QPointF, double) override
    {
        // In automatic mode a touch draws no line; manualTouchEnded does the filling.
        return !painter.m_manualOperateView.automaticButton()->isSelected();
    }
    void didFinishElement(CanvasElement&, CanvasData&) override { painter.updateRevertButtons(); }

    void didBeginLineStrip(LineStrip&, CanvasData&) override
    {
        QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::click_optimizePage_brush);
    }

    MaskPainter& painter;
};

MaskPainter::MaskPainter(QWidget& host, QFManualOperateEreaserView& panel)
    : m_manualOperateView(panel), m_eraser(m_canvas.registerBrush<Eraser>("Eraser")),
      m_hooks(std::make_shared<Hooks>(*this)), m_imageScrollView(new QFImageScrollView(&host, {}, &m_canvas)),
      m_penPreview(makeBrushOutline(&host))
{
    m_imageScrollView->hide();
    wireManualHandlers();
}

MaskPainter::~MaskPainter() = default;

MaskPainter::Materials MaskPainter::prepare(const QImage& photo, const QImage& mask)
{
    // The canvas has as many pixels as the photo, which is why autoFill can use a touch's place on
    // the canvas as a place in the photo.
    return {photo, overlayOf(mask), RenderTarget::blankTexture(photo.size())};
}

void MaskPainter::enterManualErase(Materials materials, const QRect& frame, const EditPaths* earlier)
{
    // Owner of this edit's background fills. end() destroys it, so a fill belongs to the edit in
    // which it was started.
    m_edit = std::make_unique<QObject>();
    m_photo = materials.photo;
    // A finger that was down when the last edit ended may have left a stroke.
    m_canvas.resetData(false);
    m_canvas.setDrawable(std::move(materials.blankCanvas));
    if (earlier) {
        // The textures come back under their old ids before the elements do, since a decal refers
        // to its texture by id and the redraw needs to find it.
        for (const auto& texture : earlier->textures)
            m_canvas.makeTexture(texture->texture(), texture->id());
        m_canvas.data().elements = earlier->elements;
        m_canvas.redraw();
    } else {
        // The mask goes in as an ordinary first element. Replayed strokes have it as well, so both
        // ways satisfy the count in updateRevertButtons.
        placeDecal(materials.overlay, m_photo.rect(), RenderDecalType::normal);
    }

    m_imageScrollView->setGeometry(frame);
    m_imageScrollView->show();
    m_imageScrollView->setImage(m_photo);
    setupManualBrushes();
    updateRevertButtons();
}

void MaskPainter::end()
{
    // A stroke still under way is stopped before the canvas data is emptied.
    m_canvas.touchesCancelled();
    m_edit.reset();
    m_canvasColorRecord.clear();
    m_penPreview->hide();
    m_imageScrollView->hide();
    m_imageScrollView->setImage(m_photo = {});
    m_canvas.resetData(false);
    m_canvas.removeAllTextures();
    // Between edits the canvas needn't hold a drawable as large as a photo.
    m_canvas.setDrawableSize({1, 1});
}

void MaskPainter::setupManualBrushes()
{
    Brush& pen = *m_canvas.defaultBrush();
    pen.name = "Pen";
    pen.color = kOverlayColor;
    pen.setPointSize(kFirstPenSize);
    m_eraser->setPointSize(kFirstPenSize);
    m_manualOperateView.selectEraseMode();
}

void MaskPainter::wireManualHandlers()
{
    m_canvas.data().addObserver(m_hooks);
    m_canvas.renderingDelegate = m_hooks;
    m_canvas.canvasTouchBeganBlock = std::bind_front(&MaskPainter::manualTouchBegan, this);
    m_canvas.canvasTouchMovedBlock = std::bind_front(&MaskPainter::manualTouchMoved, this);
    m_canvas.canvasTouchEndedBlock = std::bind_front(&MaskPainter::manualTouchEnded, this);
    m_canvas.canvasTouchCancelBlock = std::bind_front(&MaskPainter::manualTouchCancelled, this);

    m_manualOperateView.revertHandle = std::bind_front(&MaskPainter::revert, this);
    m_manualOperateView.selectedMinusOrAddHandle = std::bind_front(&MaskPainter::selectBrush, this);
    m_manualOperateView.penSizeChangeHandle = std::bind_front(&MaskPainter::previewPenSize, this);
    m_manualOperateView.penSizeChangedEndHandle = [this] { m_penPreview->hide(); };
}

void MaskPainter::selectBrush(bool isErase)
{
    Brush& brush = isErase ? *m_eraser : *m_canvas.defaultBrush();
    brush.use();
    const double size = brush.pointSize();
    // The reverse of previewPenSize: on a 3x screen a brush of 40 shows as 60. A brush at its
    // first size of 25 shows as plain 25.
    m_manualOperateView.penSizeSlider()->setValue(qRound(size == kFirstPenSize ? size : size / penScale()));
}

void MaskPainter::previewPenSize(int size)
{
    const double diameter = size * penScale();
    m_canvas.currentBrush()->setPointSize(diameter);
    // The middle of the screen area above the panel.
    const QPointF center(kQFScreenWidth() / 2.0, (kQFScreenHeight() - kEditorManualPanelHeight) / 2.0);
    placeBrushOutline(*m_penPreview, center, diameter);
    m_penPreview->raise();
    m_penPreview->show();
}

void MaskPainter::revert(bool isUndo)
{
    isUndo ? m_canvas.undo() : m_canvas.redo();
    updateRevertButtons();
}

void MaskPainter::updateRevertButtons()
{
    // The first element is the mask itself.
    m_manualOperateView.setCanRevert(m_canvas.data().elements.size() > 1, m_canvas.data().canRedo());
}

void MaskPainter::manualTouchBegan(const CanvasTouch& touch)
{
    const QPointF point = m_imageScrollView->mapFromCanvas(touch.location);
    // A second finger or a start outside the photo gets no loupe and leaves the brush's size
    // alone.
    if (touch.touchCount > 1 || !QRectF(m_imageScrollView->rect()).contains(point))
        return;
    const double diameter = m_manualOperateView.penSizeSlider()->value() * penScale();
    m_feedback.emplace(*m_imageScrollView, point, diameter);

    Brush& brush = *m_canvas.currentBrush();
    // Keeps the first size if another touch begins before the last has ended; otherwise the size
    // already divided by the zoom would be taken for the resting one.
    m_restingSize = m_restingSize.value_or(brush.pointSize());
    // Dividing by the zoom keeps the stroke as wide as the ring on the screen: a diameter of 40 at
    // zoom 2 paints 20 on the canvas.
    brush.setPointSize(diameter / m_imageScrollView->zoomScale());
    recordColor(touch.location);
}

void MaskPainter::manualTouchMoved(const CanvasTouch& touch)
{
    if (m_feedback)
        m_feedback->moveTo(m_imageScrollView->mapFromCanvas(touch.location));
}

void MaskPainter::manualTouchEnded(const CanvasTouch& touch)
{
    // First removes the loupe and gives the brush its resting size back, whichever mode is on.
    manualTouchCancelled();
    if (m_manualOperateView.automaticButton()->isSelected() && m_canvas.colorAt(touch.location)) {
        // The test above found a colour at this very point, so there is at least one sample and
        // autoFill doesn't divide by zero.
        recordColor(touch.location);
        m_haveUsedAutomaticButton = true;
        autoFill(touch.location);
    }
    m_canvasColorRecord.clear();
}

void MaskPainter::manualTouchCancelled()
{
    m_feedback.reset();
    // The exchange restores the size just once; without a size put aside, the brush isn't touched.
    if (const auto size = std::exchange(m_restingSize, std::nullopt))
        m_canvas.currentBrush()->setPointSize(*size);
}

void MaskPainter::recordColor(QPointF point)
{
    // The overlay is painted in one red, so the red channel tells how much mask there is, with 0
    // for none.
    if (const std::optional<QColor> color = m_canvas.colorAt(point))
        m_canvasColorRecord.push_back(color->redF());
}

void MaskPainter::autoFill(QPointF point)
{
    const bool isErase = m_manualOperateView.ereaser_minus()->isSelected();
    const float level =
        std::reduce(m_canvasColorRecord.begin(), m_canvasColorRecord.end()) / float(m_canvasColorRecord.size());
    // Samples of 0 and 0 average 0, so erasing stops here, while 0 and 0.8 average 0.4 and go on.
    // Filling goes on at any level.
    if (isErase && level < kEmptyLevel)
        return;
    // The photo is bound as a copy and the mode was read at the tap, so neither end() nor a change
    // of brush alters a search under way.
    runInBackground(m_edit.get(), std::bind_front(regionAt, m_photo, point),
                    [this, isErase](const FilledRegion& region) {
                        placeDecal(region.picture, region.rect,
                                   isErase ? RenderDecalType::aiEreaser : RenderDecalType::aiAutoComplete);
                    });
}

void MaskPainter::placeDecal(const QImage& picture, const QRectF& rect, RenderDecalType type)
{
    // If no texture can be made, no element is added, and undo isn't given an empty step.
    if (const auto texture = m_canvas.makeTexture(picture))
        m_canvas.renderDecal(rect.center(), rect.size(), (*texture)->id(), 0, type);
}
