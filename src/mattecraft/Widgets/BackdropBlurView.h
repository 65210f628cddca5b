#pragma once

#include "Platform/Core/Background.h"
#include "Platform/Core/Clock.h"
#include "mattecraft/Widgets/Blur/BoxBlur.h"

#include <QWidget>

/// `standard` and `high` capture at the screen's scale, the others at scale 1; `medium` and `high` interpolate.
enum class CaptureQuality { standard, low, medium, high };

/// When a blur view captures afresh: while the user drags, all the time, or only when it appears.
enum class TrackingMode { tracking, common, none };

/// Shows a blurred copy of what lies behind it. It takes no input.
class BackdropBlurView : public QWidget {
    Q_OBJECT
public:
    explicit BackdropBlurView(QWidget* parent = nullptr);

    /// In points.
    double blurRadius() const { return m_blurRadius; }
    /// With a duration, the blur grows or shrinks to it frame by frame.
    void setBlurRadius(double radius, Duration duration = {});
    /// A factor on the radius.
    double blurRatio() const { return m_blurRatio; }
    void setBlurRatio(double ratio);
    TrackingMode trackingMode() const { return m_trackingMode; }
    void setTrackingMode(TrackingMode mode);

    /// Captures afresh, and sets the ratio back to 1.
    void redrawBlur();
    /// Shows nothing until the next redraw.
    void clearBlur();
    /// Redraws on every frame of a layout animation that takes that long.
    void animateBlurLayout(Duration duration);

    // These take effect at the next redraw.

    BlurOptions options;
    CaptureQuality quality = CaptureQuality::medium;
    /// Looks through the parent at all that lies behind in the window.
    bool capturesWholeWindow = false;
    bool drawsAsynchronously = false;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Capture {
        QImage image;
        /// Then the view shows its own part of the image, wherever it has moved since.
        bool coversWindow = false;
    };

    Capture captureImage(bool coversWindow);
    void displayLayer();
    void drawBlurred(const Capture& capture, double radius);
    void attachDisplayLink();
    void reset();

    double m_blurRadius = 0;
    /// Differs from the radius while that is animated.
    double m_shownRadius = 0;
    double m_blurRatio = 1;
    TrackingMode m_trackingMode = TrackingMode::none;
    std::optional<Capture> m_staticImage;
    Capture m_contents;
    Timer m_displayLink;
    Animation m_radiusAnimation;
    LatestJob m_job;
};
