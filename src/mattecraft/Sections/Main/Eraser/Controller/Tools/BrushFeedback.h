#pragma once

#include "mattecraft/Sections/Main/Eraser/View/MagnifierView.h"

/// The loupe and the brush's outline, for as long as one finger is on a view.
class BrushFeedback {
public:
    /// `point` is in the coordinates of `view`, whose parent gets the loupe. Nothing shows until the finger moves.
    BrushFeedback(QWidget& view, QPointF point, double diameter);
    ~BrushFeedback();
    Q_DISABLE_COPY_MOVE(BrushFeedback)

    void moveTo(QPointF point);

private:
    /// The loupe's x: where it is, unless the finger would be under it there.
    int loupeSideFor(QPointF point) const;

    QWidget& m_view;
    QPointer<MagnifierView> m_magnifierView;
    QPointer<View> m_touchView;
    int m_loupeX;
    Animation m_loupeMove;
};

/// A white ring, named "touchView", that takes no input. It starts hidden.
View* makeBrushOutline(QWidget* parent);
void placeBrushOutline(View& outline, QPointF center, double diameter);
