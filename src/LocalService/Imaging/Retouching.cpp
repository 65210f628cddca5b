#include "LocalService/Imaging/Imaging.h"

#include "LocalService/Imaging/Matrices.h"

#include <opencv2/photo.hpp>
#include <opencv2/xphoto.hpp>

namespace Imaging {
namespace {

/// Frequency-selective reconstruction carries the surroundings' structure and texture into a hole, where diffusion
/// smooths it over. It takes time by the missing pixel, and follows a mark's surroundings better at half size. In
/// L*a*b*, shading bleeds less into colour.
constexpr double kMostFilledPixels = 4000;
constexpr double kLargestScale = 0.5;
/// Below this, in pixels a side, too little is left to reconstruct from.
constexpr int kSmallestReconstruction = 16;

cv::Mat3b filled(const cv::Mat3b& picture, const cv::Mat1b& holes)
{
    cv::Mat3b result;
    if (std::min(picture.cols, picture.rows) < kSmallestReconstruction) {
        cv::inpaint(picture, holes, result, 3, cv::INPAINT_TELEA);
        return result;
    }
    cv::xphoto::inpaint(converted(picture, cv::COLOR_RGB2Lab), ~holes, result, cv::xphoto::INPAINT_FSR_FAST);
    return converted(result, cv::COLOR_Lab2RGB);
}

cv::Mat3b inpainted(cv::Mat3b photo, const cv::Mat3b& marks)
{
    constexpr int kFaintestPaint = 40;
    const cv::Mat1b painted = resized(converted(marks, cv::COLOR_RGB2GRAY), photo.size()) > kFaintestPaint;
    // Brush strokes tend to miss a mark's soft rim.
    const cv::Mat1b holes = grown(painted, 2);
    const int missing = cv::countNonZero(holes);
    if (missing == 0)
        return photo;

    // The mark and as much again around it.
    const cv::Rect mark = cv::boundingRect(holes);
    const int margin = std::max({mark.width, mark.height, kSmallestReconstruction});
    const cv::Rect around =
        (mark + cv::Size(2 * margin, 2 * margin) - cv::Point(margin, margin)) & cv::Rect(0, 0, photo.cols, photo.rows);
    const double scale = std::min(kLargestScale, std::sqrt(kMostFilledPixels / missing));
    const auto reduce = [&](int side) { return std::max(1, cvRound(side * scale)); };
    const cv::Size reduced(reduce(around.width), reduce(around.height));

    cv::Mat3b part = photo(around);
    const cv::Mat1b partHoles = holes(around);
    resized(filled(resized(part, reduced), resized(partHoles, reduced) > 0), part.size()).copyTo(part, partHoles);
    return photo;
}

/// The standard deviation of the noise, in levels. Most pixels lie in flat places, so the median ignores edges.
float noiseLevelOf(const cv::Mat3b& photo)
{
    cv::Mat1f response;
    cv::filter2D(converted(photo, cv::COLOR_RGB2GRAY), response, CV_32F, cv::Matx33f(1, -2, 1, -2, 4, -2, 1, -2, 1));
    constexpr float kMedianResponsePerLevel = 6 * 0.6745f;
    return quantile(cv::abs(response), cv::Mat1b(photo.size(), 255), 0.5) / kMedianResponsePerLevel;
}

cv::Mat3b clarified(const cv::Mat3b& photo)
{
    cv::Mat3b clean;
    cv::fastNlMeansDenoising(photo, clean, std::clamp(1.6f * noiseLevelOf(photo), 2.5f, 20.0f), 5, 11);
    constexpr double kSharpening = 0.9;
    const double radius = std::clamp(std::max(photo.cols, photo.rows) / 900.0, 1.2, 2.5);
    return clean * (1 + kSharpening) - blurred(clean, radius) * kSharpening;
}

} // namespace

QImage removeMarks(const QImage& photo, const QImage& marks)
{
    return attempt([&] { return imageOf(inpainted(matrixOf(photo), matrixOf(marks, Qt::black))); });
}

QImage clarify(const QImage& photo)
{
    return attempt([&] { return imageOf(clarified(matrixOf(photo))); });
}

} // namespace Imaging
