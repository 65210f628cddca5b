#include "LocalService/Imaging/Imaging.h"

#include "LocalService/Imaging/Matrices.h"

#include <opencv2/photo.hpp>
#include <opencv2/xphoto.hpp>

#include <algorithm>
#include <array>
#include <vector>

namespace Imaging {
namespace {

/// Frequency-selective reconstruction carries the surroundings' texture and structure into a hole, where diffusion
/// smooths it over; but across a wide hole it can also draw a dark edge nearby in as a streak. So a mark takes its
/// fine texture from the reconstruction and its shading from whichever fill did best on trial holes beside it.
enum Shading { diffused, flowed, softened, reconstructed, kShadings };

/// Both take time by the missing pixel; reconstruction far more, and it follows a mark's surroundings better at half
/// size.
constexpr double kMostReconstructedPixels = 2400;
constexpr double kMostDiffusedPixels = 10000;
constexpr double kLargestReconstructionScale = 0.5;
/// Below this, in pixels a side, too little is left to reconstruct from.
constexpr int kSmallestReconstruction = 16;
/// The texture is what lies finer than this, in pixels of the reconstruction.
constexpr double kTextureSigma = 1.5;
/// Farther than this from the diffusion, in levels of a channel, the reconstruction has failed.
constexpr int kWildestDeviation = 150;
/// Between a mark and a trial hole, so that neither fills the other.
constexpr int kTrialGap = 2;
/// Trials only choose, so rougher fills do.
constexpr double kTrialShare = 0.3;

/// In L*a*b*, shading bleeds less into colour.
cv::Mat3b reconstructionOf(const cv::Mat3b& picture, const cv::Mat1b& holes)
{
    cv::Mat3b result;
    if (std::min(picture.cols, picture.rows) < kSmallestReconstruction) {
        cv::inpaint(picture, holes, result, 3, cv::INPAINT_TELEA);
        return result;
    }
    cv::xphoto::inpaint(converted(picture, cv::COLOR_RGB2Lab), ~holes, result, cv::xphoto::INPAINT_FSR_FAST);
    return converted(result, cv::COLOR_Lab2RGB);
}

cv::Mat3b diffusedInto(const cv::Mat3b& picture, const cv::Mat1b& holes, int radius, int method)
{
    cv::Mat3b result;
    cv::inpaint(picture, holes, result, radius, method);
    return result;
}

/// The picture outside the holes blurred, without their pixels: diffusion from it carries no single noisy rim pixel
/// far in, which suits smooth surroundings.
cv::Mat3b softenedAround(const cv::Mat3b& picture, const cv::Mat1b& holes)
{
    constexpr double kSigma = 5;
    cv::Mat3f values;
    picture.convertTo(values, CV_32F);
    values.setTo(cv::Scalar::all(0), holes);
    cv::Mat1f weights;
    cv::Mat1b(~holes).convertTo(weights, CV_32F, 1.0 / 255);
    const cv::Mat1f spread = cv::max(blurred(weights, kSigma), 1e-6f);
    const cv::Mat3f sums = blurred(values, kSigma);
    cv::Mat3f result;
    cv::merge(std::vector<cv::Mat>(3, spread), result);
    cv::Mat3b softened;
    cv::Mat(sums / result).convertTo(softened, CV_8U);
    return softened;
}

/// The holes' bounding box, `timesTheirSize` their size and `further` pixels wider on each side, within the picture.
cv::Rect boxWidened(const cv::Mat1b& holes, int timesTheirSize, int further = 0)
{
    const cv::Rect mark = cv::boundingRect(holes);
    const int margin = timesTheirSize * std::max({mark.width, mark.height, kSmallestReconstruction}) + further;
    return (mark + cv::Size(2 * margin, 2 * margin) - cv::Point(margin, margin)) &
           cv::Rect(0, 0, holes.cols, holes.rows);
}

/// The region that holes are filled within: the mark and as much again around it.
cv::Rect surroundingsOf(const cv::Mat1b& holes)
{
    return boxWidened(holes, 1);
}

/// `region` reduced so that about `most` of its `missing` pixels are left, but to no more than `largest` of its size.
cv::Size reducedFor(const cv::Rect& region, int missing, double most, double largest)
{
    const double scale = std::min(largest, std::sqrt(most / missing));
    return {std::max(1, cvRound(region.width * scale)), std::max(1, cvRound(region.height * scale))};
}

/// Each way of filling the holes, over a reduced copy of their surroundings.
struct Fillings {
    cv::Rect around;
    /// The surroundings and their holes as they were reduced for the reconstruction.
    cv::Mat3b reduced;
    cv::Mat1b reducedHoles;
    /// The holes' pixels that were opaque, so that the truth is known there.
    cv::Mat1b reducedOpaqueHoles;
    std::array<cv::Mat3b, kShadings> pictures;

