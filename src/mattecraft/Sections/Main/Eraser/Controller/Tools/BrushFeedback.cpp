/*
 * Follows one finger with a ring on the view and a loupe on the view's parent. Both are created
 * hidden, and moveTo places them, shows them while the ring touches the view, and hides them
 * otherwise. The loupe stays at the top left or top right and slides to the other side when the
 * finger would get under it.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/BrushFeedback.h"

#include "Platform/Core/DeviceProfile.h"

namespace {

constexpr int kLoupeMargin = 10;
constexpr int kLoupeSide = MagnifierView::kSide;

int loupeTop()
{
    return DeviceProfile::statusBarHeight() + kLoupeMargin;
}

/// The loupe's centre along one axis, so that it shows nothing beyond the view.
double keptInside(double position, int length)
{
    // For a loupe of side 100 on a length of 300, the centre stays between 50 and 250: a finger at
    // 20 gives 50, one at 290 gives 250.
    constexpr double kHalf = kLoupeSide / 2.0;
    return std::min(std::max(position, kHalf), length - kHalf);
}

} // namespace

BrushFeedback::BrushFeedback(QWidget& view, QPointF point, double diameter)
    : m_view(view), m_touchView(makeBrushOutline(&view)), m_loupeX(kLoupeMargin)
{
    placeBrushOutline(*m_touchView, point, diameter);
    // m_loupeX already holds the left side here, as loupeSideFor returns the current side when
    // there is no reason to change it.
    m_loupeX = loupeSideFor(point);
    m_magnifierView = new MagnifierView(view.parentWidget(), {m_loupeX, loupeTop(), kLoupeSide, kLoupeSide});
    m_magnifierView->renderView = &view;
    m_magnifierView->hide();
}

BrushFeedback::~BrushFeedback()
{
    // The parents may have destroyed these already; the guarded pointers are null then, and
    // deleting null does nothing.
    delete m_magnifierView;
    delete m_touchView;
}

void BrushFeedback::moveTo(QPointF point)
{
    // The slide starts only when the side changes, and from where the loupe is now, so turning
    // back halfway causes no jump.
    if (const int x = loupeSideFor(point); std::exchange(m_loupeX, x) != x) {
        m_loupeMove.start(300ms, [this, from = m_magnifierView->x(), x](double progress) {
            m_magnifierView->move(int(std::lerp(from, x, progress)), loupeTop());
        });
    }

    placeBrushOutline(*m_touchView, point, m_touchView->width());
    const bool isOnView = m_touchView->geometry().intersects(m_view.rect());
    m_touchView->setVisible(isOnView);
    m_magnifierView->setVisible(isOnView);
    m_magnifierView->renderPoint =
        QPointF(keptInside(point.x(), m_view.width()), keptInside(point.y(), m_view.height()));
    m_magnifierView->refresh();
}

int BrushFeedback::loupeSideFor(QPointF point) const
{
    const QPointF finger = m_view.mapToParent(point);
    const int rightX = m_view.parentWidget()->width() - kLoupeMargin - kLoupeSide;
    // Below the loupe the finger can't be covered, so the side is kept and the loupe doesn't
    // wander with each stroke.
    if (finger.y() >= loupeTop() + kLoupeSide)
        return m_loupeX;
    if (finger.x() < kLoupeMargin + kLoupeSide)
        return rightX;
    // In the middle, clear of both corners, the current side is kept too.
    return finger.x() > rightX ? kLoupeMargin : m_loupeX;
}

View* makeBrushOutline(QWidget* parent)
{
    View* outline = named(new View(parent), "touchView");
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline->hide();
    return outline;
}

void placeBrushOutline(View& outline, QPointF center, double diameter)
{
    const int side = qRound(diameter);
    outline.setBackdrop({{}, side / 2.0, Qt::white, 1});
    // A centre of 50, 50 and a diameter of 25 give the corner 37.5, 37.5, which is rounded to 38,
    // 38.
    outline.setGeometry({(center - QPointF(side, side) / 2).toPoint(), QSize(side, side)});
}
