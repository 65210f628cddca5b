#include "LocalService/Imaging/Imaging.h"

#include "LocalService/Imaging/PersonNetwork.h"
#include "LocalService/Imaging/Seeds.h"

#include <array>

namespace Imaging {
namespace {

constexpr int kMaskSide = 2048;
constexpr int kWorkingSide = 320;
/// The network's answer is finer than the colours' guesses, and worth settling at a larger size.
constexpr int kNetworkWorkingSide = 512;

/// Paper is what is left when everything dark and narrower than an eighth of the picture is taken away.
cv::Mat3b paperOf(const cv::Mat3b& photo)
{
    cv::Mat3b paper;
    cv::morphologyEx(limited(photo, 128), paper, cv::MORPH_CLOSE, cv::Mat1b::ones(33, 33));
    return resized(blurred(paper, 4), photo.size());
}

/// How much light the ink takes from each channel, from 0 to 1.
cv::Mat3f absorptionOf(const cv::Mat3b& photo)
{
    cv::Mat3f reflected;
    cv::divide(photo, cv::max(paperOf(photo), cv::Scalar::all(1)), reflected, 1, CV_32F);
    return cv::Scalar::all(1) - reflected;
}

/// Weights of the channels that measure a stamp's ink. Coloured ink is told from black print by its tint.
struct Ink {
    cv::Matx13f weights;
    bool isColored;

    cv::Mat1f strengthIn(const cv::Mat3f& absorption) const
    {
        cv::Mat1f strength;
        cv::transform(absorption, strength, weights);
        return strength;
    }
};

constexpr float kFaintestInk = 0.12f;

Ink inkOf(const cv::Mat3f& absorption)
{
    cv::Mat3f tints;
    cv::transform(absorption, tints, cv::Matx33f::eye() - cv::Matx33f::all(1 / 3.0f));
    const cv::Mat1b colored = lengthsOf(tints) > kFaintestInk;
    if (cv::countNonZero(colored) < absorption.total() / 500.0)
        return {cv::Matx13f::all(1 / 3.0f), false};
    const cv::Scalar mean = cv::mean(tints, colored);
    const cv::Vec3f tint = cv::normalize(cv::Vec3f(mean[0], mean[1], mean[2]));
    return {{tint[0], tint[1], tint[2]}, true};
}

/// Thin strokes of ink on light paper, and so of one colour unless `mayBeBlack`. Of photos of things, people and
/// animals, the paper is dark, or most of the frame is marked, and most of what is marked is blots.
bool looksLikeStamp(const cv::Mat3b& reduced, bool mayBeBlack = false)
{
    const cv::Mat3f absorption = absorptionOf(reduced);
    const Ink ink = inkOf(absorption);
    const cv::Mat1b strokes = ink.strengthIn(absorption) > kFaintestInk;
    const cv::Mat1b marked = lengthsOf(absorption) > 0.3;
    const cv::Mat1b blots = grown(shrunk(marked, 4), 4);
    return (ink.isColored || mayBeBlack) && cv::mean(converted(reduced, cv::COLOR_RGB2GRAY), ~marked)[0] > 150 &&
           cv::mean(marked)[0] < 0.4 * 255 && shareOf(strokes, marked) > 0.4 && shareOf(blots, marked) < 0.35;
}

/// White where the ink is at full strength, fading out with it.
cv::Mat1b inkMask(const cv::Mat1f& strength)
{
    const float full = std::max(quantile(strength, strength > kFaintestInk, 0.7), kFaintestInk);
    cv::Mat1b mask;
    cv::Mat((strength - 0.25 * full) / (0.6 * full)).convertTo(mask, CV_8U, 255);
    return mask;
}

cv::Mat1b stampMask(const cv::Mat3b& photo, const cv::Mat3b& reduced)
{
    return inkMask(inkOf(absorptionOf(reduced)).strengthIn(absorptionOf(photo)));
}

/// A stamp's ink is what stands out from its paper. Around a light thing on a darker backdrop, the backdrop looks like
/// ink on the thing's paper, and a stamp's cut-out would keep the backdrop and drop the thing.
bool inksBackdrop(const cv::Mat3b& reduced, const std::optional<Seeds>& backdrop)
{
    if (!backdrop)
        return false;
    const cv::Mat3f absorption = absorptionOf(reduced);
    return shareOf(backdrop->likelySubject, inkMask(inkOf(absorption).strengthIn(absorption)) > 127) < 0.5;
}

/// In photos of people and animals, the network is sure of an eighth to three quarters of the frame, and unsure of
/// far less; of cars, plants, cups or a teapot it is sure of little, or unsure of as much again.
constexpr float kSureOfSubject = 0.9f;
constexpr double kLeastSubject = 0.05;
constexpr double kMostDoubtPerSure = 0.5;

bool hasSubject(const cv::Mat1f& probabilities)
{
    const cv::Mat1b sure = probabilities > kSureOfSubject;
    const double unsure = cv::countNonZero((probabilities >= 1 - kSureOfSubject) & ~sure);
    const double subject = cv::countNonZero(partsOfAtLeast(sure, kLeastSubject * double(sure.total())));
    return subject > 0 && unsure < kMostDoubtPerSure * cv::countNonZero(sure);
}

/// One of `cv::grabCut`'s colour models, which it keeps as five weights, five means and five covariances. Each
/// component's scale is its weight over the root of its covariance's determinant.
class ColorModel {
public:
    explicit ColorModel(const cv::Mat& model)
    {
        const double* values = model.ptr<double>();
        for (int i = 0; i < kComponents; ++i) {
            m_means[i] = cv::Vec3d(values + kComponents + 3 * i);
            const cv::Matx33d covariance(values + 4 * kComponents + 9 * i);
            const double determinant = cv::determinant(covariance);
            m_scales[i] = determinant > 0 ? values[i] / std::sqrt(determinant) : 0;
            m_inverses[i] = determinant > 0 ? covariance.inv() : cv::Matx33d::zeros();
        }
    }

