/*
 * Lays out and paints the parts of a card dialog: the picture with its texts, the body that holds
 * them above the buttons, and the backdrop behind. The container works out the body's frame from
 * its content, lets the layout place the parts, and then moves body and parts there from where
 * they stood. Each such step rounds the corners again and drops the cached shadow, which the next
 * paint renders anew. Heights are computed by the same helpers that place the labels, so the two
 * have to change together.
 */
#include "mattecraft/Widgets/CardDialog/CardDialogViews.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFCommonConst/AppFacts.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Extensions/UIKitExtension.h"
#include "mattecraft/Widgets/BackdropBlurView.h"

#include <QEvent>
#include <QPointer>

namespace {

constexpr int kTextMargin = 20;
constexpr int kTextPadding = 30;
constexpr int kTextGap = 8;

constexpr int kLeastBodyMargin = 40;
constexpr int kBodyMargin = 50;
constexpr int kLeastBodyWidth = 270;
constexpr int kGreatestBodyWidth = 320;
constexpr Duration kRelayoutDuration = 80ms;

Label* makeText(QWidget* parent, const QString& name, const QString& text, QFont::Weight weight, const QColor& color)
{
    auto* label = named(new Label(parent, text, systemFont(14, weight), color, Qt::AlignCenter), name);
    label->setWordWrap(true);
    return label;
}

int wrappedHeight(const Label& label, int contentWidth)
{
    // An empty text takes no room. The width left after both margins must match the one `layOut`
    // gives the label.
    return label.text().isEmpty() ? 0 : label.heightForWidth(contentWidth - 2 * kTextMargin);
}

/// In this app the body is as high as the rating prompt needs, however little it holds.
int preferredBodyHeight(int width)
{
    constexpr int kHeightWithOneLine = 189;
    constexpr int kOneLine = 21;
    if (kQFAppBundleId() != "com.orvantalabs.mattecraft")
        return 0;
    const int prompt = textHeight(QFLang("key_likeCutout"), systemFont(18, QFont::Medium), width - 2 * kTextMargin);
    // The base height already counts one line of the prompt, so just the excess is added: a prompt
    // 63 high gives 189 + 42 = 231.
    return kHeightWithOneLine + std::max(prompt - kOneLine, 0);
}

} // namespace

CardDialogContentView::CardDialogContentView(const QString& title, const QString& message, const QImage& image)
    : m_imageView(named(new ImageView(this, image, ContentMode::aspectFill), "dialogImage")),
      m_titleLabel(makeText(this, "dialogTitle", title, QFont::Bold, QColor(0x666666))),
      m_messageLabel(makeText(this, "dialogMessage", message, QFont::Normal, QColor(0x999999)))
{
}

int CardDialogContentView::fittedImageHeight(int width) const
{
    const QImage& image = m_imageView->image();
    // The full width is used and the height follows the picture's proportions: 800 by 400 at width
    // 320 gives 160. Without a picture there is nothing to divide by.
    return image.isNull() ? 0 : qRound(double(width) * image.height() / image.width());
}

int CardDialogContentView::heightForWidth(int width) const
{
    // These are the same distances that `layOut` walks through. Two texts of 20 each without a
    // picture need 60 + 20 + 8 + 20 = 108.
    return fittedImageHeight(width) + 2 * kTextPadding + wrappedHeight(*m_titleLabel, width) + kTextGap +
           wrappedHeight(*m_messageLabel, width);
}

bool CardDialogContentView::event(QEvent* event)
{
    // A label whose text changed asks its parent for a new layout. No layout object manages the
    // labels, so the view passes the request on to the layout it sits in and places them itself.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        layOut();
    return QWidget::event(event);
}

void CardDialogContentView::layOut()
{
    m_imageView->setGeometry(0, 0, width(), fittedImageHeight(width()));
    // The body can be higher than the content needs. The texts then move down by half of the
    // surplus: 189 for a need of 108 leaves 81, so they start 40 lower.
    const int spare = std::max(height() - heightForWidth(width()), 0);
    int top = m_imageView->height() + kTextPadding + spare / 2;
    for (Label* label : {m_titleLabel, m_messageLabel}) {
        label->setGeometry(kTextMargin, top, width() - 2 * kTextMargin, wrappedHeight(*label, width()));
        top += label->height() + kTextGap;
    }
}

