#include "Filters/Picture.h"

#include <cmath>

// Filters of two pictures: compositing and transitions.
namespace Filters {
namespace {

Pixel over(Pixel top, Pixel bottom)
{
    return top + bottom * (1 - top.w());
}

/// Brightens a pixel towards a colour and keeps its alpha.
Pixel lit(Pixel pixel, Pixel color, float strength)
{
    return mix(pixel, Pixel(rgbOf(color), 1) * pixel.w(), std::clamp(strength * color.w(), 0.0f, 1.0f));
}

Catalog::mapped_type compositing(QSize (*sizeOf)(QSize top, QSize bottom), Pixel (*blend)(Pixel top, Pixel bottom))
{
    return [=](const Inputs& inputs) {
        const Picture top = inputs.picture();
        const Picture bottom = inputs.picture("inputBackgroundImage");
        return Picture{sizeOf(top.size, bottom.size),
                       [=](Point point) { return blend(top.within(point), bottom.within(point)); }};
    };
}

struct Transition {
    explicit Transition(const Inputs& inputs)
        : from(inputs.picture()), to(inputs.picture("inputTargetImage")),
          time(std::clamp(inputs.number("inputTime"), 0.0f, 1.0f)), direction(directionOf(inputs.number("inputAngle"))),
          center(inputs.point("inputCenter", from.center()))
    {
    }

    Pixel blendAt(Point point, float share) const { return mix(from.at(point), to.within(point), share); }

    /// How far a point is ahead of a front that crosses the picture in the transition's direction, starting and
    /// ending `margin` beyond it.
    float aheadOfFront(Point point, float margin) const
    {
        const Point half = from.center();
        const float reach = std::abs(direction.x()) * half.x() + std::abs(direction.y()) * half.y() + margin;
        return Point::dotProduct(point - half, direction) - mix(-reach, reach, time);
    }

    Picture from;
    Picture to;
    float time;
    Point direction;
    Point center;
};

Picture dissolve(const Inputs& inputs)
{
    const Transition t(inputs);
    return {t.from.size, [=](Point point) { return t.blendAt(point, t.time); }};
}

/// A front that is `hardness` of its width sharp, under a glowing bar.
Catalog::mapped_type wipe(float hardness)
{
    return [=](const Inputs& inputs) {
        const Transition t(inputs);
        const float width = std::max(inputs.number("inputWidth", 200), 1.0f);
        const Pixel color = inputs.color("inputColor");
        return Picture{t.from.size, [=, opacity = inputs.number("inputOpacity")](Point point) {
                           const float ahead = t.aheadOfFront(point, width) / width;
                           const Pixel pixel = t.blendAt(point, smoothStep(hardness - 1, 1 - hardness, -ahead));
                           return lit(pixel, color, opacity * (1 - smoothStep(0, 1, std::abs(ahead))));
                       }};
    };
}

/// The page rolls up around a cylinder and lies back over itself; its back shows the shading picture faintly.
Picture pageCurl(const Inputs& inputs)
{
    const Transition t(inputs);
    const Picture shading = inputs.picture("inputShadingImage");
    const float radius = std::max(inputs.number("inputRadius", t.from.center().length() / 6), 1.0f);
    return {t.from.size, [=](Point point) {
                const float lifted = -t.aheadOfFront(point, 2 * radius) / radius;
                const float shadow = 0.6f * (1 - smoothStep(1, 2, lifted));
                const Pixel beneath = lit(t.to.within(point), {0, 0, 0, 1}, shadow);
                if (lifted > 1)
                    return beneath;
                const float angle = lifted > 0 ? std::asin(lifted) : lifted;
                const auto onPage = [&](float arc) { return point - t.direction * (arc - lifted) * radius; };
                const Point back = onPage(kFullTurn / 2 - angle);
                const float light = 0.35f + 0.65f * std::cos(std::max(angle, 0.0f));
                const Rgb paper = mix(rgbOf(shading.at(back)), {1, 1, 1}, 0.7f) * light;
                return over(Pixel(paper, 1) * t.from.within(back).w(), over(t.from.within(onPage(angle)), beneath));
            }};
}

/// A burst of rays grows until it whites the picture out, then fades to the target.
Picture flash(const Inputs& inputs)
{
    constexpr int kRays = 48;
    const Transition t(inputs);
    const Pixel color = inputs.color("inputColor");
    const float threshold = inputs.number("inputFadeThreshold", 0.85f);
    const float radius = inputs.number("inputMaxStriationRadius", 2.58f) * t.from.center().length() * t.time * t.time;
    const float strength = inputs.number("inputStriationStrength", 0.5f);
    const float contrast = inputs.number("inputStriationContrast", 1.38f);
    return {t.from.size, [=](Point point) {
                const Point ray = point - t.center;
                const float turn = (std::atan2(ray.y(), ray.x()) / kFullTurn + 0.5f) * kRays;
                const float noise = mix(noiseAt(int(turn) % kRays, 0, 0), noiseAt((int(turn) + 1) % kRays, 0, 0),
                                        turn - std::floor(turn));
                const float reach = radius * (1 + strength * contrast * (noise - 0.5f));
                const float glow = 1 - smoothStep(0, reach, ray.length());
                const Pixel burst = lit(lit(t.from.at(point), color, 1.5f * glow), {1, 1, 1, 1}, glow * glow * glow);
                return mix(burst, t.to.within(point), smoothStep(threshold, 1, t.time));
            }};
}

/// The target shows through a slanted grid of holes that widen, the central ones first.
Picture mod(const Inputs& inputs)
{
    const Transition t(inputs);
    const float radius = std::max(inputs.number("inputRadius", 150), 1.0f);
    const float stretch = 1 + inputs.number("inputCompression", 300) / radius;
    return {t.from.size, [=](Point point) {
                const Point ray = point - t.center;
                const Point across(-t.direction.y(), t.direction.x());
                const Point inCell(std::remainder(Point::dotProduct(ray, t.direction) / stretch, 2 * radius),
                                   std::remainder(Point::dotProduct(ray, across), 2 * radius));
                const float delay = 0.5f * std::min(ray.length() / t.from.center().length(), 1.0f);
                const float opening = (2 * t.time - delay) * (radius + 1);
                return t.blendAt(point, smoothStep(0, 1, opening - inCell.length()));
            }};
}

} // namespace

Catalog blendingFilters()
{
    return {
        {"CISourceOverCompositing", compositing([](QSize top, QSize bottom) { return top.expandedTo(bottom); }, over)},
        {"CISourceAtopCompositing",
         compositing([](QSize, QSize bottom) { return bottom; },
                     [](Pixel top, Pixel bottom) { return top * bottom.w() + bottom * (1 - top.w()); })},
        {"CIMultiplyCompositing", compositing([](QSize top, QSize bottom) { return top.boundedTo(bottom); },
                                              [](Pixel top, Pixel bottom) { return top * bottom; })},
        {"CICopyMachineTransition", wipe(0.9f)},
        {"CIDissolveTransition", dissolve},
        {"CIFlashTransition", flash},
        {"CIModTransition", mod},
        {"CIPageCurlTransition", pageCurl},
        {"CISwipeTransition", wipe(0.5f)},
    };
}

} // namespace Filters
