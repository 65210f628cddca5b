#pragma once

#include "mattecraft/Painting/BezierGenerator.h"
#include "mattecraft/Painting/Brush.h"
#include "mattecraft/Painting/CanvasData.h"
#include "mattecraft/Painting/InkTexture.h"
#include "mattecraft/Painting/MetalView.h"

class ForcePanRecognizer;
class Gesture;

/// A finger, a stylus or the mouse on a canvas.
struct CanvasTouch {
    /// In the canvas's coordinates.
    QPointF location;
    double force = 1;
    bool isStylus = false;
    /// How many touches are down in all. Only a lone one draws.
    int touchCount = 1;
};

/// The painting surface, one pixel to a point. Its element list is the truth; the picture can always be redrawn from
/// it. As a widget it takes the mouse; a host that zooms it calls the `touches…` functions itself.
class Canvas : public MetalView {
    Q_OBJECT

public:
    using TouchHandler = std::function<void(const CanvasTouch&)>;

    explicit Canvas(QSize size, QWidget* parent = nullptr);

    /// Starts afresh with a new picture, new built-in brushes and a new element list. Registered brushes and textures
    /// stay.
    void setUp();
    /// Resizes and redraws at once, also while hidden.
    void setDrawableSize(QSize size);
    /// The same, to the size of a `RenderTarget::blankTexture` that was made in the background.
    void setDrawable(QImage blank);

    double scale() const { return screenTarget().scale; }
    void setScale(double scale) { screenTarget().scale = scale; }
    /// A new zoom shows at the next redraw.
    double zoom() const { return screenTarget().zoom; }
    void setZoom(double zoom) { screenTarget().zoom = zoom; }
    QPointF contentOffset() const { return screenTarget().contentOffset; }
    void setContentOffset(QPointF offset) { screenTarget().contentOffset = offset; }

    // Brushes

    const std::shared_ptr<Brush>& defaultBrush() const { return m_defaultBrush; }
    /// Chosen by `Brush::use`.
    const std::shared_ptr<Brush>& currentBrush() const { return m_currentBrush; }
    const Printer& printer() const { return *m_printer; }
    const AIEreaser& aiEreaser() const { return *m_aiEreaser; }
    const AICompleteBrush& aiCompleteBrush() const { return *m_aiCompleteBrush; }

    /// A brush registered as "Eraser" wipes the path of every stroke just before it is painted.
    template <std::derived_from<Brush> Kind = Brush>
    std::shared_ptr<Kind> registerBrush(const std::optional<QString>& name, std::optional<QString> textureID = {})
    {
        auto brush = std::make_shared<Kind>(name, std::move(textureID), *this);
        m_registeredBrushes.push_back(brush);
        return brush;
    }

    /// Registers a brush that stamps an encoded picture.
    template <std::derived_from<Brush> Kind = Brush>
    InkResult<std::shared_ptr<Kind>> registerBrushWithData(const std::optional<QString>& name, const QByteArray& data)
    {
        const auto texture = makeTexture(data);
        if (!texture)
            return texture.error();
        return registerBrush<Kind>(name, (*texture)->id());
    }

    template <std::derived_from<Brush> Kind = Brush>
    InkResult<std::shared_ptr<Kind>> registerBrushWithFile(const std::optional<QString>& name, const QString& path)
    {
        const auto data = readInkFile(path);
        if (!data)
            return data.error();
        return registerBrushWithData<Kind>(name, *data);
    }

    const std::vector<std::shared_ptr<Brush>>& registeredBrushes() const { return m_registeredBrushes; }
    /// Searches the registered brushes only.
    std::shared_ptr<Brush> findBrush(const std::optional<QString>& name) const;

    // Textures

    /// With the id of a texture that the canvas holds, that one is returned and nothing is made.
    InkResult<std::shared_ptr<InkTexture>> makeTexture(const QImage& image, const std::optional<QString>& id = {});
    InkResult<std::shared_ptr<InkTexture>> makeTexture(const QByteArray& data, const std::optional<QString>& id = {});
    std::shared_ptr<InkTexture> findTexture(const QString& id) const;
    const InkTextures& textures() const { return m_textures; }
    /// Frees their memory. Decals that show them draw nothing from then on.
    void removeAllTextures() { m_textures.clear(); }

    // The painting

    CanvasData& data() { return *m_data; }
    const CanvasData& data() const { return *m_data; }
    /// Replaces the element list and its history, keeping the observers.
    void resetData(bool redraw = true);
    /// With `display` the clear is recorded and can be undone. Without, the next redraw brings the picture back.
    void clear(bool display = true) override;
    void undo();
    void redo();
    /// Finishes the stroke under way and draws all elements, by default onto the screen target. With `keepOpen` the
    /// caller commits.
    void redraw(RenderTarget* target = nullptr, bool keepOpen = false);

    /// Records and draws lines with the current brush.
    void renderLines(const InkLines& lines);
    void renderTap(QPointF point, std::optional<QPointF> to = {});
    void renderDecal(QPointF center, QSizeF size, const QString& textureID, double rotation = 0,
                     RenderDecalType type = RenderDecalType::normal);

    // Reading back

    /// The pixel's channels as they are stored, so premultiplied. Nothing outside the canvas.
    std::optional<QColor> colorAt(QPointF point) const;
    /// The painting over the background colour.
    QImage snapshot() const { return snapshot(size()); }
    /// The same, cropped or padded to that size.
    QImage snapshot(QSize size) const;
    /// The stored colour channels, Lanczos-resized into an opaque image. Null for a size that no image can have.
    QImage resizedImage(QSizeF size) const;

    // Touches. A stroke draws once its touch has been alone for 0.1 s, so that a pinch leaves no mark.

    void touchesBegan(const CanvasTouch& touch);
    void touchesMoved(const CanvasTouch& touch);
    void touchesEnded(const CanvasTouch& touch);
    /// The stroke stays open until the next touch ends.
    void touchesCancelled();

    TouchHandler canvasTouchBeganBlock;
    TouchHandler canvasTouchMovedBlock;
    TouchHandler canvasTouchEndedBlock;
    Action canvasTouchCancelBlock;

    std::weak_ptr<RenderingDelegate> renderingDelegate;
    void addObserver(std::weak_ptr<ActionObserver> observer) { m_actionObservers->addObserver(std::move(observer)); }

    /// Kept for the screen that owns the canvas.
    bool forceEnabled = true;
    QPointer<ForcePanRecognizer> paintingGesture;
    QPointer<Gesture> tapGesture;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend void Brush::use();

    void setUpContent();
    void redrawIfResized();
    void touchesDelay();
    void resetTouchCount();
    void pushPoint(const Brush::Pan& pan, bool isEnd);
    void finishStroke(const Brush::Pan& pan);

    std::shared_ptr<Brush> m_defaultBrush;
    std::shared_ptr<Brush> m_currentBrush;
    std::shared_ptr<Printer> m_printer;
    std::shared_ptr<AIEreaser> m_aiEreaser;
    std::shared_ptr<AICompleteBrush> m_aiCompleteBrush;
    std::vector<std::shared_ptr<Brush>> m_registeredBrushes;
    InkTextures m_textures;
    std::unique_ptr<CanvasData> m_data;
    std::shared_ptr<ActionObserverPool> m_actionObservers = std::make_shared<ActionObserverPool>();

    BezierGenerator m_bezierGenerator;
    std::optional<Brush::Pan> m_lastRenderedPan;
    int m_touchNum = 0;
    bool m_isSingleTouch = false;
    bool m_isTouchRefused = false;
};
