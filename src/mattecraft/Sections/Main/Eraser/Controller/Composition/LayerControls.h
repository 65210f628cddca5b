#pragma once

#include "Platform/UI/Controls.h"
#include "Platform/UI/Gestures.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/CompositionView.h"

/// What the user does to a composition's layers: selecting, dragging, pinching and turning them, and the handles
/// "closeBtn", "copyImageBtn", "reverseImageBtn" and "scaleImageBtn" at the corners of the selected one.
class LayerControls : public QObject {
public:
    using Layer = QFPhotoEditContentView;

    /// Owned by the view.
    explicit LayerControls(CompositionView& view);

    /// Whether another cut-out may be added. If not, the user is told.
    bool checkRoomForLayer() const;

    /// Tells the user, above the layer, that a double tap replaces it.
    void showReplaceTip(Layer* layer);
    /// Takes the selection and all tips away.
    void hideLayerChrome();
    /// Whether a handle shows in that part of the view.
    bool hasHandleIn(const QRect& area) const;

    /// The selected layer was double-tapped.
    Action onReplace;

private:
    struct Tip {
        QPointer<Layer> layer;
        Label* label;
    };

    void addGestures();
    /// Leaves handles and a tip only to the layer at the point.
    void hideCopyiedViewButtons(QPointF point);
    void drag(GesturePhase phase, QPointF start, QPointF translation);
    void dragScaleHandle(const Pan& pan);
    void pinchPhotoEditContentImage(const Pinch& pinch);
    void rotatePhotoEditContentImage(const Rotation& rotation);
    void copySelected();
    void mirrorSelected();

    void arrange();
    void arrangeTips();
    void placeInside(QWidget* widget, QPointF center) const;

    CompositionView& m_view;
    Button* m_closeBtn;
    Button* m_copyImageBtn;
    Button* m_reverseImageBtn;
    Button* m_scaleImageBtn;
    std::vector<Tip> m_tips;

    // How things stood when the gesture under way began.
    QPointer<Layer> m_dragged;
    QPointF m_startCenter;
    QPointF m_startPoint;
    double m_startScale = 1;
};
