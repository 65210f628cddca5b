/*
 * Turns taps, drags, pinches and rotations on the composition into changes of its layers, and
 * keeps four handles and any tips beside them. Gestures and buttons act on `CompositionView`,
 * whose `layersChanged` and `frameChanged` signals lead back to `arrange`, the one place that
 * shows and positions the handles. Dragging and the scale handle work from values stored when the
 * gesture began plus its whole translation, so they need the `began` phase first. Pinching and
 * rotating instead add each step to the layer's present state.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/LayerControls.h"

#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

#include <cmath>

using QFEraserBehaviorLog::Event;

namespace {

constexpr QSize kHandleSize(28, 28);
constexpr QPointF kCopyOffset(20, 20);
/// A layer's centre snaps to a centre line that is this near.
constexpr double kSnapDistance = 4;
/// The scale handle cannot come nearer to the layer's centre, where the handles would cover each other.
constexpr double kShortestReach = 16;

// The handle is a child of the viewport and starts hidden, until `arrange` finds a selected layer.
// The scale handle has no tap action, as it gets a pan gesture instead.
Button* makeHandle(CompositionView& view, const QString& name, const QString& imageName, const QString& label,
                   Action onTap = {})
{
    Button* handle = Button::icon(view.viewport(), name, imageName, label, std::move(onTap));
    handle->resize(kHandleSize);
    handle->hide();
    return handle;
}

/// Keeps a dragged centre within `length`, or no further out than it was, and snaps it to the middle.
double guided(double position, double start, double length)
{
    // With a length of 300, a position of 153 snaps to 150 and 155 stays.
    if (std::abs(position - length / 2) <= kSnapDistance)
        return length / 2;
    // The start widens the range, so a layer that already lies outside does not jump when it is
    // first touched. A length of 300 allows 0 to 300 from a start at 100, but 0 to 320 from one at
    // 320.
    return std::clamp(position, std::min(start, 0.0), std::max(start, length));
}

bool isUnderWay(GesturePhase phase)
{
    return phase == GesturePhase::began || phase == GesturePhase::changed;
}

} // namespace

// The view is the parent, so the controls live no longer than it does. The signals are connected
// once the handles exist, since `arrange` uses all four.
LayerControls::LayerControls(CompositionView& view)
    : QObject(&view), m_view(view), m_closeBtn(makeHandle(view, "closeBtn", "layer_remove", QFLang("key_layer_remove"),
                                                          [this] { m_view.removeLayer(m_view.selectedLayer()); })),
      m_copyImageBtn(
          makeHandle(view, "copyImageBtn", "layer_copy", QFLang("key_layer_copy"), [this] { copySelected(); })),
      m_reverseImageBtn(makeHandle(view, "reverseImageBtn", "layer_mirror", QFLang("key_layer_mirror"),
                                   [this] { mirrorSelected(); })),
      m_scaleImageBtn(makeHandle(view, "scaleImageBtn", "layer_scale", QFLang("key_layer_scale")))
{
    addGestures();
    connect(&view, &CompositionView::layersChanged, this, &LayerControls::arrange);
    connect(&view, &CompositionView::frameChanged, this, &LayerControls::arrange);
}

void LayerControls::addGestures()
{
    QWidget* surface = m_view.viewport();
    addTapGesture(surface, [this](QPointF point) { hideCopyiedViewButtons(point); });
    // On a widget of its own, so that a single tap need not wait for a second one.
    addDoubleTapGesture(&m_view, [this](QPointF point) {
        // The first check matters on empty ground: with nothing selected and nothing hit, both
        // pointers are null and would count as equal.
        if (m_view.selectedLayer() && m_view.selectedLayer() == m_view.cutoutAt(point))
            notify(onReplace);
    });

    // A pan that starts on a handle is left to that handle, and one that starts on empty ground is
    // not taken at all.
    const auto startsOnLayer = [this, surface](QPointF start, QPointF) {
        return !surface->childAt(start.toPoint()) && m_view.cutoutAt(start);
    };
    // `drag` wants the point where the finger went down, which is the present position less the
    // way it has come.
    addPanGesture(surface, [this](const Pan& pan) { drag(pan.phase, pan.position - pan.translation, pan.translation); },
                  {.shouldBegin = startsOnLayer});
    // A long press reports positions only, so its start is kept and the translation worked out
    // from it.
    addLongPressGesture(surface, [this](const LongPress& press) {
        if (press.phase == GesturePhase::began)
            m_startPoint = press.position;
        drag(press.phase, m_startPoint, press.position - m_startPoint);
    });
    addPanGesture(m_scaleImageBtn, [this](const Pan& pan) { dragScaleHandle(pan); });

    addPinchGesture(surface, [this](const Pinch& pinch) { pinchPhotoEditContentImage(pinch); });
    addRotationGesture(surface, [this](const Rotation& rotation) { rotatePhotoEditContentImage(rotation); });
}

// Counts cut-outs only, not a template's foregrounds. Refusing also tells the user, so call it
// when a layer is really about to be added.
bool LayerControls::checkRoomForLayer() const
{
    if (m_view.photoContainer().size() < CompositionView::kMaximumCutoutCount)
        return true;
    Toast::showInfo(QFLang("key_editPhoto_maxFiveLayers"));
    return false;
}

void LayerControls::showReplaceTip(Layer* layer)
{
    auto* label = new Label(m_view.viewport(), QFLang("key_layer_replaceTip"), systemFont(12, QFont::Medium), Qt::white,
                            Qt::AlignCenter);
    label->setBackdrop({Theme::current().accent, 4});
    label->setContentsMargins(8, 4, 8, 4);
    // Taps on the tip go through to the layer beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->adjustSize();
    label->show();
    // From here on `arrangeTips` places the label, and deletes it once the tip has lost its layer.
    m_tips.push_back({layer, label});
    arrange();
}

void LayerControls::hideLayerChrome()
{
    // The list is emptied first, because `select` below leads to `arrange`, which would otherwise
    // go through deleted labels.
    for (const Tip& tip : std::exchange(m_tips, {}))
        delete tip.label;
    m_view.select(nullptr);
}

// `area` is in the viewport's coordinates, like the handles' geometry.
bool LayerControls::hasHandleIn(const QRect& area) const
{
    return std::ranges::any_of(
        std::array{m_closeBtn, m_copyImageBtn, m_reverseImageBtn, m_scaleImageBtn},
        [&](const Button* handle) { return !handle->isHidden() && handle->geometry().intersects(area); });
}

void LayerControls::hideCopyiedViewButtons(QPointF point)
{
    Layer* hit = m_view.cutoutAt(point);
    for (Tip& tip : m_tips) {
        // Only marks the tip; the label goes when `select` below brings on `arrangeTips`. A tap on
        // empty ground marks all of them.
        if (tip.layer != hit)
            tip.layer = nullptr;
    }
    m_view.select(hit);
}

void LayerControls::drag(GesturePhase phase, QPointF start, QPointF translation)
{
    // The assignment is meant: each new drag looks up its layer afresh, and null from a miss makes
    // the rest of that drag do nothing.
    if (phase == GesturePhase::began && (m_dragged = m_view.cutoutAt(start))) {
        m_startCenter = m_dragged->pos();
        m_view.select(m_dragged);
    }
    // The end of a drag arrives here too, which takes the guide lines away and leaves the layer at
    // its last step.
    if (!m_dragged || !isUnderWay(phase))
        return m_view.drawCenterGuideLines(false, false);

    const QSizeF size = m_view.frame().size();
    // Measured from the start rather than from the last step, so that a snapped layer comes free
    // again once the finger is far enough from the middle.
    const QPointF wanted = m_startCenter + translation;
    const QPointF center(guided(wanted.x(), m_startCenter.x(), size.width()),
                         guided(wanted.y(), m_startCenter.y(), size.height()));
    m_dragged->setPos(center);
    // Comparing exactly is enough, because `guided` returns this very half when it snaps.
    m_view.drawCenterGuideLines(center.x() == size.width() / 2, center.y() == size.height() / 2);
}

void LayerControls::dragScaleHandle(const Pan& pan)
{
    Layer* layer = m_view.selectedLayer();
    if (!layer)
        return;
    if (pan.phase == GesturePhase::began) {
        m_startScale = layer->scale();
        // The corner is fixed in scene coordinates at the start; it must not follow the growing
        // layer, or the scale would build on itself.
        m_startPoint = layer->mapToScene(layer->pictureRect().bottomRight());
    }
    const QLineF diagonal(layer->pos(), m_startPoint);
    const QLineF direction = diagonal.unitVector();
    // Only the part of the movement along the diagonal counts. With a diagonal of 100, dragging 50
    // outwards gives a reach of 150 and 1.5 times the starting scale, while a movement straight
    // across it changes nothing. Dragging 95 inwards would leave 5, which is raised to 16.
    const double reach = diagonal.length() + QPointF::dotProduct(pan.translation, {direction.dx(), direction.dy()});
    layer->setScale(m_startScale * std::max(reach, kShortestReach) / diagonal.length());
    if (pan.phase == GesturePhase::ended)
        QFEraserBehaviorLog::log(Event::touch_cutout_singefinger_zoom);
}

// Works on the first cut-out, whichever is selected. The scale is multiplied onto the layer's
// present one at each event, so the pinch has to report the change since the last event.
void LayerControls::pinchPhotoEditContentImage(const Pinch& pinch)
{
    Layer* layer = m_view.firstLayer();
    if (!layer)
        return;
    layer->setScale(layer->scale() * pinch.scale);
    // Selecting none hides the handles while the fingers move; the end of the gesture selects the
    // layer and brings them back.
    m_view.select(pinch.phase == GesturePhase::ended ? layer : nullptr);
    if (pinch.phase == GesturePhase::ended)
        QFEraserBehaviorLog::log(Event::touch_cutout_twofinger_zoom);
}

void LayerControls::rotatePhotoEditContentImage(const Rotation& rotation)
{
    Layer* layer = m_view.firstLayer();
    if (!layer)
        return;
    // The degrees are added at each event, so they too must be the change since the last one.
    layer->setRotation(layer->rotation() + rotation.degrees);
    m_view.select(rotation.phase == GesturePhase::ended ? layer : nullptr);
    if (rotation.phase == GesturePhase::ended)
        QFEraserBehaviorLog::log(Event::touch_cutout_twofinger_rotate);
}

// Relies on a selected layer, which holds because `arrange` shows the button only then.
void LayerControls::copySelected()
{
    if (!checkRoomForLayer())
        return;
    std::unique_ptr<Layer> copy = m_view.selectedLayer()->duplicate();
    // Moved before it is added, so that the place recorded in the view's reference is the shifted
    // one.
    copy->setPos(copy->pos() + kCopyOffset);
    // The copy becomes the first cut-out and lies on top; selecting it moves the handles over from
    // the original.
    m_view.select(m_view.addCutout(std::move(copy)));
    QFEraserBehaviorLog::log(Event::click_cutout_copy);
}

void LayerControls::mirrorSelected()
{
    m_view.selectedLayer()->mirror();
    QFEraserBehaviorLog::log(Event::click_cutout_mirror);
}

void LayerControls::arrangeTips()
{
    constexpr int kGap = 4;
    // The label is deleted along with the decision to drop the tip, as nothing refers to it
    // afterwards.
    std::erase_if(m_tips, [](const Tip& tip) {
        if (!tip.layer)
            delete tip.label;
        return !tip.layer;
    });
    QRect previous;
    for (const Tip& tip : m_tips) {
        const QRectF picture = tip.layer->mapRectToScene(tip.layer->pictureRect());
        // The label's middle lies one label height above the picture, which leaves half its height
        // free: 12 points for a label 24 high.
        QPointF center(picture.center().x(), picture.top() - tip.label->height());
        placeInside(tip.label, center);
        // A couple stands so close that one tip has to step aside.
        if (tip.label->geometry().intersects(previous)) {
            // With the previous tip 100 wide and this one 80, the centres are put 94 apart, which
            // leaves the gap of 4 between them.
            const double distance = (previous.width() + tip.label->width()) / 2.0 + kGap;
            const double other = QRectF(previous).center().x();
            // `copysign` keeps the tip on the side where it already was; with equal centres it
            // goes to the right.
            center.setX(other + std::copysign(distance, center.x() - other));
            placeInside(tip.label, center);
        }
        previous = tip.label->geometry();
    }
}

// Runs at every change of a layer, of the selection or of the shown frame, so it has to stay cheap
// and must not change layers itself.
void LayerControls::arrange()
{
    arrangeTips();
    const Layer* layer = m_view.selectedLayer();
    for (Button* handle : {m_copyImageBtn, m_reverseImageBtn, m_scaleImageBtn})
        handle->setVisible(layer);
    // A base layer can be copied, mirrored and scaled, but offers no button to remove it.
    m_closeBtn->setVisible(layer && layer->photoEditContentViewType() != QFPhotoEditContentViewType::baseContent);
    if (!layer)
        return;
    // Corners are mapped one by one, so the handles follow a turned layer. The scale handle is
    // placed last and so lies on top where handles overlap.
    const QRectF picture = layer->pictureRect();
    placeInside(m_closeBtn, layer->mapToScene(picture.topLeft()));
    placeInside(m_copyImageBtn, layer->mapToScene(picture.topRight()));
    placeInside(m_reverseImageBtn, layer->mapToScene(picture.bottomLeft()));
    placeInside(m_scaleImageBtn, layer->mapToScene(picture.bottomRight()));
}

void LayerControls::placeInside(QWidget* widget, QPointF sceneCenter) const
{
    // Takes in the scale at which the composition shows during a glide, so the handles travel
    // along.
    const QPointF center = m_view.viewportTransform().map(sceneCenter);
    const auto inside = [](double middle, int length, int room) {
        // Keeps the whole widget visible: a handle 28 long in a room of 300 starts between 0 and
        // 272, and one centred at 10 starts at 0 rather than -4. The inner `max` keeps the bounds
        // in order for a widget longer than the room, which then starts at 0.
        return int(std::clamp<double>(std::round(middle - length / 2.0), 0, std::max(0, room - length)));
    };
    widget->move(inside(center.x(), widget->width(), m_view.width()),
                 inside(center.y(), widget->height(), m_view.height()));
    widget->raise();
}
