#include "mattecraft/Sections/photoClear/BeforeAfterView.h"

#include "Platform/UI/Gestures.h"
#include "QFCommonConst/Localization.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr double kCornerRadius = 12;
constexpr double kHandleRadius = 17;
/// Low enough to keep clear of a face.
constexpr double kHandleLevel = 0.72;
constexpr double kCaptionInset = 10;
constexpr double kKeyStep = 0.05;
constexpr Duration kSweepDuration = 700ms;

} // namespace

BeforeAfterView::BeforeAfterView(QWidget* parent) : QWidget(parent)
{
    named(this, "beforeAfter", QFLang("key_clear_dragHint"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::TabFocus);
    const auto drag = [this](const Pan& pan) {
        moveDivider((pan.position.x() - pictureRect().left()) / pictureRect().width());
        if (pan.phase == GesturePhase::ended)
            notify(didDrag);
    };
    const auto hasDivider = [this] { return !m_after.isNull(); };
    addPanGesture(this, drag, {.shouldBegin = [](QPointF, QPointF) { return false; }, .beginsOnPress = hasDivider});
}

void BeforeAfterView::setBefore(const QImage& image)
{
    m_before = image;
    rescale();
}

void BeforeAfterView::setAfter(const QImage& image)
{
    m_after = image;
    rescale();
    setCursor(Qt::SplitHCursor);
    m_sweep.start(kSweepDuration, [this](double progress) {
        m_divider = 1 - progress / 2;
        update();
    });
}

void BeforeAfterView::moveDivider(double share)
{
    m_sweep.stop();
    m_divider = std::clamp(share, 0.0, 1.0);
    update();
}

QRectF BeforeAfterView::pictureRect() const
{
    return contentRect(m_before.size(), contentsRect(), ContentMode::aspectFit).toRect();
}

void BeforeAfterView::rescale()
{
    const QSize pixels = (pictureRect().size() * devicePixelRatio()).toSize();
    const auto scaled = [pixels](const QImage& image) {
        return image.isNull() ? image : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    m_scaledBefore = scaled(m_before);
    m_scaledAfter = scaled(m_after);
    for (QImage* texture : {&m_scaledBefore, &m_scaledAfter})
        texture->setDevicePixelRatio(1);
    update();
}

void BeforeAfterView::resizeEvent(QResizeEvent*)
{
    rescale();
}

void BeforeAfterView::keyPressEvent(QKeyEvent* event)
{
    if (m_after.isNull() || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right))
        return QWidget::keyPressEvent(event);
    moveDivider(m_divider + (event->key() == Qt::Key_Left ? -kKeyStep : kKeyStep));
}

void BeforeAfterView::paintEvent(QPaintEvent*)
{
    if (m_scaledBefore.isNull())
        return;
    QPainter painter(this);
    const QRectF frame = pictureRect();
    const double x = std::round(frame.left() + frame.width() * m_divider);
    const QRectF before(frame.topLeft(), QPointF(x, frame.bottom()));
    paintSide(painter, m_scaledBefore, before);
    if (m_scaledAfter.isNull())
        return paintCaption(painter, QFLang("key_clear_before"), before, Qt::AlignLeft);
    const QRectF after(QPointF(x, frame.top()), frame.bottomRight());
    paintSide(painter, m_scaledAfter, after);
    paintDivider(painter, x);
    paintCaption(painter, QFLang("key_clear_before"), before, Qt::AlignLeft);
    paintCaption(painter, QFLang("key_clear_after"), after, Qt::AlignRight);
}

void BeforeAfterView::paintSide(QPainter& painter, const QImage& picture, const QRectF& side) const
{
    const QRectF frame = pictureRect();
    QBrush texture(picture);
    texture.setTransform(QTransform::fromTranslate(frame.x(), frame.y())
                             .scale(frame.width() / picture.width(), frame.height() / picture.height()));
    painter.save();
    painter.setClipRect(side);
    Backdrop{texture, kCornerRadius}.paint(painter, frame);
    painter.restore();
}

void BeforeAfterView::paintCaption(QPainter& painter, const QString& caption, const QRectF& side,
                                   Qt::Alignment corner) const
{
    const QFont font = systemFont(12, QFont::Medium);
    QRectF tag(side.topLeft() + QPointF(kCaptionInset, kCaptionInset), QSizeF(textWidth(caption, font) + 20, 24));
    if (corner == Qt::AlignRight)
        tag.moveRight(side.right() - kCaptionInset);
    // Whole or not at all: a caption that the divider cut would read as another word.
    if (tag.left() < side.left() + kCaptionInset || tag.right() > side.right() - kCaptionInset)
        return;
    Backdrop{withAlpha(Qt::black, 0.45), tag.height() / 2}.paint(painter, tag);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(tag, Qt::AlignCenter, caption);
}

void BeforeAfterView::paintDivider(QPainter& painter, double x) const
{
    const QRectF frame = pictureRect();
    painter.fillRect(QRectF(x - 1, frame.top(), 2, frame.height()), Qt::white);
    QRectF handle(0, 0, 2 * kHandleRadius, 2 * kHandleRadius);
    handle.moveCenter({x, frame.top() + frame.height() * kHandleLevel});
    drawShadow(painter, handle, kHandleRadius, withAlpha(Qt::black, 0.25), 5);
    Backdrop{Qt::white, kHandleRadius, Theme::current().accent, hasFocus() ? 2.0 : 0.0}.paint(painter, handle);
    const QImage arrows = imageNamed("clear_divider");
    painter.drawImage(contentRect(arrows.deviceIndependentSize(), handle, ContentMode::center), arrows);
}
