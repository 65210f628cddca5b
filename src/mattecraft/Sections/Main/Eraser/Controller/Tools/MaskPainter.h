#pragma once

#include "mattecraft/Painting/Canvas.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/BrushFeedback.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageScrollView.h"
#include "mattecraft/Sections/Main/Eraser/View/QFManualOperateEreaserView.h"

/// A painting that can be taken up again on the canvas that it was made on.
struct EditPaths {
    CanvasElements elements;
    InkTextures textures;
};

/// Lets the user paint a photo's mask, shown in red: with the erase and the restore brush, or a region at a tap.
/// It works the manual panel's controls, but for confirm and cancel, which are its owner's.
class MaskPainter {
public:
    /// The view becomes a hidden child of `host`.
    MaskPainter(QWidget& host, QFManualOperateEreaserView& panel);
    ~MaskPainter();
    Q_DISABLE_COPY_MOVE(MaskPainter)

    /// The large pictures that an edit starts from.
    struct Materials {
        QImage photo;
        QImage overlay;
        QImage blankCanvas;
    };
    /// Slow, so any thread may do it. The grey mask is needed only where there is no earlier painting.
    static Materials prepare(const QImage& photo, const QImage& mask);

    /// Shows the photo in that frame, with the eraser in hand, and the earlier painting or else the mask on it.
    void enterManualErase(Materials materials, const QRect& frame, const EditPaths* earlier);
    /// Hides the view and lets go of the pictures.
    void end();

    /// The red level of its picture is the mask.
    Canvas& canvas() { return m_canvas; }
    EditPaths editPaths() const { return {m_canvas.data().elements, m_canvas.textures()}; }
    /// Whether the automatic fill was used since this was last asked.
    bool takeAutomaticFillFlag() { return std::exchange(m_haveUsedAutomaticButton, false); }

private:
    struct Hooks;

    void setupManualBrushes();
    void wireManualHandlers();
    void selectBrush(bool isErase);
    void previewPenSize(int size);
    void revert(bool isUndo);
    void updateRevertButtons();

    void manualTouchBegan(const CanvasTouch& touch);
    void manualTouchMoved(const CanvasTouch& touch);
    void manualTouchEnded(const CanvasTouch& touch);
    void manualTouchCancelled();
    void recordColor(QPointF point);

    void autoFill(QPointF point);
    void placeDecal(const QImage& picture, const QRectF& rect, RenderDecalType type);

    QFManualOperateEreaserView& m_manualOperateView;
    Canvas m_canvas{QSize(1, 1)};
    std::shared_ptr<Brush> m_eraser;
    std::shared_ptr<Hooks> m_hooks;
    QFImageScrollView* m_imageScrollView;
    View* m_penPreview;
    QImage m_photo;
    /// Lives as long as one edit, so that a late fill cannot land in the next.
    std::unique_ptr<QObject> m_edit;

    std::optional<BrushFeedback> m_feedback;
    /// The brush's size before the touch under way fitted it to the zoom.
    std::optional<double> m_restingSize;
    /// The mask's level under the finger, at each touch's beginning and end.
    std::vector<float> m_canvasColorRecord;
    bool m_haveUsedAutomaticButton = false;
};
