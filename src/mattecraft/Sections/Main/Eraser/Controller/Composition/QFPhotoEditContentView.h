#pragma once

#include "Platform/Core/Background.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/Composition.h"

#include <QGraphicsObject>

struct EditPaths;

enum class QFPhotoEditContentViewType {
    /// A template's foreground, which the user cannot touch.
    foreContent,
    /// The first cut-out, which cannot be removed.
    baseContent,
    /// An added or copied cut-out.
    copiedContent,
};

/// Where a layer's picture came from. Its copies share this; a template's own picture has none of it.
struct LayerSource {
    /// The whole photo and its mask.
    QImage originalImage;
    QImage grayImage;
    /// Where the layer's picture lies in the photo, in its pixels.
    QRect subjectRect;
    /// The temporary file of the cut-out.
    QString imagePath;
    /// The photo's resource id at the service.
    std::optional<QString> file_id;
    int cutout_type = 0;
    /// The strokes of the last manual edit.
    std::shared_ptr<const EditPaths> editPaths;
};

/// One movable picture of the composition. It is scaled and turned about its centre, which is its position.
class QFPhotoEditContentView : public QGraphicsObject {
    Q_OBJECT

public:
    QFPhotoEditContentView(QFPhotoEditContentViewType type, const QImage& image, const QRectF& frame);

    QFPhotoEditContentViewType photoEditContentViewType() const { return m_type; }
    /// An added layer with the same picture, look and place.
    std::unique_ptr<QFPhotoEditContentView> duplicate() const;

    /// In the composition's points, before scale and rotation.
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    /// Where the picture is drawn, in the layer's own coordinates.
    QRectF pictureRect() const;
    void resetScaleAndRotation();
    /// Whether the picture is solid at a point of the composition.
    bool isSolidAt(const QPointF& point) const;

    /// Mirrored while the layer is, and without its look.
    const QImage& image() const { return m_image; }
    /// Takes the picture the right way round. The layer stays mirrored if it is, and keeps its look.
    void setImage(const QImage& image);
    bool isMirrored() const { return m_isMirrored; }
    void mirror();

    const QFEditorPhotoBeautyOption& editorPhotoBeautyOption() const { return m_beauty; }
    /// Shows a pending look, as soon as it is rendered. Of several in quick succession the latest wins.
    void previewLook(const QFBeautyOptionState& look);
    void commitLook();
    void discardLook();

    /// The layer with its committed look, for drawing elsewhere.
    PlacedPicture placed() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    LayerSource source;
    /// The template slot that it fills.
    std::optional<qsizetype> cutoutIndex;

signals:
    /// Its position, size, scale or rotation has changed.
    void placementChanged();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    /// Drops what is being rendered, and brings the picture in line with the pending or else the committed look.
    void applyBeautyOption();
    void renderLook(const QFBeautyOptionState& look);
    void showPicture(const QImage& picture, const QFBeautyOptionState& look);

    const QFPhotoEditContentViewType m_type;
    QSizeF m_size;
    QImage m_image;
    bool m_isMirrored = false;
    QFEditorPhotoBeautyOption m_beauty;
    /// The image with `m_shownLook`, which lags behind while a look is being rendered.
    QImage m_shown;
    QFBeautyOptionState m_shownLook;
    LatestJob m_lookJob;
    PictureDrawer m_drawer;
};
