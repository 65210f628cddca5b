/*
 * Computes a cutout in separate float steps, for comparison with the real converter. Photo and
 * mask become matrices of 0 to 1, a region and a working size are chosen from the mask, and the
 * colours in that region are re-estimated. The result is then multiplied by the mask into bytes.
 */
#include "StepByStepCutout.h"

#include <opencv2/imgproc.hpp>

namespace {

// `rgb` pads its rows to four bytes, so the stride is passed along: 601 pixels take 1803 bytes but
// 1804 a row. `convertTo` writes a matrix of its own, which therefore outlives `rgb`.
cv::Mat floatsOf(const QImage& image)
{
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    cv::Mat floats;
    cv::Mat(rgb.height(), rgb.width(), CV_8UC3, rgb.bits(), rgb.bytesPerLine()).convertTo(floats, CV_32F, 1 / 255.0);
    return floats;
}

cv::Mat resized(const cv::Mat& matrix, cv::Size size, int interpolation)
{
    cv::Mat result;
    cv::resize(matrix, result, size, 0, 0, interpolation);
    return result;
}

cv::Mat box(const cv::Mat& matrix)
{
    cv::Mat result;
    cv::blur(matrix, result, {30, 30});
    return result;
}

cv::Mat blurFusion(const cv::Mat& I, const cv::Mat& A, cv::Size reduced)
{
    const cv::Mat P = resized(I, reduced, cv::INTER_AREA);
    const cv::Mat Q = resized(A, reduced, cv::INTER_AREA);
    const cv::Mat T1 = P.mul(Q);
    const cv::Mat T2 = T1.mul(Q);
    const cv::Mat T3 = -2 * T1 + P + T2;
    const cv::Mat Ab = box(Q);
    const cv::Mat Fb = resized(box(T2) / (Ab + cv::Scalar::all(0.00001f)), I.size(), cv::INTER_LINEAR);
    const cv::Mat Bb = resized(box(T3) / (cv::Scalar::all(1.00001f) - Ab), I.size(), cv::INTER_LINEAR);
    return Fb + A.mul(I - A.mul(Fb - Bb) - Bb);
}

} // namespace

QImage stepByStepCutout(const QImage& photo, const QImage& mask)
{
    cv::Mat I = floatsOf(photo);
    const cv::Mat A = floatsOf(mask);
    cv::Rect region({}, I.size());
    cv::Size reduced = I.size();
    if (const int longSide = std::max(I.cols, I.rows); longSide > 600) {
        cv::Mat coverage;
        cv::extractChannel(A, coverage, 0);
        const cv::Rect subject = cv::boundingRect(cv::Mat(coverage > 0));
        const int margin = longSide > 1500 ? 100 : 50;
        // A 1000 × 1000 photo with a 900 × 900 subject gives 1.23 and is cropped; with 950 × 950
        // it gives 1.11 and stays whole.
        if (float(region.area()) / float(subject.area()) >= 1.2f)
            region &= cv::Rect(subject.tl() - cv::Point(margin, margin), subject.br() + cv::Point(margin, margin));
        // The long side becomes 600, upwards too: 400 × 300 turns into 600 × 450.
        reduced = region.width >= region.height ? cv::Size(600, std::max(1, region.height * 600 / region.width))
                                                : cv::Size(std::max(1, region.width * 600 / region.height), 600);
    }
    // Size and type match, so `copyTo` writes into `I` itself instead of allocating.
    blurFusion(I(region), A(region), reduced).copyTo(I(region));

    QImage cutout(photo.size(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < I.rows; ++y) {
        uchar* pixel = cutout.scanLine(y);
        for (int x = 0; x < I.cols; ++x, pixel += 4) {
            // Rounding recovers the mask's byte, whereas the colours are cut off: 254.7 at alpha
            // 128 becomes 254 · 128 / 255 = 127.
            pixel[3] = cvRound(A.at<cv::Vec3f>(y, x)[0] * 255);
            for (int c = 0; c < 3; ++c)
                pixel[c] = int(std::clamp(I.at<cv::Vec3f>(y, x)[c] * 255, 0.0f, 255.0f)) * pixel[3] / 255;
        }
    }
    return cutout;
}
