#pragma once

#include "Platform/UI/View.h"

/// The loupe, named "magnifier": it shows, at its own scale, the part of another view that a finger covers.
/// It must not lie inside that view.
class MagnifierView : public ImageView {
public:
    static constexpr int kSide = 120;

    MagnifierView(QWidget* parent, const QRect& frame);

    /// Draws the region around `renderPoint` anew.
    void refresh();

    QPointer<QWidget> renderView;
    /// In the coordinates of `renderView`.
    std::optional<QPointF> renderPoint;
};
