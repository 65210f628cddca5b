#include "LocalService/Imaging/Seeds.h"

namespace Imaging {
namespace {

constexpr int kBorder = 3;

// Distances in L*a*b*.
constexpr float kSameColor = 3;
constexpr float kBackdropNoiseLimit = 4;
constexpr float kFaintestOutline = 0.45f;
constexpr float kGentlestShadow = 0.4f;

/// The top edge and the upper parts of the sides, which shoulders do not reach.
cv::Mat1b upperBorderOf(cv::Size size)
{
    cv::Mat1b border = borderOf(size, kBorder);
    border.rowRange(size.height * 2 / 3, size.height) = 0;
    return border;
}

/// The smooth surface, a polynomial of the position, that best fits the picture within `region`.
cv::Mat3f fitSurface(const cv::Mat3f& lab, const cv::Mat1b& region, int degree)
{
    // So smooth a surface needs few samples.
    const cv::Mat3f colors = limited(lab, 96);
    const cv::Mat1b chosen = resized(region, colors.size()) > 200;
    cv::Mat1f terms(int(colors.total()), (degree + 1) * (degree + 2) / 2);
    for (int row = 0; row < terms.rows; ++row) {
        const float x = 2 * (row % colors.cols + 0.5f) / colors.cols - 1;
        const int line = row / colors.cols;
        const float y = 2 * (line + 0.5f) / colors.rows - 1;
        float* term = terms[row];
        for (int i = 0; i <= degree; ++i)
            for (int j = 0; i + j <= degree; ++j)
                *term++ = float(std::pow(x, i) * std::pow(y, j));
    }
    cv::Mat1f used = terms.clone();
    used.setTo(0, cv::repeat(~chosen.reshape(1, terms.rows), 1, terms.cols));

    // The ridge keeps the surface flat where no sample holds it.
    cv::Mat1f ridge = cv::Mat1f::eye(terms.cols, terms.cols) * 0.05;
    ridge(0, 0) = 1e-6f;
    cv::Mat1f factors;
    cv::solve(used.t() * used + ridge, used.t() * colors.reshape(1, terms.rows), factors, cv::DECOMP_SVD);
    return resized(cv::Mat(terms * factors).reshape(3, colors.rows), lab.size());
}

/// How far each pixel stands out from its neighbours: much at an outline, hardly at all on a slope such as a shadow's.
cv::Mat1f detailOf(const cv::Mat3f& lab)
{
    // A JPEG stores a smooth change of tint in coarse steps, which are no outlines.
    const cv::Scalar weights(1, 0.5, 0.5);
    cv::Mat3f detail;
    cv::multiply(blurred(lab, 0.7) - blurred(lab, 1.6), weights, detail);
    return lengthsOf(detail);
}

cv::Mat1f slopeOf(const cv::Mat3f& lab)
{
    cv::Mat3f range;
    cv::morphologyEx(blurred(lab, 1.5), range, cv::MORPH_GRADIENT, {});
    return lengthsOf(range) / 2;
}

/// Where the backdrop could merely be lit more or less: the same tint at a not too different lightness.
cv::Mat1b shadesOf(const cv::Mat3f& difference)
{
    cv::Mat1b shades;
    cv::inRange(difference, cv::Scalar(-40, -7, -7), cv::Scalar(10, 7, 7), shades);
    return shades;
}

struct Backdrop {
    cv::Mat1b region;
    /// With the pixels beside the subject's outline, where nothing is smooth.
    cv::Mat1b withRim;
    /// How far each pixel is from the backdrop's colour at its place; below 1 they match.
    cv::Mat1f distance;
};

/// The backdrop that fills at least the share `filled` of `border`.
std::optional<Backdrop> findBackdrop(const cv::Mat3f& lab, const cv::Mat1b& border, double filled)
{
    // Hair may touch the top edge, so the pixels that fit worst are left out of a second fit.
    cv::Mat1f distance = lengthsOf(lab - fitSurface(lab, border, 1));
    cv::Mat1b region = border & (distance <= std::max(kSameColor, quantile(distance, border, filled)));
    distance = lengthsOf(lab - fitSurface(lab, region, 2));
    const float noise = quantile(distance, border, filled);
    if (noise > kBackdropNoiseLimit)
        return std::nullopt;

    // The backdrop spreads through itself and down the slopes of soft shadows, but not across an outline, nor through
    // a narrow break in one.
    constexpr int kBreak = 3;
    const float tolerance = kSameColor + noise;
    const cv::Mat1f detail = detailOf(lab);
    const cv::Mat1b smooth = shrunk(detail < kFaintestOutline + 2 * quantile(detail, region, 0.5), 1);
    const cv::Mat1b sloping = slopeOf(lab) > kGentlestShadow;
    cv::Mat1b shades;
    for (const int degree : {2, 4, 4}) {
        const cv::Mat3f difference = lab - fitSurface(lab, region & (distance < 2 * tolerance), degree);
        distance = lengthsOf(difference);
        shades = shadesOf(difference);
        const cv::Mat1b passable = shrunk(smooth, kBreak) & shades & (sloping | (distance < 2 * tolerance));
        region = grown(partsTouching(passable, border & (distance < tolerance)), kBreak) & smooth & shades;
    }
    return Backdrop{region, grown(region, 4) & shades, distance / tolerance};
}

cv::Mat1b ellipseIn(cv::Size size, cv::Point2f center, cv::Size2f axes)
{
    cv::Mat1b region(size, 0);
    cv::ellipse(region, cv::RotatedRect(center, axes, 0), 255, cv::FILLED);
    return region;
}

/// Shoulders `width` faces wide that begin `drop` faces below the chin and run to the bottom edge.
cv::Mat1b torsoBelow(cv::Size size, const cv::Rect& face, float width, float drop)
{
    const float half = face.width * width / 2;
    const cv::Point2f center(face.x + face.width / 2.0f, face.br().y + face.height * (drop + 1));
    cv::Mat1b region = ellipseIn(size, center, {2 * half, 2.0f * face.height});
    if (center.y < size.height)
        cv::rectangle(region, cv::Point2f(center.x - half, center.y), cv::Point2f(center.x + half, size.height), 255,
                      cv::FILLED);
    return region;
}

} // namespace

std::optional<Seeds> seedsOnPlainBackdrop(const cv::Mat3b& photo)
{
    // Shoulders may fill the lower edges, so the upper ones tell the backdrop; but a thing may fill an upper corner, or
    // run from the top nearly to the bottom, and then the whole frame's edge does.
    const cv::Mat3f lab = labOf(photo);
    std::optional<Backdrop> backdrop = findBackdrop(lab, upperBorderOf(photo.size()), 0.7);
    if (!backdrop)
        backdrop = findBackdrop(lab, borderOf(photo.size(), kBorder), 0.5);
    if (!backdrop)
        return std::nullopt;

    // The backdrop's colour also shows through openings, such as a handle's. In the middle of the bottom edge it is
    // more likely a shirt.
    const cv::Mat1b matching = backdrop->distance < 1;
    const cv::Mat1b enclosed = shrunk(backdrop->distance < 0.8, 1) & ~backdrop->withRim;
    cv::Mat1b chest(photo.size(), 0);
    chest.row(photo.rows - 1).colRange(photo.cols * 2 / 5, photo.cols * 3 / 5) = 255;
    const cv::Mat1b shirt = partsTouching(enclosed, chest);
    const cv::Mat1b openings = partsOfAtLeast(enclosed & ~shirt, photo.total() / 1000.0);

    const cv::Mat1b crevices = partsTouching(matching & grown(backdrop->region, 12), backdrop->region);
    const cv::Mat1b likelySubject = ~(backdrop->withRim | crevices | partsTouching(matching, openings));
    return Seeds{backdrop->region | openings, likelySubject,
                 shirt | shrunk(likelySubject & (backdrop->distance > 2), 2)};
}

Seeds seedsForObject(const cv::Mat3b& photo)
{
    const cv::Size2f size = photo.size();
    const cv::Point2f center = size / 2.0f;
    Seeds seeds{borderOf(photo.size(), kBorder), ellipseIn(photo.size(), center, size * 0.8f),
                ellipseIn(photo.size(), center, size * 0.25f)};

    // In a close-up the sides are out of focus, and what is sharp is the subject even where the frame cuts it.
    const cv::Mat3f lab = labOf(photo);
    const cv::Mat1f texture = blurred(cv::min(lengthsOf(lab - blurred(lab, 1)), 4), 5);
    const cv::Mat1b sharp = texture > 0.55 * quantile(texture, seeds.likelySubject, 0.5);
    cv::Mat1b sides = upperBorderOf(photo.size());
    sides.colRange(std::min(kBorder, photo.cols / 2), std::max(photo.cols - kBorder, photo.cols / 2)) = 0;
    if (shareOf(sharp, sides) < 0.35) {
        const cv::Mat1b inFocus = withoutHoles(partsTouching(sharp, seeds.subject));
        seeds.background &= ~grown(inFocus, 12);
        seeds.likelySubject = inFocus | seeds.subject;
    }
    return seeds;
}

Seeds seedsForPerson(const cv::Mat3b& photo, const cv::Rect& face)
{
    const cv::Size size = photo.size();
    const cv::Point2f center = (cv::Point2f(face.tl()) + cv::Point2f(face.br())) / 2;
    const auto head = [&](float width, float height) {
        return ellipseIn(size, center, {face.width * width, face.height * height});
    };
    const cv::Mat1b likely = head(1.5f, 1.6f) | torsoBelow(size, face, 3.4f, 0);
    const cv::Mat1b possible = head(2.6f, 2.4f) | torsoBelow(size, face, 5.4f, -0.5f);
    cv::Mat1b frame = borderOf(size, 2 * kBorder);
    frame.rowRange(size.height * 9 / 10, size.height) = 0;
    return {~possible | (frame & ~likely), likely, head(0.7f, 0.9f) | torsoBelow(size, face, 1.4f, 0.1f)};
}

std::optional<cv::Rect> findFace(const cv::Mat3b& photo)
{
    cv::Mat1b skin;
    cv::inRange(converted(photo, cv::COLOR_RGB2YCrCb), cv::Scalar(100, 137, 92), cv::Scalar(245, 170, 125), skin);
    const cv::Mat1b patches = grown(shrunk(withoutHoles(skin), 3), 3);

    std::vector<std::vector<cv::Point>> outlines;
    cv::findContours(patches, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    std::optional<cv::Rect> largest;
    for (const auto& outline : outlines) {
        cv::Rect box = cv::boundingRect(outline);
        const bool isClearOfEdges = box.x > 0 && box.br().x < photo.cols && box.y < photo.rows / 2;
        const bool isUprightOval =
            box.height > box.width && box.height < 3 * box.width && cv::contourArea(outline) > 0.45 * box.area();
        const bool hasFeatures = shareOf(~skin(box), patches(box)) > 0.01;
        if (!isClearOfEdges || !isUprightOval || !hasFeatures || box.area() < photo.total() / 100.0)
            continue;
        // The rest is the neck.
        box.height = std::min(box.height, box.width * 7 / 5);
        if (!largest || box.area() > largest->area())
            largest = box;
    }
    return largest;
}

} // namespace Imaging
