/*
 * Carries pictures between Qt and OpenCV and holds the small matrix steps built on top: scaling,
 * colour conversion, growing and shrinking regions, picking connected parts, and measuring.
 * Matrices and images that cross between the two libraries are deep copies, so neither side
 * depends on the other's memory. The region helpers rest on partsHolding, which labels connected
 * parts and keeps those with enough counted pixels.
 */
#include "LocalService/Imaging/Matrices.h"

#include <QPainter>

#include <mutex>

namespace Imaging {
namespace {

cv::Mat disc(int radius)
{
    return cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * radius + 1, 2 * radius + 1});
}

/// The parts of `region` in which at least `least` pixels belong to `counted`.
cv::Mat1b partsHolding(const cv::Mat1b& region, const cv::Mat1b& counted, double least)
{
    cv::Mat1i labels;
    // The returned number of labels includes the background's label 0, so each label has its own
    // slot. With 4-connectivity, pixels that meet only at a corner belong to different parts.
    std::vector<int> counts(cv::connectedComponents(region, labels, 4));
    for (int y = 0; y < region.rows; ++y)
        for (int x = 0; x < region.cols; ++x)
            counts[labels(y, x)] += region(y, x) && counted(y, x);
    cv::Mat1b parts(region.size());
    std::transform(labels.begin(), labels.end(), parts.begin(),
                   [&](int label) { return label > 0 && counts[label] >= least ? 255 : 0; });
    return parts;
}

} // namespace

QImage allocated(QImage image)
{
    if (image.isNull())
        throw std::bad_alloc();
    return image;
}

cv::Mat3b matrixOf(const QImage& image, const QColor& behind)
{
    CV_Assert(!image.isNull());
    QImage rgb = allocated(QImage(image.size(), QImage::Format_RGB32));
    rgb.fill(behind);
    // The temporary painter ends with this statement, so the drawing is complete before the image
    // is converted.
    QPainter(&rgb).drawImage(rgb.rect(), image);
    rgb = allocated(rgb.convertToFormat(QImage::Format_RGB888));
    // The inner matrix only borrows the pixels of rgb, which die with this function, hence the
    // clone. Qt pads its rows, so the step has to be passed along.
    return cv::Mat(rgb.height(), rgb.width(), CV_8UC3, rgb.bits(), rgb.bytesPerLine()).clone();
}

QImage imageOf(const cv::Mat& matrix)
{
    if (matrix.empty())
        return {};
    const auto format = matrix.channels() == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    return allocated(QImage(matrix.data, matrix.cols, matrix.rows, qsizetype(matrix.step), format).copy());
}

QImage imageOf(const cv::Mat3b& colors, const cv::Mat1b& opacity)
{
    if (opacity.empty() || colors.empty())
        return imageOf(colors);
    cv::Mat4b pixels;
    cv::merge(std::vector<cv::Mat>{colors, opacity}, pixels);
    return allocated(
        QImage(pixels.data, pixels.cols, pixels.rows, qsizetype(pixels.step), QImage::Format_RGBA8888).copy());
}

std::pair<cv::Mat3b, cv::Mat1b> colorsAndOpacityOf(const QImage& image)
{
    CV_Assert(!image.isNull());
    // This format is not premultiplied, so a faint pixel keeps its full colour.
    QImage straight = allocated(image.convertToFormat(QImage::Format_RGBA8888));
    const cv::Mat4b pixels(straight.height(), straight.width(), reinterpret_cast<cv::Vec4b*>(straight.bits()),
                           straight.bytesPerLine());
    cv::Mat3b colors(pixels.size());
    cv::Mat1b opacity(pixels.size());
    // Channels are numbered across both targets: 0 to 2 fall in colors and 3 is the only one of
    // opacity. Both must be allocated beforehand.
    cv::mixChannels(std::vector<cv::Mat>{pixels}, std::vector<cv::Mat>{colors, opacity}, {0, 0, 1, 1, 2, 2, 3, 3});
    return {colors, opacity};
}

cv::Mat resized(const cv::Mat& matrix, cv::Size size)
{
    cv::Mat result;
    // Averaging over areas avoids aliasing when shrinking; enlarging interpolates.
    cv::resize(matrix, result, size, 0, 0, size.area() < matrix.size().area() ? cv::INTER_AREA : cv::INTER_LINEAR);
    return result;
}

