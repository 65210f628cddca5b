/*
 * Keeps the picture on the screen target in step with the element list in `m_data`. New strokes
 * and decals are recorded there first and then painted on top of what is already visible, so
 * drawing does not slow down as the painting grows. Undo, redo and a change of size cannot be
 * painted on top, so they go through `redraw`, which clears the target and replays the list.
 */
#include "mattecraft/Painting/Canvas.h"

#include "Platform/Core/Background.h"
#include "Platform/UI/Gestures.h"

#include <QPainter>

namespace {

// Gives back `held` if there is one, without calling `make`. A new texture is listed only once it
// was made, so a failure leaves the list as it was and just passes the error on.
template <typename Make>
InkResult<std::shared_ptr<InkTexture>> findOrAdd(InkTextures& textures, std::shared_ptr<InkTexture> held, Make make)
{
    if (held)
        return held;
    auto texture = make();
    if (texture)
        textures.push_back(*texture);
    return texture;
}

} // namespace

Canvas::Canvas(QSize size, QWidget* parent) : MetalView(size, parent)
{
    setObjectName("canvas");
    keepDrags(this);
    setUpContent();
}

// The new `CanvasData` comes with its own observer pool and no handlers, so whoever listened to
// the old one must register again. `resetData` keeps the observers instead.
void Canvas::setUp()
{
    resetScreenTarget();
    setUpContent();
}

void Canvas::setUpContent()
{
    m_defaultBrush = std::make_shared<Brush>("inkwell.default", std::nullopt, *this);
    m_currentBrush = m_defaultBrush;
    m_printer = std::make_shared<Printer>("inkwell.printer", std::nullopt, *this);
    m_aiEreaser = std::make_shared<AIEreaser>("inkwell.aiEreaser", std::nullopt, *this);
    m_aiCompleteBrush = std::make_shared<AICompleteBrush>("inkwell.aiCompleteBrush", std::nullopt, *this);
    m_data = std::make_unique<CanvasData>();
}

void Canvas::setDrawableSize(QSize size)
{
    resize(size);
    // A hidden widget gets its resize event only when it is shown, hence this call. For a visible
    // one the event has already redrawn, and the size check makes this a no-op.
    redrawIfResized();
}

void Canvas::setDrawable(QImage blank)
{
    // Must be read before the move below, which leaves `blank` empty.
    const QSize size = blank.size();
    screenTarget().adoptTexture(std::move(blank));
    // The target takes the new size before the widget does, so the resize event finds no
    // difference and the painting is drawn once, by the last line.
    screenTarget().updateProjection(size);
    resize(size);
    redraw();
}

void Canvas::resizeEvent(QResizeEvent*)
{
    redrawIfResized();
}

void Canvas::redrawIfResized()
{
    if (size() != screenTarget().drawableSize())
        redraw();
}

// If two brushes share a name, the one registered first is found.
std::shared_ptr<Brush> Canvas::findBrush(const std::optional<QString>& name) const
{
    const auto found =
        std::ranges::find_if(m_registeredBrushes, [&](const auto& brush) { return brush->name == name; });
    return found == m_registeredBrushes.end() ? nullptr : *found;
}

InkResult<std::shared_ptr<InkTexture>> Canvas::makeTexture(const QImage& image, const std::optional<QString>& id)
{
    // Without an id nothing is looked up, so passing the same image twice gives two textures.
    return findOrAdd(m_textures, id ? findTexture(*id) : nullptr, [&] { return InkTexture::fromImage(image, id); });
}

InkResult<std::shared_ptr<InkTexture>> Canvas::makeTexture(const QByteArray& data, const std::optional<QString>& id)
{
    return findOrAdd(m_textures, id ? findTexture(*id) : nullptr, [&] { return InkTexture::fromData(data, id); });
}

std::shared_ptr<InkTexture> Canvas::findTexture(const QString& id) const
{
    const auto found = std::ranges::find(m_textures, id, &InkTexture::id);
    return found == m_textures.end() ? nullptr : *found;
}