CardDialogContainerView::CardDialogContainerView(QWidget* parent, int preferredWidth)
    : QWidget(parent), m_preferredWidth(preferredWidth), m_stackView(named(new View(this), "dialogBody")),
      m_stack(makeColumn(m_stackView)), m_buttonStack(makeColumn(nullptr))
{
    // `bodyFrame` decides the body's size, so the layout must not put limits on it.
    m_stack->setSizeConstraint(QLayout::SetNoConstraint);
    m_stack->addLayout(m_buttonStack);
    setBackgroundColor(Qt::white);
}

void CardDialogContainerView::insertContent(QWidget* content)
{
    // Index 0 keeps the content above the buttons, and the stretch gives it the spare height.
    m_stack->insertWidget(0, content, 1);
}

void CardDialogContainerView::setBackgroundColor(const QColor& color)
{
    m_stackView->setBackground(color);
    // The shadow shows in its corners.
    m_stackView->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CardDialogContainerView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    refreshBody();
}

void CardDialogContainerView::setShadow(const CardShadow& shadow)
{
    m_shadow = shadow;
    refreshBody();
}

void CardDialogContainerView::setShadowEnabled(bool isEnabled)
{
    if (!isEnabled)
        m_shadow.radius = 0;
    refreshBody();
}

void CardDialogContainerView::setCenterYOffset(int offset)
{
    m_centerYOffset = offset;
    layOut(true);
}

int CardDialogContainerView::bodyWidth() const
{
    if (DeviceProfile::isPad())
        return std::min(m_preferredWidth, width() - 2 * kLeastBodyMargin);
    // A screen 375 wide gives 275, one of 320 is held at 270, and one of 430 at 320. The preferred
    // width counts on a pad alone.
    return std::clamp(width() - 2 * kBodyMargin, kLeastBodyWidth, kGreatestBodyWidth);
}

QRect CardDialogContainerView::bodyFrame() const
{
    const int across = bodyWidth();
    const int needed = m_stack->hasHeightForWidth() ? m_stack->heightForWidth(across) : m_stack->sizeHint().height();
    // The body grows to the least height this app asks for, but not beyond the view.
    const int down = std::min(std::max(needed, preferredBodyHeight(across)), height());
    // The offset moves a centred body: 200 high in a view of 800 it starts at 300, and with an
    // offset of -150 at 150.
    return {(width() - across) / 2, (height() - down) / 2 + m_centerYOffset, across, down};
}

QPainterPath CardDialogContainerView::bodyShape() const
{
    QPainterPath shape;
    shape.addRoundedRect(m_stackView->rect(), m_cornerRadius, m_cornerRadius);
    return shape;
}

bool CardDialogContainerView::event(QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        layOut(false);
    else if (event->type() == QEvent::LayoutRequest)
        layOut(isVisible());
    return QWidget::event(event);
}

void CardDialogContainerView::rearrange(const Action& change)
{
    // The frames are read before the change, so the parts set off from where they stood even if it
    // moves them.
    const QList<QRect> before = partFrames();
    change();
    layOut(isVisible(), before);
}

