/*
 * Draws the crop tool and turns pans and pinches into changes of a CropFrame, which does the
 * geometry. The frame is kept in the picture's pixels; pointsPerPixel converts it to view points
 * for drawing and hit tests, and converts gestures back. A change of the frame ends in a repaint
 * and cropChanged, from which the editor refreshes the size on its button.
 */
#include "Platform/Photos/QFPictureKit/CropEditorScreen.h"

#include "Platform/Core/Strings.h"
#include "Platform/UI/Gestures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

/// Around the picture, so that the handles at its edges can be seen and caught.
constexpr double kMargin = 24;
constexpr double kHandleReach = 22;
constexpr double kHandleLength = 18;
constexpr double kMinimumSide = 48;

/// Which of two opposite edges is within reach. A small frame keeps a third of itself for moving it.
Qt::Edges edgeNear(double position, double start, double end, Qt::Edge first, Qt::Edge second)
{
    // A frame side of 48 points gives a reach of 16 and leaves 16 in the middle for moving. From
    // 66 points on, the full 22 applies.
    const double reach = std::min(kHandleReach, (end - start) / 3);
    return position < start + reach ? first : position > end - reach ? second : Qt::Edges();
}

// No value means that the pointer is away from the frame, while an empty set of edges means that
// it is inside, where a drag moves the whole frame.
Qt::CursorShape cursorFor(std::optional<Qt::Edges> edges)
{
    if (!edges)
        return Qt::ArrowCursor;
    const bool isSideways = edges->testAnyFlags(Qt::LeftEdge | Qt::RightEdge);
    if (!edges->testAnyFlags(Qt::TopEdge | Qt::BottomEdge))
        return isSideways ? Qt::SizeHorCursor : Qt::SizeAllCursor;
    if (!isSideways)
        return Qt::SizeVerCursor;
    // The flags are equal at the top left (both set) and at the bottom right (neither set), which
    // share one diagonal. The other two corners share the opposite one.
    return edges->testFlag(Qt::LeftEdge) == edges->testFlag(Qt::TopEdge) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
}

ButtonLook sizeButtonLook()
{
    return {imageNamed("platform_crop_size"),
            systemFont(14, QFont::Medium),
            Theme::current().text,
            {Qt::white, 16, Theme::current().separator, 1}};
}

} // namespace

CropContentView::CropContentView(QWidget* parent, const QImage& picture, const QBrush& underlay)
    : QWidget(parent), m_picture(picture), m_underlay(underlay), m_frame(picture.size(), std::nullopt)
{
    named(this, "cropContent", platformText("crop_frame"));
    // Moves must arrive without a pressed button too, or the cursor would not change over the
    // handles.
    setMouseTracking(true);
    // The frame's left edge lies where a back swipe would start.
    keepDrags(this);
    // Beginning on the press lets the frame show that it is held before the finger has moved.
    addPanGesture(this, [this](const Pan& pan) { drag(pan); }, {.beginsOnPress = [] { return true; }});
    addPinchGesture(this, [this](const Pinch& pinch) { zoom(pinch.scale); });
}

void CropContentView::setCrop(const CropOption& option)
{
    // An option without a usable size, such as `pixels` with an empty one, becomes a free crop. So
    // outputSize falls back to the frame and does not report an empty size.
    m_option = option.aspect() ? option : CropOption();
    m_frame = CropFrame(m_picture.size(), m_option.aspect());
    // A drag in progress remembers a frame of the old shape, and its next step would bring that
    // back.
    m_drag.reset();
    update();
    emit cropChanged();
}

QRectF CropContentView::pictureFrame() const
{
    return contentRect(m_picture.size(), QRectF(rect()) - (QMarginsF() + kMargin), ContentMode::aspectFit);
}

double CropContentView::pointsPerPixel() const
{
    // One scale serves both directions because the picture is fitted with its proportions kept. A
    // picture 4000 pixels wide shown 400 points wide gives 0.1, so the minimum side of 48 points
    // becomes 480 pixels. The lower bound of 1 avoids a division by zero for an empty picture.
    return pictureFrame().width() / std::max(1, m_picture.width());
}

QRectF CropContentView::cropFrame() const
{
    const double scale = pointsPerPixel();
    return {pictureFrame().topLeft() + m_frame.rect().topLeft() * scale, m_frame.rect().size() * scale};
}

std::optional<Qt::Edges> CropContentView::handleAt(QPointF point) const
{
    const QRectF frame = cropFrame();
    // The handles reach outside the frame as well, by the full 22 points.
    if (frame.isEmpty() || !(frame + (QMarginsF() + kHandleReach)).contains(point))
        return std::nullopt;
    return edgeNear(point.x(), frame.left(), frame.right(), Qt::LeftEdge, Qt::RightEdge) |
           edgeNear(point.y(), frame.top(), frame.bottom(), Qt::TopEdge, Qt::BottomEdge);
}

