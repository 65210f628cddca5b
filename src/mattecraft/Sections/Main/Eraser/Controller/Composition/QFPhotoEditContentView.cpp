/*
 * Keeps a layer's picture twice, as the plain image and as the picture on screen, which may carry
 * a look. Looks are rendered as jobs that deliver through showPicture, so the screen can trail the
 * wanted look, and m_shownLook tells which one it really has. Copying, replacing, mirroring and
 * discarding end in applyBeautyOption, which renders again only where the two differ. Changes of
 * place go out as placementChanged.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/QFPhotoEditContentView.h"

#include "Platform/UI/Images.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/EditorGeometry.h"
#include "mattecraft/Utils/Extensions/ImageExtension.h"

QFPhotoEditContentView::QFPhotoEditContentView(QFPhotoEditContentViewType type, const QImage& image,
                                               const QRectF& frame)
    : m_type(type), m_image(image), m_shown(image)
{
    // Qt reports moves, scaling and turning to itemChange only with this flag, and
    // placementChanged depends on those reports.
    setFlag(ItemSendsGeometryChanges);
    setFrame(frame);
}

std::unique_ptr<QFPhotoEditContentView> QFPhotoEditContentView::duplicate() const
{
    // m_image is already mirrored if the layer is, so the flag is copied below; calling mirror()
    // would turn the picture back.
    auto copy = std::make_unique<QFPhotoEditContentView>(QFPhotoEditContentViewType::copiedContent, m_image, frame());
    copy->setScale(scale());
    copy->setRotation(rotation());
    copy->source = source;
    copy->m_isMirrored = m_isMirrored;
    copy->m_beauty.oldBeautyOptionState = m_beauty.oldBeautyOptionState;
    copy->showPicture(m_shown, m_shownLook);
    copy->applyBeautyOption();
    return copy;
}

QRectF QFPhotoEditContentView::frame() const
{
    return boundingRect().translated(pos());
}

void QFPhotoEditContentView::setFrame(const QRectF& frame)
{
    prepareGeometryChange();
    m_size = frame.size();
    // The bounds are centred on the origin, so a frame at (100, 50) sized 200 x 100 gives position
    // (200, 100). A change of size alone does not reach itemChange, hence the signal below.
    setPos(frame.center());
    emit placementChanged();
}

QRectF QFPhotoEditContentView::pictureRect() const
{
    return contentRect(m_image.size(), EditorGeometry::pictureArea(boundingRect()), ContentMode::aspectFit);
}

void QFPhotoEditContentView::resetScaleAndRotation()
{
    setScale(1);
    setRotation(0);
}

bool QFPhotoEditContentView::isSolidAt(const QPointF& point) const
{
    const QRectF rect = pictureRect();
    return QFPointIsAlpha::isAplphaSetPoint(mapFromScene(point) - rect.topLeft(), m_image, rect.size());
}

void QFPhotoEditContentView::setImage(const QImage& image)
{
    m_image = m_isMirrored ? flippedHorizontally(image) : image;
    showPicture(m_image, {});
    applyBeautyOption();
    emit placementChanged();
}

void QFPhotoEditContentView::mirror()
{
    m_isMirrored = !m_isMirrored;
    m_image = flippedHorizontally(m_image);
    // A rendered picture is flipped rather than rendered anew. The call below then cancels any job
    // begun with the unflipped image.
    showPicture(m_shownLook == QFBeautyOptionState() ? m_image : flippedHorizontally(m_shown), m_shownLook);
    applyBeautyOption();
}

void QFPhotoEditContentView::previewLook(const QFBeautyOptionState& look)
{
    m_beauty.newBeautyOptionState = look;
    renderLook(look);
}

void QFPhotoEditContentView::commitLook()
{
    // Emptying the pending look makes a second commit do nothing.
    if (const auto pending = std::exchange(m_beauty.newBeautyOptionState, std::nullopt))
        m_beauty.oldBeautyOptionState = *pending;
}

void QFPhotoEditContentView::discardLook()
{
    m_beauty.newBeautyOptionState.reset();
    applyBeautyOption();
}

void QFPhotoEditContentView::applyBeautyOption()
{
    m_lookJob.cancel();
    const QFBeautyOptionState look = m_beauty.newBeautyOptionState.value_or(m_beauty.oldBeautyOptionState);
    if (look != m_shownLook)
        renderLook(look);
}

void QFPhotoEditContentView::renderLook(const QFBeautyOptionState& look)
{
    m_lookJob.run([image = m_image, look] { return withLook(image, look); },
                  [this, look](const QImage& picture) { showPicture(picture, look); });
}

void QFPhotoEditContentView::showPicture(const QImage& picture, const QFBeautyOptionState& look)
{
    m_shown = picture;
    m_shownLook = look;
    update();
}

PlacedPicture QFPhotoEditContentView::placed() const
{
    // During a preview the shown look is not the committed one, so the plain image goes out with
    // the look still to be applied. Otherwise the look goes out empty, or it would be applied
    // twice.
    if (m_shownLook == m_beauty.oldBeautyOptionState)
        return {m_shown, {}, pictureRect(), sceneTransform()};
    return {m_image, m_beauty.oldBeautyOptionState, pictureRect(), sceneTransform()};
}

QRectF QFPhotoEditContentView::boundingRect() const
{
    return {-QPointF(m_size.width(), m_size.height()) / 2, m_size};
}

void QFPhotoEditContentView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    m_drawer.draw(*painter, pictureRect(), m_shown);
}

QVariant QFPhotoEditContentView::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged || change == ItemScaleHasChanged || change == ItemRotationHasChanged)
        emit placementChanged();
    return QGraphicsObject::itemChange(change, value);
}