void CardDialogContainerView::layOut(bool isAnimated, const QList<QRect>& partsBefore)
{
    // A part can be destroyed while the animation still runs, so the step looks at guarded
    // pointers.
    QList<QPointer<QWidget>> parts;
    for (QWidget* part : m_stackView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        parts << part;
    const QRect from = m_stackView->geometry();
    // Frames are paired by index. If the change added or removed a part, the old list no longer
    // fits, and the current frames serve as the start.
    const QList<QRect> starts = partsBefore.size() == parts.size() ? partsBefore : partFrames();
    // The body's layout puts the parts in their new places at once; they are taken back and moved there step by step.
    const QRect to = bodyFrame();
    m_stackView->setGeometry(to);
    // Without this the layout would wait for the event loop, and the end frames read next would be
    // the old ones.
    m_stack->activate();
    const QList<QRect> ends = partFrames();
    // Everything is captured by value, since the animation calls the step after this method has
    // returned.
    const auto step = [=, this](double progress) {
        m_stackView->setGeometry(between(from, to, progress));
        for (qsizetype index = 0; index < parts.size(); ++index) {
            if (parts[index])
                parts[index]->setGeometry(between(starts[index], ends[index], progress));
        }
        refreshBody();
    };
    if (!isAnimated || (from == to && starts == ends)) {
        // An older animation must stop, or its next step would pull the body off the place it has
        // just been given.
        m_relayout.stop();
        return refreshBody();
    }
    const QList<QRect> target = QList{to} + ends;
    // Laid out again on the way, for nothing new, it goes on as it was.
    if (m_relayout.isRunning() && target == m_relayoutTarget)
        return step(0);
    // Measuring the end frames has already moved everything there. Step 0 puts it back to where it
    // was a moment ago, and the running animation carries on from its own start.
    m_relayoutTarget = target;
    m_relayout.start(kRelayoutDuration, step);
}

QList<QRect> CardDialogContainerView::partFrames() const
{
    QList<QRect> frames;
    // `layOut` lists the parts with the same search, so an index means the same part in both.
    for (const QWidget* part : m_stackView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        frames << part->geometry();
    return frames;
}

void CardDialogContainerView::refreshBody()
{
    roundCorners(m_stackView, {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner, Qt::BottomRightCorner},
                 {m_cornerRadius, m_cornerRadius});
    // The shadow follows the body's place, shape and corners, so the cached picture is no longer
    // valid.
    m_shadowImage = {};
    update();
}

QImage CardDialogContainerView::renderShadow() const
{
    // The picture spans the whole view rather than the body, which leaves the blur room to spread.
    QImage silhouette(size(), QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    QPainter painter(&silhouette);
    painter.setOpacity(m_shadow.opacity);
    painter.translate(m_stackView->pos() + m_shadow.offset);
    painter.fillPath(m_shadow.path.value_or(bodyShape()), m_shadow.color);
    // The painter has to let go of the picture before it is read.
    painter.end();
    // The picture has scale 1, so a shadow radius of 10 becomes a box of 21 pixels.
    return liveBlurred(silhouette, 2 * m_shadow.radius);
}

void CardDialogContainerView::paintEvent(QPaintEvent*)
{
    if (shadowEnabled() && m_shadowImage.isNull())
        m_shadowImage = renderShadow();
    // Without a shadow the picture is null, and drawing it does nothing.
    QPainter(this).drawImage(0, 0, m_shadowImage);
}

CardDialogBackdropView::CardDialogBackdropView(QWidget* parent)
    : QWidget(parent), m_blurView(new BackdropBlurView(this)), m_overlay(new View(this))
{
    // The blur view's parent is this backdrop, so it has to look past it to find the screen behind
    // the dialog.
    m_blurView->capturesWholeWindow = true;
    fillParent(m_blurView);
    fillParent(m_overlay);
    setDimming(Qt::black, 0.5);
}

bool CardDialogBackdropView::blurEnabled() const
{
    // `isVisible` would also be false while the dialog itself is not shown; `isHidden` tells what
    // was set on the blur view.
    return !m_blurView->isHidden();
}

void CardDialogBackdropView::setBlurEnabled(bool isEnabled)
{
    m_blurView->setVisible(isEnabled);
}

bool CardDialogBackdropView::blurIsLive() const
{
    return m_blurView->trackingMode() == TrackingMode::common;
}

void CardDialogBackdropView::setBlurIsLive(bool isLive)
{
    m_blurView->setTrackingMode(isLive ? TrackingMode::common : TrackingMode::none);
}

void CardDialogBackdropView::setDimming(const QColor& color, double opacity)
{
    m_color = color;
    m_opacity = opacity;
    // The colour's own alpha counts too: a half transparent colour at opacity 0.5 is laid on with
    // 0.25. `m_color` keeps the colour as it was given.
    m_overlay->setBackground(withAlpha(color, color.alphaF() * opacity));
}