cv::Mat limited(const cv::Mat& matrix, int longSide)
{
    const double scale = double(longSide) / std::max(matrix.cols, matrix.rows);
    // A 4000 by 3000 picture limited to 2000 becomes 2000 by 1500. In a very thin one the short
    // side could round to 0, which cv::resize refuses, so it stays at least 1.
    const auto reduce = [&](int side) { return std::max(1, cvRound(side * scale)); };
    return scale >= 1 ? matrix : resized(matrix, {reduce(matrix.cols), reduce(matrix.rows)});
}

cv::Mat blurred(const cv::Mat& matrix, double sigma)
{
    cv::Mat result;
    cv::GaussianBlur(matrix, result, {}, sigma);
    return result;
}

cv::Mat converted(const cv::Mat& picture, cv::ColorConversionCodes code)
{
    cv::Mat result;
    cv::cvtColor(picture, result, code);
    return result;
}

cv::Mat3f labOf(const cv::Mat3b& picture)
{
    // OpenCV builds its tables on first use, without a lock, and tasks run side by side.
    static std::once_flag tablesAreBuilt;
    std::call_once(tablesAreBuilt, [] { converted(cv::Mat3f::zeros(1, 1), cv::COLOR_RGB2Lab); });

    cv::Mat3f floats;
    // For floats, OpenCV expects RGB from 0 to 1 and then gives L from 0 to 100.
    picture.convertTo(floats, CV_32F, 1 / 255.0);
    return converted(floats, cv::COLOR_RGB2Lab);
}

cv::Mat1f lengthsOf(const cv::Mat3f& vectors)
{
    cv::Mat1f lengths;
    // The row of ones adds up the squared channels: (3, 4, 0) gives 25, and the root below 5.
    cv::transform(vectors.mul(vectors), lengths, cv::Matx13f(1, 1, 1));
    cv::sqrt(lengths, lengths);
    return lengths;
}

cv::Mat1b grown(const cv::Mat1b& region, int radius)
{
    cv::Mat1b result;
    cv::dilate(region, result, disc(radius));
    return result;
}

cv::Mat1b shrunk(const cv::Mat1b& region, int radius)
{
    cv::Mat1b result;
    cv::erode(region, result, disc(radius));
    return result;
}

cv::Mat1b partsTouching(const cv::Mat1b& region, const cv::Mat1b& seeds)
{
    return partsHolding(region, seeds, 1);
}

cv::Mat1b partsOfAtLeast(const cv::Mat1b& region, double area)
{
    return partsHolding(region, region, area);
}

cv::Mat1b withoutHoles(const cv::Mat1b& region)
{
    // Background that reaches the frame is outside; what remains of it is a hole. Inverting the
    // outside therefore yields the region with its holes filled.
    return ~partsTouching(~region, borderOf(region.size(), 1));
}

cv::Mat1b borderOf(cv::Size size, int thickness)
{
    cv::Mat1b border(size, 255);
    // A 10 by 8 picture with thickness 2 has its inner 6 by 4 cleared; one with a side of 4 or
    // less is all border.
    if (std::min(size.width, size.height) > 2 * thickness)
        border(cv::Rect(thickness, thickness, size.width - 2 * thickness, size.height - 2 * thickness)) = 0;
    return border;
}

double shareOf(const cv::Mat1b& region, const cv::Mat1b& whole)
{
    return cv::mean(region, whole)[0] / 255;
}

float quantile(const cv::Mat1f& values, const cv::Mat1b& region, double share)
{
    std::vector<float> chosen;
    for (int y = 0; y < values.rows; ++y)
        for (int x = 0; x < values.cols; ++x)
            if (region(y, x))
                chosen.push_back(values(y, x));
    if (chosen.empty())
        return 0;
    // The position is rounded down: a share of 0.5 among 6 values picks index 2. The share must
    // lie between 0 and 1, or the position falls outside the list.
    const auto position = chosen.begin() + ptrdiff_t(share * double(chosen.size() - 1));
    std::ranges::nth_element(chosen, position);
    return *position;
}

} // namespace Imaging