    /// The region's holes filled the chosen way, in the photo's own size.
    void fill(cv::Mat3b& photo, const cv::Mat1b& holes, Shading shading) const
    {
        cv::Mat3b part = photo(around);
        resized(pictures[shading], part.size()).copyTo(part, holes(around));
    }
};

/// `share` of the usual pixels is filled, for a rougher and quicker result. Where the photo is `hidden`, the truth is
/// unknown.
Fillings fillingsOf(const cv::Mat3b& photo, const cv::Mat1b& holes, const cv::Mat1b& hidden, const TimeLimit& limit,
                    double share = 1)
{
    Fillings fillings;
    const cv::Rect around = fillings.around = surroundingsOf(holes);
    const cv::Mat3b part = photo(around);
    const cv::Mat1b partHoles = holes(around);
    const int missing = std::max(1, cv::countNonZero(partHoles));

    // The reconstruction's copy is made from the diffusion's, which is far smaller than a large photo.
    const cv::Size fine = reducedFor(around, missing, share * kMostDiffusedPixels, 1);
    const cv::Mat3b finePart = resized(part, fine);
    const cv::Mat1b fineHoles = resized(partHoles, fine) > 0;
    const cv::Size coarse = reducedFor(around, missing, share * kMostReconstructedPixels, kLargestReconstructionScale);
    fillings.reduced = resized(finePart, coarse);
    fillings.reducedHoles = resized(fineHoles, coarse) > 0;
    fillings.reducedOpaqueHoles =
        hidden.empty() ? fillings.reducedHoles : fillings.reducedHoles & (resized(~hidden(around), coarse) == 255);
    limit.check();
    const cv::Mat3b reconstruction = reconstructionOf(fillings.reduced, fillings.reducedHoles);
    std::array<cv::Mat3b, reconstructed> shadings;
    limit.check();
    shadings[diffused] = diffusedInto(finePart, fineHoles, 5, cv::INPAINT_TELEA);
    limit.check();
    shadings[flowed] = diffusedInto(finePart, fineHoles, 5, cv::INPAINT_NS);
    limit.check();
    shadings[softened] = diffusedInto(softenedAround(finePart, fineHoles), fineHoles, 10, cv::INPAINT_TELEA);

    // On some smooth surroundings the reconstruction breaks down into a few pixels of unrelated colour; there the
    // diffusion stands in for it.
    const cv::Mat3b diffusion = resized(shadings[diffused], coarse);
    cv::Mat3b texture = reconstruction.clone();
    cv::Mat3b deviation;
    cv::absdiff(reconstruction, diffusion, deviation);
    std::vector<cv::Mat1b> channels;
    cv::split(deviation, channels);
    diffusion.copyTo(texture, grown(cv::max(cv::max(channels[0], channels[1]), channels[2]) > kWildestDeviation, 1));

    cv::Mat3s detail;
    cv::subtract(texture, blurred(texture, kTextureSigma), detail, cv::noArray(), CV_16S);
    for (int shading = 0; shading < reconstructed; ++shading)
        cv::add(blurred(resized(shadings[shading], coarse), kTextureSigma), detail, fillings.pictures[shading],
                cv::noArray(), CV_8U);
    fillings.pictures[reconstructed] = texture;
    return fillings;
}

/// Copies of the holes moved beside them, clear of them and inside the photo.
std::vector<cv::Mat1b> trialsBeside(const cv::Mat1b& holes)
{
    const cv::Rect mark = cv::boundingRect(holes);
    const cv::Rect near = surroundingsOf(holes);
    const cv::Mat1b keptClear = grown(holes(near), kTrialGap);
    std::vector<cv::Mat1b> trials;
    for (const cv::Point shift : {cv::Point(mark.width + kTrialGap, 0), cv::Point(-mark.width - kTrialGap, 0),
                                  cv::Point(0, mark.height + kTrialGap), cv::Point(0, -mark.height - kTrialGap)}) {
        const cv::Rect moved = mark + shift;
        if ((moved & cv::Rect(0, 0, holes.cols, holes.rows)) != moved)
            continue;
        cv::Mat1b trial(holes.size(), 0);
        holes(mark).copyTo(trial(moved));
        if (cv::countNonZero(trial(near) & keptClear) == 0)
            trials.push_back(trial);
    }
    return trials;
}

/// The photo with a quick, rough fill in the holes, so that the mark's own pixels colour no trial beside it.
cv::Mat3b roughlyFilled(const cv::Mat3b& photo, const cv::Mat1b& holes)
{
    const cv::Rect around = surroundingsOf(holes);
    const cv::Mat1b partHoles = holes(around);
    const cv::Size reduced =
        reducedFor(around, cv::countNonZero(partHoles), kMostReconstructedPixels, kLargestReconstructionScale);
    cv::Mat3b result = photo.clone();
    cv::Mat3b part = result(around);
    const cv::Mat3b filled =
        diffusedInto(resized(part, reduced), resized(partHoles, reduced) > 0, 3, cv::INPAINT_TELEA);
    resized(filled, part.size()).copyTo(part, partHoles);
    return result;
}

cv::Mat3f threeTimes(const cv::Mat1f& channel)
{
    cv::Mat3f result;
    cv::merge(std::vector<cv::Mat>(3, channel), result);
    return result;
}

/// Every pixel's colour: its own as far as it is `known`, from 0 to 1, and the rest spread smoothly from the known
/// pixels nearby. Each coarser level of a pyramid carries the known colours one octave farther.
cv::Mat3f spread(const cv::Mat3f& colors, const cv::Mat1f& known)
{
    const cv::Mat3f weights = threeTimes(known);
    if (std::min(colors.cols, colors.rows) <= 2) {
        const cv::Scalar total = cv::sum(weights);
        const cv::Scalar sum = cv::sum(colors.mul(weights));
        const auto mean = [&](int i) { return total[i] > 0 ? float(sum[i] / total[i]) : 0.0f; };
        return cv::Mat3f(colors.size(), cv::Vec3f(mean(0), mean(1), mean(2)));
    }
    cv::Mat3f sums;
    cv::pyrDown(colors.mul(weights), sums);
    cv::Mat1f shares;
    cv::pyrDown(known, shares);
    cv::Mat3f means;
    cv::divide(sums, cv::max(threeTimes(shares), 1e-6f), means);
    // A quarter of a coarse pixel's neighbourhood known is as good as all of it.
    cv::Mat3f coarse;
    cv::pyrUp(spread(means, cv::min(4 * shares, 1.0f)), coarse, colors.size());
    return colors.mul(weights) + coarse.mul(cv::Scalar::all(1) - weights);
}

/// The picture with the colours of its visible pixels spread smoothly over the hidden ones within `region`, so that
/// whatever a fill takes from a hidden pixel came from visible ones.
cv::Mat3b spreadOver(const cv::Mat3b& picture, const cv::Mat1b& hidden, const cv::Rect& region)
{
    // What is spread is smooth, so a reduced copy serves, made of the visible pixels alone.
    constexpr int kSpreadSide = 512;
    cv::Mat3b visible = picture(region).clone();
    visible.setTo(cv::Scalar::all(0), hidden(region));
    cv::Mat1f known;
    limited(~hidden(region), kSpreadSide).convertTo(known, CV_32F, 1.0 / 255);
    cv::Mat3f sums;
    limited(visible, kSpreadSide).convertTo(sums, CV_32F);
    cv::Mat3f colors;
    cv::divide(sums, cv::max(threeTimes(known), 1.0f / 255), colors);
    cv::Mat3b spreadColors;
    resized(spread(colors, known), region.size()).convertTo(spreadColors, CV_8U);

    cv::Mat3b result = picture.clone();
    cv::Mat3b part = result(region);
    spreadColors.copyTo(part, hidden(region));
    return result;
}

/// All that the fills of a mark and of the trials beside it may take pixels from.
cv::Rect reachOf(const cv::Mat1b& holes)
{
    return boxWidened(holes, 3, kTrialGap);
}

/// How far each fill is from the truth in the holes of a trial, summed over channels.
std::array<double, kShadings> errorsOf(const Fillings& fillings)
{
    std::array<double, kShadings> errors{};
    for (int shading = 0; shading < kShadings; ++shading) {
        cv::Mat difference;
        cv::absdiff(fillings.pictures[shading], fillings.reduced, difference);
        difference.setTo(cv::Scalar::all(0), ~fillings.reducedOpaqueHoles);
        const cv::Scalar sums = cv::sum(difference);
        errors[shading] = sums[0] + sums[1] + sums[2];
    }
    return errors;
}

/// Trials are few and noisy, so a shading other than diffusion's must also do better than it on nearly every one:
/// a streak in one trial is not outweighed by small gains in the others.
Shading shadingChosenBy(const std::vector<std::array<double, kShadings>>& errors)
{
    const int trials = int(errors.size());
    Shading chosen = diffused;
    double least = 0;
    for (const auto& trial : errors)
        least += trial[diffused];
    for (int shading = diffused + 1; shading < kShadings; ++shading) {
        double total = 0;
        int wins = 0;
        for (const auto& trial : errors) {
            total += trial[shading];
            wins += trial[shading] < trial[diffused];
        }
        if (wins >= trials - trials / 3 && total < least) {
            chosen = Shading(shading);
            least = total;
        }
    }
    return chosen;
}

/// Diffusion softens an outline the farther it carries it; this much steepening about its middle keeps it crisp.
constexpr float kOutlineSteepness = 3;

/// The alpha in the holes, taken from around them, so that what a mark covers beyond an outline becomes see-through
/// like the backdrop beside it. A mark never makes see-through pixels opaque.
cv::Mat1b filledOpacity(const cv::Mat1b& opacity, const cv::Mat1b& holes)
{
    const cv::Rect around = surroundingsOf(holes);
    cv::Mat1b result = opacity.clone();
    cv::Mat1b part = result(around);
    const cv::Mat1b partHoles = holes(around);
    const cv::Size fine = reducedFor(around, std::max(1, cv::countNonZero(partHoles)), kMostDiffusedPixels, 1);
    cv::Mat1b diffused;
    cv::inpaint(resized(part, fine), resized(partHoles, fine) > 0, diffused, 5, cv::INPAINT_TELEA);
    cv::Mat1b steepened;
    resized(diffused, part.size()).convertTo(steepened, CV_8U, kOutlineSteepness, 127.5 * (1 - kOutlineSteepness));
    cv::Mat1b(cv::min(steepened, part)).copyTo(part, partHoles);
    return result;
}

/// A picture and, where it is see-through anywhere, its alpha.
struct Layered {
    cv::Mat3b colors;
    /// Empty for an opaque picture.
    cv::Mat1b opacity;
};

/// The colours of an opaque photo as they show on white, or of a see-through one as they are, with its alpha.
Layered layersOf(const QImage& photo)
{
    if (photo.hasAlphaChannel()) {
        auto [colors, opacity] = colorsAndOpacityOf(photo);
        if (cv::countNonZero(opacity < 255) > 0)
            return {colors, opacity};
    }
    return {matrixOf(photo)};
}

Layered inpainted(Layered photo, const cv::Mat3b& marks, const TimeLimit& limit)
{
    constexpr int kFaintestPaint = 40;
    const cv::Mat1b painted = resized(converted(marks, cv::COLOR_RGB2GRAY), photo.colors.size()) > kFaintestPaint;
    // Brush strokes tend to miss a mark's soft rim.
    const cv::Mat1b holes = grown(painted, 2);
    if (cv::countNonZero(holes) == 0)
        return photo;

    // Even a pixel that is only partly see-through has its colour mixed with what lay behind it.
    const cv::Mat1b hidden = photo.opacity.empty() ? cv::Mat1b() : cv::Mat1b(photo.opacity < 255);
    const auto isMostlyOpaque = [&](const cv::Mat1b& region) {
        return hidden.empty() || 2 * cv::countNonZero(region & hidden) < cv::countNonZero(region);
    };
    // What a mark covers colours no hidden pixel beside it either; where nothing else is visible, nothing is filled.
    const cv::Rect reach = reachOf(holes);
    const cv::Mat1b unknown = hidden.empty() ? cv::Mat1b() : cv::Mat1b(hidden | holes);
    if (hidden.empty() || cv::countNonZero(unknown(reach)) < reach.area()) {
        const cv::Mat3b sources = hidden.empty() ? photo.colors : spreadOver(photo.colors, unknown, reach);
        std::vector<cv::Mat1b> trials = trialsBeside(holes);
        std::erase_if(trials, [&](const cv::Mat1b& trial) { return !isMostlyOpaque(trial); });
        const cv::Mat3b guessed = trials.empty() ? sources : roughlyFilled(sources, holes);
        std::vector<std::array<double, kShadings>> errors;
        for (const cv::Mat1b& trial : trials)
            errors.push_back(errorsOf(fillingsOf(guessed, trial, hidden, limit, kTrialShare)));
        const Fillings fillings = fillingsOf(sources, holes, hidden, limit);
        fillings.fill(photo.colors, holes, shadingChosenBy(errors));
    }
    if (!photo.opacity.empty()) {
        limit.check();
        photo.opacity = filledOpacity(photo.opacity, holes);
    }
    return photo;
}

/// The standard deviation of a channel's noise, in levels. Most pixels lie in flat places, so the median ignores edges.
float noiseLevelOf(const cv::Mat1b& channel)
{
    cv::Mat1f response;
    cv::filter2D(channel, response, CV_32F, cv::Matx33f(1, -2, 1, -2, 4, -2, 1, -2, 1));
    constexpr float kMedianResponsePerLevel = 6 * 0.6745f;
    return quantile(cv::abs(response), cv::Mat1b(channel.size(), 255), 0.5) / kMedianResponsePerLevel;
}

/// Non-local means, whose cost grows with the square of its search window: 5 pixels a side costs a fifth of 11. A
/// template of 3 keeps fine texture.
cv::Mat denoised(const cv::Mat& channels, float strength)
{
    cv::Mat result;
    cv::fastNlMeansDenoising(channels, result, strength, 3, 5);
    return result;
}

/// `slope` × `lead` + `offset`, the two enlarged smoothly to the size of `lead`, in one pass.
cv::Mat1b appliedAtFullSize(const cv::Mat1f& slope, const cv::Mat1f& offset, const cv::Mat1b& lead)
{
    const cv::Mat1f slopes = resized(slope, lead.size());
    const cv::Mat1f offsets = resized(offset, lead.size());
    cv::Mat1b result(lead.size());
    for (int y = 0; y < lead.rows; ++y) {
        const float* gain = slopes[y];
        const float* shift = offsets[y];
        const uchar* value = lead[y];
        uchar* out = result[y];
        for (int x = 0; x < lead.cols; ++x)
            out[x] = cv::saturate_cast<uchar>(gain[x] * float(value[x]) + shift[x]);
    }
    return result;
}

/// The mean of each pixel's 5 × 5 window, over which the guided filters below take a value as a straight function of
/// their guide.
cv::Mat1f windowMean(const cv::Mat& values)
{
    cv::Mat1f result;
    cv::boxFilter(values, result, CV_32F, {5, 5});
    return result;
}

/// Brightness led by itself (a guided filter): a window whose variance is near that of the remaining noise becomes its
/// mean, so the fine grain that a narrow search leaves in flat places goes, while edges and texture, far stronger,
/// stay. As for the colour, the coefficients change slowly enough to be found at half size, for a quarter of the cost.
/// `noise` is the photo's noise level before denoising, in levels.
cv::Mat1b withoutGrain(const cv::Mat1b& brightness, float noise)
{
    // Found on photos with added noise: a flat variance of (0.4 × noise)² served all of them.
    constexpr float kFlatShare = 0.4f;
    const float flat = std::max(kFlatShare * kFlatShare * noise * noise, 1e-3f);
    cv::Mat1f slope;
    cv::Mat1f offset;
    {
        cv::Mat1f values;
        brightness.convertTo(values, CV_32F);
        values = resized(values, {(brightness.cols + 1) / 2, (brightness.rows + 1) / 2});
        offset = windowMean(values);
        slope = windowMean(values.mul(values));
    }
    for (int y = 0; y < slope.rows; ++y) {
        float* gain = slope[y];
        float* shift = offset[y];
        for (int x = 0; x < slope.cols; ++x) {
            const float variance = std::max(gain[x] - shift[x] * shift[x], 0.0f);
            gain[x] = variance / (variance + flat);
            shift[x] *= 1 - gain[x];
        }
    }
    return appliedAtFullSize(windowMean(slope), windowMean(offset), brightness);
}

/// Colour, denoised at half size, made to follow the edges of the full-size brightness: in each small window it is
/// taken as a straight function of the brightness, whose coefficients change slowly enough to be found at half size.
/// Its channels, each at full size.
std::vector<cv::Mat> followingEdges(const cv::Mat& colour, const cv::Mat1b& brightness)
{
    // Below this variance of brightness, in levels squared, a window is too flat to lead the colour.
    constexpr float kFlat = 49;
    cv::Mat1f guide;
    resized(brightness, colour.size()).convertTo(guide, CV_32F);
    const cv::Mat1f guideMean = windowMean(guide);
    const cv::Mat1f guideVariance = windowMean(guide.mul(guide)) - guideMean.mul(guideMean);
    std::vector<cv::Mat> channels;
    cv::split(colour, channels);
    for (cv::Mat& channel : channels) {
        cv::Mat1f values;
        channel.convertTo(values, CV_32F);
        const cv::Mat1f valueMean = windowMean(values);
        const cv::Mat1f slope = (windowMean(guide.mul(values)) - guideMean.mul(valueMean)) / (guideVariance + kFlat);
        channel = appliedAtFullSize(windowMean(slope), windowMean(valueMean - slope.mul(guideMean)), brightness);
    }
    return channels;
}

/// Brightness is denoised at full size, and colour, whose detail the eye sees far less, at half size for a quarter of
/// the cost.
cv::Mat3b clarified(const cv::Mat3b& photo, const TimeLimit& limit)
{
    const cv::Size half((photo.cols + 1) / 2, (photo.rows + 1) / 2);
    cv::Mat colour;
    cv::Mat1b brightness;
    {
        std::vector<cv::Mat> channels;
        cv::split(converted(photo, cv::COLOR_RGB2YCrCb), channels);
        cv::merge(std::vector<cv::Mat>{channels[1], channels[2]}, colour);
        colour = resized(colour, half);
        const float noise = noiseLevelOf(channels[0]);
        // Gentle, for the texture's sake: the grain that it leaves is taken out next.
        brightness = withoutGrain(denoised(channels[0], std::clamp(1.8f * noise, 2.5f, 60.0f)), noise);
    }
    limit.check();

    std::vector<cv::Mat1b> reducedColours;
    cv::split(colour, reducedColours);
    colour = denoised(colour, std::clamp(1.6f * noiseLevelOf(reducedColours[0]), 1.0f, 20.0f));
    const std::vector<cv::Mat> channels = followingEdges(colour, brightness);
    limit.check();

    cv::Mat merged;
    cv::merge(std::vector<cv::Mat>{brightness, channels[0], channels[1]}, merged);
    const cv::Mat3b clean = converted(merged, cv::COLOR_YCrCb2RGB);
    constexpr double kSharpening = 0.9;
    const double radius = std::clamp(std::max(photo.cols, photo.rows) / 900.0, 1.2, 2.5);
    return clean * (1 + kSharpening) - blurred(clean, radius) * kSharpening;
}

} // namespace

QImage removeMarks(const QImage& photo, const QImage& marks, Allowance allowance)
{
    const TimeLimit limit(allowance, {photo.width(), photo.height()});
    return attempt([&] {
        const Layered result = inpainted(layersOf(photo), matrixOf(marks, Qt::black), limit);
        return imageOf(result.colors, result.opacity);
    });
}

QImage clarify(const QImage& photo, Allowance allowance)
{
    const TimeLimit limit(allowance, {photo.width(), photo.height()});
    return attempt([&] {
        Layered layers = layersOf(photo);
        // What a see-through pixel hides would bleed into the edge beside it.
        if (!layers.opacity.empty()) {
            const cv::Mat1b hidden = layers.opacity == 0;
            layers.colors = spreadOver(layers.colors, hidden, cv::Rect({}, hidden.size()));
        }
        return imageOf(clarified(layers.colors, limit), layers.opacity);
    });
}

} // namespace Imaging
