/*
 * Draws a ring of spokes that fade one after another, as a function of the time since the last
 * set-up, so no state is kept from frame to frame. Starting takes over colour, size and start time
 * and shows the widget; being shown starts a timer that asks for repaints, and being hidden stops
 * it.
 */
#include "mattecraft/Widgets/BusyIndicatorView.h"

#include "Platform/UI/View.h"
#include "mattecraft/Widgets/ViewAnimations.h"

#include <QPainter>

namespace {

constexpr Duration kCycle = 1500ms;
constexpr Duration kStagger = 120ms;
constexpr Duration kFrameInterval = 40ms;
constexpr Duration kBlockerFade = 250ms;
constexpr double kFaintest = 0.3;

/// In the order of `BusyIndicatorType`.
const QStringList kTypeNames{"fadingSpokes"};

void fadeBlockerIn(QWidget& view)
{
    setPose(view, {.opacity = 0});
    fadeView(view, 1, kBlockerFade);
}

void fadeBlockerOut(QWidget& view, Action completion)
{
    fadeView(view, 0, kBlockerFade, std::move(completion));
}

} // namespace

double FadingSpokesAnimation::opacity(int spoke, Duration elapsed)
{
    // Spoke 0 sets off after 120 ms and spoke 7 after 960 ms; until then the clamp holds a spoke
    // at full opacity.
    const Duration running = std::max(elapsed - kStagger * (spoke + 1), Duration::zero());
    const double phase = double((running % kCycle).count()) / kCycle.count();
    // The phase becomes a triangle that rises to 1 at half a cycle and falls again. At phase 0.25
    // the depth is 0.5, and the opacity 0.65.
    const double depth = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(1 - std::abs(2 * phase - 1));
    return std::lerp(1.0, kFaintest, depth);
}

void FadingSpokesAnimation::paint(QPainter& painter, QPointF center, double side, const QColor& color, Duration elapsed)
{
    const double thickness = (side - 8) / 5;
    const double length = (side - 4) / 3;
    if (thickness <= 0)
        return;
    const QRectF line(side / 2 - length, -thickness / 2, length, thickness);
    painter.translate(center);
    for (int spoke = 0; spoke < kSpokeCount; ++spoke) {
        painter.setOpacity(opacity(spoke, elapsed));
        Backdrop{color, thickness / 2}.paint(painter, line);
        // The turns add up, so the same line serves for every spoke.
        painter.rotate(360.0 / kSpokeCount);
    }
}

BusyBlockerDefaults& BusyBlockerDefaults::shared()
{
    static BusyBlockerDefaults defaults{.fadeIn = fadeBlockerIn, .fadeOut = fadeBlockerOut};
    return defaults;
}

BusyIndicatorView::BusyIndicatorView(QWidget* parent, const QRect& frame, const QColor& color, double padding)
    : QWidget(parent), color(color), padding(padding)
{
    setObjectName("busyIndicator");
    setGeometry(frame);
    hide();
}

void BusyIndicatorView::startAnimating()
{
    // A second start leaves the running cycle as it is.
    if (std::exchange(m_isAnimating, true))
        return;
    setUpAnimation();
    show();
}

void BusyIndicatorView::stopAnimating()
{
    m_isAnimating = false;
    hide();
}

QString BusyIndicatorView::typeName() const
{
    return kTypeNames[int(type)];
}

void BusyIndicatorView::setTypeName(const QString& name)
{
    for (int index = 0; index < kTypeNames.size(); ++index) {
        if (name.compare(kTypeNames[index], Qt::CaseInsensitive) == 0)
            type = BusyIndicatorType(index);
    }
}

void BusyIndicatorView::setUpAnimation()
{
    m_shownColor = color;
    m_side = std::min(width(), height()) - 2 * padding;
    // The clock starts anew here, so a change of size also begins the cycle again.
    m_start = Clock::uptime();
}

void BusyIndicatorView::resizeEvent(QResizeEvent*)
{
    setUpAnimation();
}

void BusyIndicatorView::showEvent(QShowEvent*)
{
    m_frames.startRepeating(kFrameInterval, [this] { update(); });
}

void BusyIndicatorView::hideEvent(QHideEvent*)
{
    m_frames.stop();
}

void BusyIndicatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_isAnimating)
        FadingSpokesAnimation::paint(painter, QRectF(rect()).center(), m_side, m_shownColor, Clock::uptime() - m_start);
}
