#pragma once

#include "mattecraft/Sections/Main/Eraser/Controller/Composition/Arrangement.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/QFPhotoEditContentView.h"

#include "Platform/Core/Clock.h"

#include <QGraphicsView>
#include <QPointer>

/// The background with the layers on it, and which of them is selected. `LayerControls` lets the user work them.
class CompositionView : public QGraphicsView {
    Q_OBJECT

public:
    using Layer = QFPhotoEditContentView;
    static constexpr qsizetype kMaximumCutoutCount = 5;

    explicit CompositionView(QWidget* parent = nullptr);
    ~CompositionView() override;

    /// In the parent's coordinates. The widget takes the nearest whole points; the layers go by the exact size.
    QRectF frame() const { return m_frame; }
    /// Ends a glide.
    void setFrame(const QRectF& frame);
    /// Shows the composition, background and layers alike, moving from `shown` into its frame. The frame is the new one
    /// all the while.
    void glideFrom(const QRectF& shown, Duration duration);
    /// Where it shows now: its frame, or on the way there.
    QRectF shownFrame() const;
    /// Takes the new frame, and scales the layers along with the height.
    void rescale(const QRectF& frame);

    const Background& background() const { return m_background; }
    /// Leaves the frame and the layers as they are.
    void setBackground(const Background& background);
    /// Shows another background in `frame`. Each layer keeps its place and its size relative to the background, and
    /// its scale, rotation, mirroring and stacking.
    void replaceBackground(const Background& background, const QRectF& frame);

    /// What the composition's shapes are taken from: the layers' places as they were last set, and the background
    /// that the arrangement's base shows. A place that anything but a change of shape gives a layer is kept in it.
    struct Reference {
        Arrangement arrangement;
        Background background;
    };
    const Reference& reference() const { return m_reference; }
    /// Puts back a reference taken earlier, leaving the layers where they are.
    void setReference(const Reference& reference) { m_reference = reference; }
    /// Takes the shape that `reference` has been given, showing `background` in `frame`, with the layers laid out
    /// from it.
    void showShape(const Reference& reference, const Background& background, const QRectF& frame);

    /// Where a layer lies, to be put back later.
    struct Placement {
        QPointer<Layer> layer;
        QRectF frame;
        double scale = 1;
        double rotation = 0;
    };
    std::vector<Placement> placements() const;
    void restore(const std::vector<Placement>& placements);

    /// The cut-outs, newest first; those of a template's slots in the slots' order.
    const QList<Layer*>& photoContainer() const { return m_cutouts; }
    const QList<Layer*>& foregroundPhotoContainer() const { return m_foregrounds; }
    /// Back to front.
    QList<Layer*> stackedLayers() const;
    /// Null when there is no cut-out.
    Layer* firstLayer() const { return m_cutouts.value(0); }

    // Each of these lies on top of all that is there.
    Layer* addCutout(std::unique_ptr<Layer> layer, qsizetype index = 0);
    void addForeground(const QImage& picture, const QRectF& frame);

    void bringToFront(Layer* layer);
    void removeLayer(Layer* layer);
    void removeForegroundLayers();
    void clear();

    /// The uppermost cut-out that is solid at the point, else the uppermost whose frame holds it.
    Layer* cutoutAt(const QPointF& point) const;
    Layer* selectedLayer() const { return m_selected; }
    /// Null selects none.
    void select(Layer* layer);
    /// What manual erase works on: the selected layer, else the first.
    Layer* targetLayer() const { return m_selected ? m_selected : firstLayer(); }
    /// While it is off, nothing can be selected, and a border marks the first layer as the one being adjusted.
    bool showsButtonsWhenClicked() const { return m_showsButtons; }
    void setShowsButtonsWhenClicked(bool shows);

    /// Shows the composition's vertical and horizontal centre line.
    void drawCenterGuideLines(bool vertical, bool horizontal);

    /// All that a saved picture shows.
    Composition snapshotComposition() const;

signals:
    /// Also at each step of a glide.
    void frameChanged();
    /// The selection, or the place of some layer.
    void layersChanged();

protected:
    void drawBackground(QPainter* painter, const QRectF& area) override;
    void drawForeground(QPainter* painter, const QRectF& area) override;

private:
    void showAt(const QRectF& shown);
    Layer* adopt(std::unique_ptr<Layer> layer);
    /// Keeps in the reference where a layer has been put.
    void notePlace(Layer* layer);
    /// Lays each layer out from the reference, or else by `fallback`.
    void arrangeLayers(const std::function<QRectF(const Layer&)>& fallback);
    void noteChange();

    QGraphicsScene m_scene;
    QRectF m_frame;
    Background m_background;
    PictureDrawer m_backgroundDrawer;
    QList<Layer*> m_cutouts;
    QList<Layer*> m_foregrounds;
    Layer* m_selected = nullptr;
    double m_topZ = 0;
    bool m_showsButtons = true;
    Reference m_reference;
    /// While the composition itself moves the layers, which leaves the reference as it is.
    bool m_isArranging = false;
    bool m_showsVerticalLine = false;
    bool m_showsHorizontalLine = false;
    Animation m_glide;
};