void CropContentView::drag(const Pan& pan)
{
    if (pan.phase == GesturePhase::began) {
        // Subtracting the translation gives the point where the gesture started, which decides
        // what is caught. If that lies away from the frame, m_drag stays empty and the rest of the
        // gesture is ignored.
        if (const auto edges = handleAt(pan.position - pan.translation))
            m_drag = Drag{m_frame, *edges};
    }
    if (!m_drag)
        return;
    const double scale = pointsPerPixel();
    // Each step applies the whole translation to the frame as it was at the start, so limits met
    // on the way leave no trace: a finger that overshoots the picture's edge and comes back finds
    // the frame under it again.
    if (!pan.translation.isNull())
        m_frame = m_drag->start.dragged(m_drag->edges, pan.translation / scale, kMinimumSide / scale);
    // This precedes the repaint so that the grid lines fade back once the frame is released.
    if (pan.phase == GesturePhase::ended || pan.phase == GesturePhase::cancelled)
        m_drag.reset();
    update();
    emit cropChanged();
}

void CropContentView::zoom(double factor)
{
    // The factor applies to the current frame, so successive calls multiply: two calls with 2
    // leave a quarter of the width, within the limits.
    m_frame = m_frame.zoomed(factor, kMinimumSide / pointsPerPixel());
    update();
    emit cropChanged();
}

void CropContentView::mouseMoveEvent(QMouseEvent* event)
{
    // During a drag the cursor keeps the shape of the handle that was caught, even if the pointer
    // strays from it.
    if (!m_drag)
        setCursor(cursorFor(handleAt(event->position())));
}

void CropContentView::paintEvent(QPaintEvent*)
{
    const QRectF picture = pictureFrame();
    // The smooth scaling is slow, so its result is kept until the size in device pixels changes;
    // dragging the frame repaints without it. Ignoring the aspect ratio makes the result exactly
    // `pixels` in size. Otherwise rounding could leave it a pixel short, and the comparison would
    // fail at each repaint.
    if (const QSize pixels = (picture.size() * devicePixelRatio()).toSize().expandedTo({1, 1});
        m_scaled.size() != pixels && !m_picture.isNull())
        m_scaled = m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QPainter painter(this);
    painter.fillRect(picture, m_underlay);
    painter.drawImage(picture, m_scaled);
    // A path fills by the odd-even rule by default, so the crop frame, covered by both rectangles,
    // stays clear and only its surroundings are dimmed.
    QPainterPath outside;
    outside.addRect(picture);
    outside.addRect(cropFrame());
    painter.fillPath(outside, Theme::current().mask);
    drawFrame(painter);
}

void CropContentView::drawFrame(QPainter& painter) const
{
    const QRectF frame = cropFrame();
    const auto at = [&frame](double x, double y) {
        return frame.topLeft() + QPointF(x * frame.width(), y * frame.height());
    };
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(Qt::white, m_drag ? 0.9 : 0.4), 1));
    for (const double third : {1.0 / 3, 2.0 / 3}) {
        painter.drawLine(at(third, 0), at(third, 1));
        painter.drawLine(at(0, third), at(1, third));
    }
    painter.setPen(QPen(Theme::current().accent, 1.5));
    painter.drawRect(frame);

    painter.setPen(QPen(Theme::current().accent, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Half a side at most, so that the marks of neighbouring corners do not overlap: a frame 30
    // points wide gets marks of 15.
    const double length = std::min({kHandleLength, frame.width() / 2, frame.height() / 2});
    for (const int x : {0, 1}) {
        for (const int y : {0, 1}) {
            const QPointF corner = at(x, y);
            painter.drawPolyline(QPolygonF(
                {corner + QPointF(x ? -length : length, 0), corner, corner + QPointF(0, y ? -length : length)}));
        }
    }
}

CropEditorScreen::CropEditorScreen(QWidget* parent, const QImage& picture, const QBrush& underlay)
    : View(parent, {QColor(0xF6F6F6)}),
      m_sizeButton(new Button(this, "cropSize", {}, sizeButtonLook(), [this] { emit customSizeRequested(); })),
      m_content(new CropContentView(this, picture, underlay))
{
    setObjectName("cropEditor");
    m_sizeButton->setAccessibleDescription(platformText("crop_custom_size"));
    m_sizeButton->setImagePosition(Button::ImagePosition::right, 6);
    m_sizeButton->setContentsMargins(16, 0, 14, 0);
    m_sizeButton->setFixedHeight(32);

    QVBoxLayout* column = makeColumn(this, 0, {0, 10, 0, 0});
    column->addWidget(m_sizeButton, 0, Qt::AlignHCenter);
    column->addWidget(m_content, 1);
    connect(m_content, &CropContentView::cropChanged, this, &CropEditorScreen::showSize);
    // The signal reports changes only, so the initial size has to be written here.
    showSize();
}

QSize CropEditorScreen::outputSize() const
{
    // With a pixel size the result is redrawn at that size, so the button's text stays the same
    // however the frame is resized.
    return cropOption().kind == CropOption::Kind::pixels ? cropOption().size : cropRect().size();
}

void CropEditorScreen::showSize()
{
    m_sizeButton->setText(QString("%1*%2").arg(outputSize().width()).arg(outputSize().height()));
}
