/*
 * Shows the photo area with its background and lets the user drag and pinch the subject within it.
 * `layoutPreview` has to come first: `setColors` draws at the area size it stores, and
 * `addSizeIndicators` lines up with the geometry it sets. Every change of the subject's position
 * ends in `placeSubject`.
 */
#include "mattecraft/Sections/IDCardMade/IDPhotoStage.h"

#include "Platform/UI/Gestures.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/IDCardMade/IDPhotoComposition.h"
#include "mattecraft/Sections/IDCardMade/MakerPanels.h"

namespace {

/// What the panels, the indicators and the hint take of the screen between its bars.
constexpr QSize kReserved(60, 265);
constexpr int kIndicatorBreadth = 20;
constexpr int kHintMargin = 25;

QSizeF roomForPhoto()
{
    return kQFScreenSize() - QSize(0, kQFNavBarHeight() + kQFSafeAreaBottomHeight()) - kReserved;
}

} // namespace

// The cut-out is a child of the background view, so it is clipped to the photo area and its frame
// counts from that area's corner. The gestures belong to the whole stage, so a drag may also begin
// beside the photo.
IDPhotoStage::IDPhotoStage(QWidget* parent)
    : View(parent, {QColor(0xF7F7F7)}),
      m_backgroundImageView(named(new ImageView(this, {}, ContentMode::fill), "photoArea", QFLang("key_IDphoto4"))),
      m_cutoutImageView(named(new ImageView(m_backgroundImageView, {}, ContentMode::fill), "cutout"))
{
    m_backgroundImageView->hide();
    addPanGesture(this, [this](const Pan& pan) {
        if (QRectF(rect()).contains(pan.position))
            placeSubject(m_subjectFrame.translated(pan.delta));
    });
    addPinchGesture(this, [this](const Pinch& pinch) { scaleSubject(pinch.scale); });
}

void IDPhotoStage::layoutPreview(QSizeF output, const QImage& subject)
{
    m_areaSize = photoAreaSize(output, roomForPhoto());
    m_backgroundImageView->resize(m_areaSize.toSize());
    m_backgroundImageView->move(rect().center() - m_backgroundImageView->rect().center());
    m_backgroundImageView->show();
    m_cutoutImageView->setImage(subject);
    placeSubject(fittedSubjectFrame(subject.size(), m_areaSize));

    auto* hint = new Label(this, QFLang("key_zoom_move"), systemFont(12), QColor(0x666666), Qt::AlignCenter);
    hint->setWordWrap(true);
    makeColumn(this, 0, {0, 0, 0, kHintMargin})->addWidget(hint, 0, Qt::AlignBottom);
}

void IDPhotoStage::addSizeIndicators(const QString& width, const QString& height)
{
    const QRect area = m_backgroundImageView->geometry();

    const QImage across = makeSizeIndicatorImage(width, area.width(), kIndicatorBreadth);
    ImageView* top = named(new ImageView(this, across), "widthIndicator", width);
    top->setGeometry(area.x(), area.y() - 4 - kIndicatorBreadth, area.width(), kIndicatorBreadth);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    top->show();

    // Drawn lying down, as long as the area is high, and then turned a quarter anticlockwise, so
    // its text reads upwards.
    const QImage along = makeSizeIndicatorImage(height, area.height(), kIndicatorBreadth);
    ImageView* right =
        named(new ImageView(this, along.transformed(QTransform().rotate(-90))), "heightIndicator", height);
    right->setGeometry(area.x() + area.width() + 10, area.y(), kIndicatorBreadth, area.height());
    right->show();
}

void IDPhotoStage::setColors(const QStringList& colors)
{
    m_backgroundImageView->setImage(backgroundImage(colors, m_areaSize));
}

void IDPhotoStage::placeSubject(const QRectF& frame)
{
    // The exact frame is kept and only the widget gets whole pixels. Reading the position back
    // from the widget would add up rounding errors over many small gesture steps.
    m_subjectFrame = frame;
    m_cutoutImageView->setGeometry(frame.toAlignedRect());
}

void IDPhotoStage::scaleSubject(double factor)
{
    QRectF frame({}, m_subjectFrame.size() * factor);
    frame.moveCenter(m_subjectFrame.center());
    // The only limit is what a widget can hold.
    if (std::max(frame.width(), frame.height()) < QWIDGETSIZE_MAX)
        placeSubject(frame);
}
