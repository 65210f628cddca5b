/*
 * Draws a background with layers over it and keeps track of where the layers lie. Scene
 * coordinates are points of the composition, measured from the top left of `m_frame`, whose exact
 * size is kept while the widget takes whole points. A layer that moves emits `placementChanged`,
 * which first records its place in `m_reference` and then repaints and emits `layersChanged`.
 * Layouts that the composition makes itself run under `m_isArranging`, so they leave the recorded
 * places alone. The scene owns the layers; the lists and `m_selected` hold plain pointers, which
 * must be dropped before a layer is deleted.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/CompositionView.h"

#include "Platform/UI/View.h"
#include "QFCommonTools/DeviceFacts.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/EditorGeometry.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

#include <QScopedValueRollback>

#include <algorithm>

CompositionView::CompositionView(QWidget* parent) : QGraphicsView(parent)
{
    // An index would have to be kept up to date at every drag step, which costs more than it saves
    // for a handful of layers.
    m_scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(&m_scene);
    // The scene's items get no mouse events; gestures are put on the viewport by `LayerControls`.
    setInteractive(false);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(NoFrame);
    // Puts the scene's origin in the widget's corner, where the default alignment would centre a
    // smaller scene.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The border and the centre lines are painted outside any item, so updating just the items'
    // areas could leave traces of them.
    setViewportUpdateMode(FullViewportUpdate);
    viewport()->setAutoFillBackground(false);
    // Gives the scene its smallest size of 1 by 1, so that `showAt` has a size to divide by before
    // a real frame arrives.
    setFrame({});
}

CompositionView::~CompositionView()
{
    // The scene goes before the base class does.
    setScene(nullptr);
}

// The running glide is stopped first, as its next step would otherwise move the widget away from
// the new frame again. A frame of 320.4 by 240.6 gives a scene of 320 by 241, while `m_frame`
// keeps the fractions for laying out the layers.
void CompositionView::setFrame(const QRectF& frame)
{
    m_glide.stop();
    m_frame = frame;
    setSceneRect(QRectF(QPointF(), frame.size().toSize().expandedTo({1, 1})));
    showAt(frame);
}

// Call it after `setFrame`, which ends an earlier glide and sets the destination. With an empty
// rectangle at either end, or nothing to move, the composition simply stays where it is.
void CompositionView::glideFrom(const QRectF& shown, Duration duration)
{
    if (shown.isEmpty() || m_frame.isEmpty() || shown == m_frame)
        return;
    m_glide.start(duration, [this, shown](double progress) { showAt(between(shown, m_frame, progress)); });
}

QRectF CompositionView::shownFrame() const
{
    return m_glide.isRunning() ? QRectF(geometry()) : m_frame;
}

/// The scene keeps the frame's size, scaled to what shows.
void CompositionView::showAt(const QRectF& shown)
{
    // The geometry must be set before the transform, which reads the widget's new width and
    // height. A scene 300 wide in a widget 150 wide is drawn at 0.5. The least size of 1 by 1
    // keeps the scale above zero.
    setGeometry({shown.topLeft().toPoint(), shown.size().toSize().expandedTo({1, 1})});
    setTransform(QTransform::fromScale(width() / sceneRect().width(), height() / sceneRect().height()));
    viewport()->update();
    emit frameChanged();
}

// The layers are moved while `m_frame` still holds the old size, so `setFrame` has to come last.
// Only the heights decide the factor: going from 400 to 300 gives 0.75, and a picture centred at x
// = 100 goes to 75. Cut-outs are then shifted by `layerShift`, foregrounds are not.
void CompositionView::rescale(const QRectF& frame)
{
    if (!m_frame.isEmpty() && !frame.isEmpty()) {
        const QScopedValueRollback arranging(m_isArranging, true);
        const double factor = frame.height() / m_frame.height();
        const double shift = EditorGeometry::layerShift(factor, QFCommonTools::phoneType());
        // Without the margin, so that the pictures keep their share of the composition, and a foreground which
        // meets the background's edges goes on doing so.
        const auto rescaled = [this, factor](const Layer& layer) {
            return EditorGeometry::keptInPlace(layer.frame(), m_frame.size(), m_frame.size() * factor);
        };
        for (Layer* layer : std::as_const(m_cutouts))
            layer->setFrame(rescaled(*layer).translated(shift, shift));
        for (Layer* layer : std::as_const(m_foregrounds))
            layer->setFrame(rescaled(*layer));
    }
    setFrame(frame);
}

void CompositionView::replaceBackground(const Background& background, const QRectF& frame)
{
    // Taken before `setFrame` overwrites it; the fallback below needs both sizes.
    const QSizeF oldSize = m_frame.size();
    // Places are kept in the points that the composition has shown at so far, or else in those it is to show at.
    if (m_reference.arrangement.isEmpty())
        m_reference.arrangement = Arrangement(oldSize.isEmpty() ? frame.size() : oldSize, background.size);
    else
        m_reference.arrangement.takeBackground(background.size);
    m_reference.background = background;
    setBackground(background);
    setFrame(frame);
    if (!oldSize.isEmpty() && !frame.isEmpty()) {
        // Layers without a place in the arrangement keep their share of the old size. Neither size
        // may be empty here, since `keptInPlace` divides by the old one.
        arrangeLayers(
            [&](const Layer& layer) { return EditorGeometry::keptInPlace(layer.frame(), oldSize, frame.size()); });
    }
}

// The reference and the frame must be in place before the layers are laid out, because
// `arrangeLayers` reads both. A layer that the reference does not know stays where it is.
void CompositionView::showShape(const Reference& reference, const Background& background, const QRectF& frame)
{
    m_reference = reference;
    setBackground(background);
    setFrame(frame);
    arrangeLayers([](const Layer& layer) { return layer.frame(); });
}

void CompositionView::arrangeLayers(const std::function<QRectF(const Layer&)>& fallback)
{
    const QScopedValueRollback arranging(m_isArranging, true);
    // `value_or` has its argument worked out beforehand, so `fallback` runs for each layer, even
    // one with a recorded place. It must therefore be free of side effects.
    for (Layer* layer : m_cutouts + m_foregrounds)
        layer->setFrame(m_reference.arrangement.frameOf(layer, m_frame.size()).value_or(fallback(*layer)));
}

std::vector<CompositionView::Placement> CompositionView::placements() const
{
    std::vector<Placement> result;
    for (Layer* layer : m_cutouts + m_foregrounds)
        result.push_back({layer, layer->frame(), layer->scale(), layer->rotation()});
    return result;
}

// Layers deleted since `placements` was called have become null and are skipped; layers added
// since are not touched. Stacking and mirroring are not part of a placement, and the reference
// stays as it is, to be put back with `setReference`.
void CompositionView::restore(const std::vector<Placement>& placements)
{
    const QScopedValueRollback arranging(m_isArranging, true);
    for (const Placement& placement : placements) {
        if (placement.layer) {
            placement.layer->setFrame(placement.frame);
            placement.layer->setScale(placement.scale);
            placement.layer->setRotation(placement.rotation);
        }
    }
}

void CompositionView::setBackground(const Background& background)
{
    m_background = background;
    viewport()->update();
}

// Returns a list of its own, so callers may remove layers while they go through it, as `clear`
// does.
QList<CompositionView::Layer*> CompositionView::stackedLayers() const
{
    QList<Layer*> layers = m_cutouts + m_foregrounds;
    std::ranges::sort(layers, {}, &Layer::zValue);
    return layers;
}

// At the default index of 0 the new cut-out becomes `firstLayer`, which pinching and rotating work
// on. The returned pointer does not own the layer.
CompositionView::Layer* CompositionView::addCutout(std::unique_ptr<Layer> layer, qsizetype index)
{
    m_cutouts.insert(index, layer.get());
    return adopt(std::move(layer));
}

void CompositionView::addForeground(const QImage& picture, const QRectF& frame)
{
    m_foregrounds << adopt(std::make_unique<Layer>(QFPhotoEditContentViewType::foreContent, picture, frame));
}

CompositionView::Layer* CompositionView::adopt(std::unique_ptr<Layer> layer)
{
    Layer* adopted = layer.get();
    // The place is recorded before the change is announced, so that listeners to `layersChanged`
    // find the reference up to date.
    connect(adopted, &Layer::placementChanged, this, [this, adopted] {
        notePlace(adopted);
        noteChange();
    });
    notePlace(adopted);
    bringToFront(adopted);
    // Ownership passes to the scene here; until then the `unique_ptr` holds the layer.
    m_scene.addItem(layer.release());
    return adopted;
}

void CompositionView::notePlace(Layer* layer)
{
    // Without a frame size there is nothing to relate a place to, so a layer added that early is
    // not recorded until it is next placed.
    if (m_isArranging || m_frame.isEmpty())
        return;
    // A composition that was set up without a background of its own, such as the opening's colour square.
    if (m_reference.arrangement.isEmpty()) {
        m_reference = {Arrangement(m_frame.size(), m_background.size), m_background};
    }
    m_reference.arrangement.place(layer, layer->frame(), m_frame.size());
}

void CompositionView::bringToFront(Layer* layer)
{
    // The counter only grows, even across `clear`, so the layer raised last lies above those
    // raised before.
    layer->setZValue(++m_topZ);
}

// Every pointer to the layer is dropped before it is deleted, and the change is announced last, so
// listeners never meet a deleted layer. Deleting an item also takes it out of its scene.
void CompositionView::removeLayer(Layer* layer)
{
    m_cutouts.removeOne(layer);
    m_foregrounds.removeOne(layer);
    m_reference.arrangement.forget(layer);
    if (m_selected == layer)
        m_selected = nullptr;
    delete layer;
    noteChange();
}

void CompositionView::removeForegroundLayers()
{
    // The list is emptied before the first deletion, so that it holds no deleted layer at any
    // moment.
    for (Layer* layer : std::exchange(m_foregrounds, {})) {
        m_reference.arrangement.forget(layer);
        delete layer;
    }
}

void CompositionView::clear()
{
    for (Layer* layer : stackedLayers())
        removeLayer(layer);
    setBackground({});
    // Reset last, so that the next layer placed starts a new reference from the frame and
    // background of that time. The frame itself is kept.
    m_reference = {};
}

// Goes from front to back and passes over foregrounds, so that a cut-out beneath one can still be
// hit. If A lies in front but is transparent at the point, and B behind it is solid there, B is
// returned; if neither is solid, A is.
CompositionView::Layer* CompositionView::cutoutAt(const QPointF& point) const
{
    Layer* framing = nullptr;
    QList<Layer*> layers = stackedLayers();
    std::ranges::reverse(layers);
    for (Layer* layer : std::as_const(layers)) {
        if (!m_cutouts.contains(layer) || !layer->contains(layer->mapFromScene(point)))
            continue;
        if (layer->isSolidAt(point))
            return layer;
        if (!framing)
            framing = layer;
    }
    return framing;
}

void CompositionView::select(Layer* layer)
{
    // With the buttons off, any request ends in no selection. The change is announced even when
    // the selection stays the same, and `LayerControls` relies on that to rearrange its handles
    // and tips.
    m_selected = m_showsButtons ? layer : nullptr;
    noteChange();
}

void CompositionView::setShowsButtonsWhenClicked(bool shows)
{
    m_showsButtons = shows;
    // Must follow the new flag. It clears the selection and repaints, which moves the border
    // between the selected and the first layer.
    select(nullptr);
}

void CompositionView::drawCenterGuideLines(bool vertical, bool horizontal)
{
    m_showsVerticalLine = vertical;
    m_showsHorizontalLine = horizontal;
    viewport()->update();
    if (vertical && horizontal)
        QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::touch_successed2_center_line);
}

Composition CompositionView::snapshotComposition() const
{
    Composition result{m_background, m_frame.size(), {}};
    // Back to front, the order in which they have to be painted. The border and centre lines
    // belong to the view and are left out.
    for (const Layer* layer : stackedLayers())
        result.layers.push_back(layer->placed());
    return result;
}

void CompositionView::noteChange()
{
    viewport()->update();
    emit layersChanged();
}

void CompositionView::drawBackground(QPainter* painter, const QRectF&)
{
    // The colour goes first, so that it shows wherever the picture is transparent or does not
    // reach.
    painter->fillRect(sceneRect(), m_background.color);
    m_backgroundDrawer.draw(*painter, sceneRect(), m_background.picture);
}

void CompositionView::drawForeground(QPainter* painter, const QRectF&)
{
    constexpr double kGuideWidth = 2;
    const QColor accent = Theme::current().accent;
    painter->setRenderHint(QPainter::Antialiasing);

    // With the buttons on, no selection means no border.
    if (const Layer* marked = m_showsButtons ? m_selected : firstLayer()) {
        // White under the dashes keeps them visible on any background.
        const QPolygonF border = marked->mapToScene(marked->pictureRect());
        for (const QPen& pen : {QPen(Qt::white, 1), QPen(accent, 1, Qt::DashLine)}) {
            painter->setPen(pen);
            painter->drawPolygon(border);
        }
    }

    painter->setPen(QPen(accent, kGuideWidth));
    // In a frame of 300 by 400 the lines lie at x = 150 and y = 200, the same halves that
    // `LayerControls` snaps to.
    if (m_showsVerticalLine)
        painter->drawLine(QLineF(m_frame.width() / 2, 0, m_frame.width() / 2, m_frame.height()));
    if (m_showsHorizontalLine)
        painter->drawLine(QLineF(0, m_frame.height() / 2, m_frame.width(), m_frame.height() / 2));
}
