#include "LocalService/Imaging/Imaging.h"

#include "LocalService/Imaging/Matrices.h"

#include <opencv2/photo.hpp>

namespace Imaging {
namespace {

/// Inpainting takes time by the pixel, so a larger area is filled on a reduced copy.
constexpr double kMostFilledPixels = 60'000;
constexpr int kInpaintRadius = 5;

cv::Mat3b inpainted(cv::Mat3b photo, const cv::Mat3b& marks)
{
    constexpr int kFaintestPaint = 40;
    const cv::Mat1b painted = resized(converted(marks, cv::COLOR_RGB2GRAY), photo.size()) > kFaintestPaint;
    // Brush strokes tend to miss a mark's soft rim.
    const cv::Mat1b holes = grown(painted, 2);
    const double scale = std::sqrt(kMostFilledPixels / std::max(1, cv::countNonZero(holes)));
    const cv::Mat3b reduced = limited(photo, cvCeil(std::min(1.0, scale) * std::max(photo.cols, photo.rows)));

    cv::Mat3b filled;
    cv::inpaint(reduced, resized(holes, reduced.size()) > 0, filled, kInpaintRadius, cv::INPAINT_TELEA);
    resized(filled, photo.size()).copyTo(photo, holes);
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