void Canvas::resetData(bool redraw)
{
    // The old data lives until the end of the function because the observers are shown both. A
    // stroke under way goes with it unfinished, and so do its handlers.
    const auto old = std::exchange(m_data, std::make_unique<CanvasData>());
    m_data->observers = old->observers;
    if (redraw)
        this->redraw();
    old->observers->send(&DataObserver::didReset, *old, *m_data);
}

void Canvas::clear(bool display)
{
    MetalView::clear(display);
    if (display)
        m_data->clear();
}

void Canvas::undo()
{
    if (m_data->undo())
        redraw();
}

void Canvas::redo()
{
    if (m_data->redo())
        redraw();
}

void Canvas::redraw(RenderTarget* target, bool keepOpen)
{
    if (!target)
        target = &screenTarget();
    // The loop below draws finished elements only, so an open stroke would vanish from the
    // picture. Lines that arrive afterwards begin a new element.
    m_data->finishCurrentElement();
    target->updateProjection(size());
    target->clear();
    for (const auto& element : m_data->elements)
        element->draw(*target);
    if (!keepOpen)
        target->commitCommands();

    const auto tellObservers = [observers = std::weak_ptr(m_actionObservers), canvas = this, target] {
        if (const auto pool = observers.lock())
            pool->send(&ActionObserver::didRedraw, canvas, target);
    };
    if (!m_actionObservers->aliveObservers().empty())
        runInBackground(this, tellObservers, [] {});
}

void Canvas::renderLines(const InkLines& lines)
{
    if (lines.empty())
        return;
    m_data->appendLines(lines, m_currentBrush);
    if (const auto eraser = findBrush("Eraser"))
        LineStrip(lines, eraser).draw(screenTarget());
    // A temporary strip of just the new lines is painted; the recorded stroke may already hold
    // many more, which are on the picture.
    LineStrip(lines, m_currentBrush).draw(screenTarget());
    screenTarget().commitCommands();
}

void Canvas::renderTap(QPointF point, std::optional<QPointF> to)
{
    const auto delegate = renderingDelegate.lock();
    // Without a delegate the tap is drawn. Without `to` the brush is asked for a line from the
    // point to itself.
    if (!delegate || delegate->shouldRenderTap(*this, point))
        renderLines(m_currentBrush->makeLine(point, to.value_or(point)));
}

void Canvas::renderDecal(QPointF center, QSizeF size, const QString& textureID, double rotation, RenderDecalType type)
{
    const auto decal = std::make_shared<Decal>(center, size, textureID, rotation, *this);
    // Set before the delegate is asked, so that it can judge by the type. A refusal leaves both
    // the list and the picture untouched.
    decal->renderDecalType = type;
    if (const auto delegate = renderingDelegate.lock(); delegate && !delegate->shouldRenderDecal(*this, *decal))
        return;
    m_data->appendDecal(decal);
    decal->draw(screenTarget());
    screenTarget().commitCommands();
}

std::optional<QColor> Canvas::colorAt(QPointF point) const
{
    // Checked before the conversion to int, which would turn -0.5 into 0 and accept a point
    // outside. Written as a negation so that NaN is refused too.
    if (!(point.x() >= 0 && point.x() < picture().width() && point.y() >= 0 && point.y() < picture().height()))
        return std::nullopt;
    return QColor::fromRgba(picture().pixel(int(point.x()), int(point.y())));
}

QImage Canvas::snapshot(QSize size) const
{
    QImage image(size, Raster::kFormat);
    if (image.isNull())
        return {};
    // A new `QImage` holds uninitialised pixels, which would show wherever the requested size
    // exceeds the canvas.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawScreen(painter, rect());
    return image;
}

QImage Canvas::resizedImage(QSizeF size) const
{
    // The sides are cut to whole pixels below, 99.9 to 99, so anything under 1 would become 0. NaN
    // fails the comparison as well.
    const auto isSide = [](double side) { return side >= 1 && side <= QWIDGETSIZE_MAX; };
    if (!isSide(size.width()) || !isSide(size.height()))
        return {};
    return Raster::resizedOpaque(picture(), {int(size.width()), int(size.height())});
}
