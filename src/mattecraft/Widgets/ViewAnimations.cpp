/*
 * Draws a widget moved, turned, scaled or faded without touching its geometry. The pose lives in a
 * graphics effect on the widget, and a widget without one has the default pose. Shaking and fading
 * read the current pose at each step and change only their own fields, so both can run at once.
 */
#include "mattecraft/Widgets/ViewAnimations.h"

#include "Platform/Core/Attached.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QWidget>

#include <array>

namespace {

constexpr Duration kShakeDuration = 300ms;
/// Both in points and in degrees.
constexpr std::array<double, 5> kShakeKeyframes{-2, 2, -2, 2, 0};

// Belongs to the view once set on it, as Qt deletes an effect with its widget or when another
// takes its place. No pointer to it should be kept across `setPose`.
class PoseEffect : public QGraphicsEffect {
public:
    explicit PoseEffect(QWidget& view) : m_view(view) {}

    const ViewPose& pose() const { return m_pose; }

    void setPose(const ViewPose& pose)
    {
        m_pose = pose;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint origin;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &origin, NoPad);
        const QPointF center = QRectF(m_view.rect()).center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setOpacity(m_pose.opacity);
        // Moving the origin to the centre first makes the turn and the scale act about it; drawing
        // at `origin - center` undoes the move. The offset is applied before the turn, so it stays
        // along the view's own axes.
        painter->translate(center + m_pose.offset);
        painter->rotate(m_pose.degrees);
        painter->scale(m_pose.scale, m_pose.scale);
        painter->drawPixmap(origin - center, picture);
        painter->restore();
    }

private:
    QWidget& m_view;
    ViewPose m_pose;
};

struct ViewAnimations : QObject {
    Animation shake;
    Animation fade;
};

double shakeAt(double progress)
{
    const double position = progress * (kShakeKeyframes.size() - 1);
    // Five keyframes make four stretches: progress 0.3 is position 1.2, a fifth of the way from 2
    // to -2, thus 1.2. At progress 1 the limit keeps `index + 1` within the array and the result
    // is 0.
    const size_t index = std::min(size_t(position), kShakeKeyframes.size() - 2);
    return std::lerp(kShakeKeyframes[index], kShakeKeyframes[index + 1], position - double(index));
}

} // namespace

ViewPose poseOf(const QWidget& view)
{
    const auto* effect = dynamic_cast<PoseEffect*>(view.graphicsEffect());
    return effect ? effect->pose() : ViewPose{};
}

void setPose(QWidget& view, const ViewPose& pose)
{
    // Removes the effect, so a view at rest is painted directly again.
    if (pose == ViewPose{})
        return view.setGraphicsEffect(nullptr);
    auto* effect = dynamic_cast<PoseEffect*>(view.graphicsEffect());
    if (!effect) {
        effect = new PoseEffect(view);
        view.setGraphicsEffect(effect);
    }
    effect->setPose(pose);
}

void shakeView(QWidget& view)
{
    const auto step = [&view](double progress) {
        ViewPose pose = poseOf(view);
        pose.offset.rx() = pose.degrees = shakeAt(progress);
        setPose(view, pose);
    };
    attached<ViewAnimations>(view).shake.start(kShakeDuration, step, {}, QEasingCurve::Linear);
}

void fadeView(QWidget& view, double opacity, Duration duration, Action completion)
{
    // The starting opacity is fixed here, while the rest of the pose is read anew in each step to
    // keep a shake's changes.
    const auto step = [&view, from = poseOf(view).opacity, opacity](double progress) {
        ViewPose pose = poseOf(view);
        pose.opacity = std::lerp(from, opacity, progress);
        setPose(view, pose);
    };
    attached<ViewAnimations>(view).fade.start(duration, step, std::move(completion), QEasingCurve::Linear);
}