    /// As `cv::grabCut` reckons it, which leaves out constant factors.
    double likelihoodOf(const cv::Vec3d& color) const
    {
        double sum = 0;
        for (int i = 0; i < kComponents; ++i) {
            const cv::Vec3d offset = color - m_means[i];
            sum += m_scales[i] * std::exp(-0.5 * offset.dot(m_inverses[i] * offset));
        }
        return sum;
    }

private:
    static constexpr int kComponents = 5;
    std::array<double, kComponents> m_scales{};
    std::array<cv::Vec3d, kComponents> m_means;
    std::array<cv::Matx33d, kComponents> m_inverses;
};

/// How well the colour models tell the unsure pixels apart: the median of the logarithm of their likelihoods' ratio.
float colorEvidence(const cv::Mat3b& photo, const cv::Mat1b& labels, const cv::Mat& backgroundModel,
                    const cv::Mat& subjectModel)
{
    const ColorModel background(backgroundModel);
    const ColorModel subject(subjectModel);
    cv::Mat1f evidence(photo.size(), 0.0f);
    for (int y = 0; y < photo.rows; ++y)
        for (int x = 0; x < photo.cols; ++x)
            if (labels(y, x) == cv::GC_PR_BGD || labels(y, x) == cv::GC_PR_FGD) {
                const cv::Vec3d color = photo(y, x);
                evidence(y, x) = float(std::abs(std::log(background.likelihoodOf(color) + 1e-300) -
                                                std::log(subject.likelihoodOf(color) + 1e-300)));
            }
    return quantile(evidence, labels >= cv::GC_PR_BGD, 0.5);
}

/// In photos, and even in a busy pattern, the colour models tell the median unsure pixel apart by a factor of two or
/// more. On a flat or nearly flat picture, grain and gradients included, both describe the same colours, and the factor
/// stays under 1.5: GrabCut then has only its rounding to go by, and its max-flow trickles through every unsure pixel
/// for up to a minute, to settle nothing.
constexpr float kLeastColorEvidence = 0.5f;

/// Where the seeds place the subject, before anything is settled.
cv::Mat1b seededSubject(const Seeds& seeds)
{
    return (seeds.likelySubject & ~seeds.background) | seeds.subject;
}

/// The seeds settled by GrabCut, one iteration at a time; nothing where its colour models cannot tell them apart at
/// all.
std::optional<cv::Mat1b> grabCut(const cv::Mat3b& photo, const Seeds& seeds, int iterations, const TimeLimit& limit)
{
    cv::Mat1b labels(photo.size(), cv::GC_PR_BGD);
    labels.setTo(cv::GC_PR_FGD, seeds.likelySubject);
    labels.setTo(cv::GC_BGD, seeds.background);
    labels.setTo(cv::GC_FGD, seeds.subject);
    const auto subject = [&] { return cv::Mat1b((labels & 1) > 0); };

    constexpr int kFewestSamples = 16;
    if (std::min(cv::countNonZero(subject()), cv::countNonZero(~subject())) >= kFewestSamples) {
        // The colour models start from random clusters; one photo should always give one result.
        cv::setRNGSeed(1);
        cv::Mat backgroundModel;
        cv::Mat subjectModel;
        cv::grabCut(photo, labels, {}, backgroundModel, subjectModel, 0, cv::GC_INIT_WITH_MASK);
        for (int i = 0; i < iterations; ++i) {
            limit.check();
            if (colorEvidence(photo, labels, backgroundModel, subjectModel) < kLeastColorEvidence) {
                if (i == 0)
                    return std::nullopt;
                break;
            }
            cv::grabCut(photo, labels, {}, backgroundModel, subjectModel, 1, cv::GC_EVAL);
        }
    }
    return subject();
}

cv::Mat1b subjectOnBackdrop(const cv::Mat3b& photo, const Seeds& seeds, Subject kind, const TimeLimit& limit)
{
    const cv::Mat1b region = grabCut(photo, seeds, 1, limit).value_or(seededSubject(seeds));
    const cv::Mat1b parts = partsOfAtLeast(region, cv::countNonZero(region) / 100.0);
    // A person's eyes and teeth may match the backdrop; a handle's opening is the backdrop.
    const cv::Mat1b holes = withoutHoles(parts) & ~parts;
    const double smallestOpening = photo.total() / (kind == Subject::person ? 200.0 : 1000.0);
    return (parts | holes) & ~partsOfAtLeast(partsTouching(holes, seeds.background), smallestOpening);
}

/// The seeds of a busy scene only guess at where a subject would be: where its colours do not stand out, it has none.
cv::Mat1b subjectInScene(const cv::Mat3b& photo, const Seeds& seeds, const TimeLimit& limit)
{
    const std::optional<cv::Mat1b> region = grabCut(photo, seeds, 4, limit);
    if (!region)
        return cv::Mat1b::zeros(photo.size());
    const cv::Mat1b solid = grown(shrunk(withoutHoles(*region), 2), 2);
    return blurred(partsTouching(solid, seeds.subject), 1.5) > 127;
}

/// Each pixel's nearby colour from within `region`.
cv::Mat3b colorsSpreadFrom(const cv::Mat3b& photo, const cv::Mat1b& region)
{
    cv::Mat3f weights(photo.size(), cv::Vec3f::all(1e-5f));
    weights.setTo(cv::Scalar::all(1), region);
    cv::Mat3b spread;
    cv::divide(blurred(weights.mul(cv::Mat3f(photo)), 2), blurred(weights, 2), spread, 1, CV_8U);
    return spread;
}

/// Enlarges the region to the photo. Along its outline, a pixel's alpha is where its colour lies between the subject's
/// and the background's; where those two are alike, the outline is merely softened.
cv::Mat1b feathered(const cv::Mat1b& region, const cv::Mat3b& reduced, const cv::Mat3b& photo, float trust)
{
    const cv::Mat3b inner = resized(colorsSpreadFrom(reduced, shrunk(region, 1)), photo.size());
    const cv::Mat3b outer = resized(colorsSpreadFrom(reduced, ~grown(region, 1)), photo.size());
    cv::Mat1b mask = resized(blurred(region, 0.9), photo.size());
    for (int y = 0; y < mask.rows; ++y) {
        for (int x = 0; x < mask.cols; ++x) {
            if (mask(y, x) == 0 || mask(y, x) == 255)
                continue;
            const float outline = mask(y, x) / 255.0f;
            const cv::Vec3f span = cv::Vec3f(inner(y, x)) - cv::Vec3f(outer(y, x));
            const float contrast = span.dot(span) + 1;
            const float byColor = (cv::Vec3f(photo(y, x)) - cv::Vec3f(outer(y, x))).dot(span) / contrast;
            const float weight = trust * contrast / (contrast + 15 * 15);
            const float alpha = std::lerp(outline, std::clamp(byColor, 0.0f, 1.0f), weight);
            // Steepened, and held back at the band's two rims, so that noise leaves no specks.
            const float steep = (alpha - 0.5f) * std::lerp(3.0f, 1.5f, weight) + 0.5f;
            mask(y, x) = cv::saturate_cast<uchar>(255 * std::clamp(steep, 1 - 12 * (1 - outline), 12 * outline));
        }
    }
    return mask;
}

/// Where the network is sure enough of a person or an animal to seed GrabCut; nothing where it has found none.
std::optional<Seeds> seedsFromNetwork(const cv::Mat3b& reduced)
{
    PersonNetwork* network = personNetwork();
    if (!network)
        return std::nullopt;
    const cv::Mat1f answer = network->probabilities(reduced);
    if (!hasSubject(answer))
        return std::nullopt;
    const cv::Mat1f probabilities = resized(answer, reduced.size());
    const cv::Mat1b sure = probabilities > kSureOfSubject;
    // Along the frame's edge, what the network is unsure of is mostly scenery of the subject's colour, such as a flag.
    const cv::Mat1b edge = borderOf(reduced.size(), 2) & ~sure;
    return Seeds{(probabilities < 1 - kSureOfSubject) | edge, probabilities >= 0.5f,
                 partsOfAtLeast(sure, kLeastSubject * double(sure.total()))};
}

cv::Mat1b subjectFromNetwork(const cv::Mat3b& photo, const Seeds& seeds, const TimeLimit& limit)
{
    const cv::Mat1b region = grabCut(photo, seeds, 2, limit).value_or(seededSubject(seeds));
    return blurred(partsTouching(partsOfAtLeast(region, region.total() / 2000.0), seeds.subject), 1) > 127;
}

Segmentation segmentMatrix(const cv::Mat3b& photo, Subject kind, const TimeLimit& limit)
{
    const cv::Mat3b reduced = limited(photo, kWorkingSide);
    const std::optional<Seeds> backdrop = seedsOnPlainBackdrop(reduced);
    // Nothing stands out from the backdrop, not even faintly.
    if (backdrop && cv::countNonZero(backdrop->likelySubject) == 0)
        return {imageOf(cv::Mat1b::zeros(photo.size())), kind == Subject::automatic ? Subject::object : kind};

    // Asked for, a stamp may be in black ink; but where there is none, its mask would be the photo's dark parts.
    if (kind == Subject::stamp && !looksLikeStamp(reduced, true))
        return {imageOf(cv::Mat1b::zeros(photo.size())), Subject::stamp, false};
    if (kind == Subject::stamp ||
        (kind == Subject::automatic && looksLikeStamp(reduced) && !inksBackdrop(reduced, backdrop)))
        return {imageOf(stampMask(photo, reduced)), Subject::stamp};

    if (kind == Subject::automatic || kind == Subject::person) {
        const cv::Mat3b larger = limited(photo, kNetworkWorkingSide);
        if (const auto seeds = seedsFromNetwork(larger)) {
            limit.check();
            const cv::Mat1b region = subjectFromNetwork(larger, *seeds, limit);
            limit.check();
            return {imageOf(feathered(region, larger, photo, 0.5f)), Subject::person};
        }
    }

    limit.check();
    const std::optional<cv::Rect> face = findFace(reduced);
    // Asked for, people are where the network or a face shows them; elsewhere, such as in a landscape, the colours
    // would only cut out whatever stands out. Without the network the colours are all there is to go by.
    if (kind == Subject::person && !face && personNetwork())
        return {imageOf(cv::Mat1b::zeros(photo.size())), Subject::person, false};
    if (backdrop) {
        const bool reachesBottom = cv::mean(backdrop->likelySubject.row(reduced.rows - 1))[0] > 255 / 5.0;
        if (kind == Subject::automatic)
            kind = face && reachesBottom ? Subject::person : Subject::object;
        if (const cv::Mat1b region = subjectOnBackdrop(reduced, *backdrop, kind, limit); cv::countNonZero(region) > 0) {
            limit.check();
            return {imageOf(feathered(region, reduced, photo, 1)), kind};
        }
    }

    if (kind == Subject::automatic)
        kind = face ? Subject::person : Subject::object;
    const cv::Rect usualFace(reduced.cols * 3 / 8, reduced.rows / 6, reduced.cols / 4, reduced.rows / 3);
    const Seeds seeds =
        kind == Subject::person ? seedsForPerson(reduced, face.value_or(usualFace)) : seedsForObject(reduced);
    const cv::Mat1b region = subjectInScene(reduced, seeds, limit);
    limit.check();
    return {imageOf(feathered(region, reduced, photo, 0.5f)), kind};
}

} // namespace

Segmentation segment(const QImage& photo, Subject subject, Allowance allowance)
{
    const TimeLimit limit(allowance, {photo.width(), photo.height()});
    return attempt([&] { return segmentMatrix(limited(matrixOf(photo), kMaskSide), subject, limit); });
}

} // namespace Imaging
