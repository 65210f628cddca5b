/*
 * Computes where a crop frame may lie in a picture, using fractions of pixels until pixelRect
 * rounds them. Drags and zooms return a new frame and leave the old one as it was, so a caller can
 * apply a growing translation to one starting frame. Both first settle the size within its limits
 * and then pass through placeInside, which only shifts the frame.
 */
#include "Platform/Photos/QFPictureKit/CropGeometry.h"

#include <algorithm>

namespace {

/// One direction of a resize.
struct Stretch {
    // Pulling the start of a side that begins at 100 and is 200 long by -50 fixes the anchor at
    // 300, wants a length of 250 and has room for 300; startFor(250) then gives 50. Pulling the
    // end by 50 instead fixes the anchor at 100 and leaves the rest of the picture as room.
    Stretch(double start, double length, double extent, bool pullsStart, bool pullsEnd, double way)
        : isPulled(pullsStart || pullsEnd), anchorShare(pullsStart ? 1
                                                        : pullsEnd ? 0
                                                                   : 0.5),
          anchor(start + length * anchorShare), wanted(length + way * (pullsEnd - pullsStart)),
          room(pullsStart ? anchor
               : pullsEnd ? extent - anchor
                          : extent)
    {
    }

    double startFor(double length) const { return anchor - length * anchorShare; }

    const bool isPulled;
    /// The point that stays where it is: the far edge, or the middle when neither edge is pulled.
    const double anchorShare;
    const double anchor;
    const double wanted;
    const double room;
};

/// The upper limit wins over the lower.
double limited(double value, double lower, double upper)
{
    // The lower limit can exceed the upper, as when a picture is smaller than the minimum side,
    // and std::clamp is undefined for that. Here limited(10, 48, 30) gives 30.
    return std::min(std::max(value, lower), upper);
}

} // namespace

std::optional<double> CropOption::aspect() const
{
    if (kind == Kind::free || size.isEmpty())
        return std::nullopt;
    return double(size.width()) / size.height();
}

CropFrame::CropFrame(QSize picture, std::optional<double> aspect) : m_picture(picture), m_aspect(aspect)
{
    // A square in a picture of 4000 by 3000 becomes 3000 by 3000, starting at x = 500.
    const QSizeF size = aspect ? QSizeF(*aspect, 1).scaled(picture, Qt::KeepAspectRatio) : QSizeF(picture);
    m_rect = {QPointF(picture.width() - size.width(), picture.height() - size.height()) / 2, size};
}

QRect CropFrame::pixelRect() const
{
    // The size is rounded first, and the position is then limited by the rounded size. In a
    // picture 100 wide, a frame at 0.5 with width 99.5 becomes 100 wide at 0; rounding the
    // position alone would give 1 and pass the edge.
    const QSize size = m_rect.size().toSize().boundedTo(m_picture).expandedTo({1, 1});
    return {QPoint(qRound(limited(m_rect.x(), 0, m_picture.width() - size.width())),
                   qRound(limited(m_rect.y(), 0, m_picture.height() - size.height()))),
            size};
}

CropFrame CropFrame::dragged(Qt::Edges edges, QPointF way, double minimumSide) const
{
    CropFrame frame = *this;
    if (!edges) {
        frame.placeInside(m_rect.translated(way));
        return frame;
    }

    const Stretch x(m_rect.x(), m_rect.width(), m_picture.width(), edges.testFlag(Qt::LeftEdge),
                    edges.testFlag(Qt::RightEdge), way.x());
    const Stretch y(m_rect.y(), m_rect.height(), m_picture.height(), edges.testFlag(Qt::TopEdge),
                    edges.testFlag(Qt::BottomEdge), way.y());
    QSizeF size;
    if (m_aspect) {
        const double aspect = *m_aspect;
        // A corner follows the point of its diagonal that is nearest to the finger.
        const double wanted = !y.isPulled   ? x.wanted
                              : !x.isPulled ? y.wanted * aspect
                                            : (x.wanted * aspect + y.wanted) * aspect / (aspect * aspect + 1);
        // Both limits are expressed as widths. With an aspect of 2 and a minimum of 48, the width
        // must be at least 96 for the height to reach 48.
        const double width = limited(wanted, minimumSide * std::max(1.0, aspect), std::min(x.room, y.room * aspect));
        size = {width, width / aspect};
    } else {
        size = {limited(x.wanted, minimumSide, x.room), limited(y.wanted, minimumSide, y.room)};
    }
    // With fixed proportions, pulling one edge grows the other direction about its middle, which
    // can pass the picture's edge; placeInside shifts it back.
    frame.placeInside({{x.startFor(size.width()), y.startFor(size.height())}, size});
    return frame;
}

CropFrame CropFrame::zoomed(double factor, double minimumSide) const
{
    // Capping this at 1 keeps a frame already below the minimum from growing when the user zooms
    // in. For a frame of 200 by 100 and a minimum of 48, a factor of 4 is held to 0.48, giving 96
    // by 48.
    const double least = std::min(1.0, minimumSide / std::min(m_rect.width(), m_rect.height()));
    const double most = std::min(m_picture.width() / m_rect.width(), m_picture.height() / m_rect.height());
    QRectF rect({}, m_rect.size() * limited(1 / factor, least, most));
    rect.moveCenter(m_rect.center());
    CropFrame frame = *this;
    frame.placeInside(rect);
    return frame;
}

void CropFrame::placeInside(QRectF rect)
{
    // The size must already fit the picture, since only the position is corrected here.
    rect.moveTo(limited(rect.x(), 0, m_picture.width() - rect.width()),
                limited(rect.y(), 0, m_picture.height() - rect.height()));
    m_rect = rect;
}
