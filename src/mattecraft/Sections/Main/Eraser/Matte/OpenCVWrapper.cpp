/*
 * Turns a photo and a mask into a premultiplied cut-out in two passes over the pixels. The first
 * finds the subject's box, refuses subjects that it cannot work with, estimates both colour layers
 * on a resized copy of the photo or of the region around the subject, and writes corrected colours
 * at full size. The second multiplies those colours by the mask and stores the mask as alpha.
 * `openCVConvert` runs both in place on one bitmap, and in this order, because the estimates need
 * colours that the mask has not yet darkened.
 */
#include "mattecraft/Sections/Main/Eraser/Matte/OpenCVWrapper.h"

#include "QFRenderLib/QFImageConvert.h"

#include <opencv2/imgproc.hpp>

// Blur fusion: the foreground and the background are each estimated by a weighted blur of the photo, and every pixel
// is then corrected by what these two leave unexplained. The estimates are smooth, so a reduced copy yields them.
namespace OpenCVWrapper {
namespace {

constexpr int kWorkingSide = 600;
// Counted in pixels of the resized copy: where a region 3000 pixels long is reduced to 600, the
// blur spans 150 pixels of the photo.
constexpr int kBlurSide = 30;
// Keeps the divisions by the blurred share finite where the blur window holds no subject, or
// nothing else.
constexpr float kEpsilon = 0.00001f;
constexpr int kThinnestSubject = 7;
constexpr float kMostBackgroundPerSubject = 8;
// Background over subject: 0.06 is reached when the subject covers about 94 percent of the photo,
// since 1 / 1.06 is 0.943.
constexpr float kLeastBackgroundPerSubject = 0.06f;

/// The blurred foreground in the first three channels and the blurred background in the last three.
using Estimate = cv::Vec6f;

bool isChannelCount(int channels)
{
    return channels == 1 || channels == 3 || channels == 4;
}

template <typename Byte>
bool holds(const Buffer<Byte>& buffer, QSize size)
{
    return buffer.bytes && isChannelCount(buffer.channels) &&
           buffer.stride >= qsizetype(size.width()) * buffer.channels;
}

// Wraps the caller's memory without copying it, so that writes to the output view land there
// directly. `cv::Mat` takes no const data, hence the cast; the views of the photo and the mask are
// only read.
template <typename Byte>
cv::Mat viewOf(const Buffer<Byte>& buffer, QSize size)
{
    return {size.height(), size.width(), CV_8UC(buffer.channels), const_cast<uchar*>(buffer.bytes),
            size_t(buffer.stride)};
}

cv::Vec3b colorAt(const uchar* row, int x, int channels)
{
    const uchar* pixel = row + x * channels;
    return channels == 1 ? cv::Vec3b(*pixel, *pixel, *pixel) : cv::Vec3b(pixel[0], pixel[1], pixel[2]);
}

// Runs the rows in parallel and in no fixed order, so `function` may write only to its own row.
// 100 rows make 100 / 32 + 1 = 4 stripes, and fewer than 32 still make one.
template <typename Function>
void forEachRow(int rows, const Function& function)
{
    constexpr int kRowsPerStripe = 32;
    const auto stripe = [&](const cv::Range& range) {
        for (int y = range.start; y < range.end; ++y)
            function(y);
    };
    const int stripeCount = rows / kRowsPerStripe + 1;
    cv::parallel_for_({0, rows}, stripe, stripeCount);
}

Status judgeSubject(const cv::Mat& coverage, const cv::Rect& box)
{
    // Comes before the ratio, because an empty mask has an empty box and would make `covered` zero
    // below.
    if (box.width < kThinnestSubject || box.height < kThinnestSubject)
        return Status::subjectTooThin;
    const int covered = cv::countNonZero(coverage);
    const float backgroundPerSubject = float(coverage.total() - covered) / float(covered);
    if (backgroundPerSubject > kMostBackgroundPerSubject)
        return Status::subjectTooSmall;
    return backgroundPerSubject < kLeastBackgroundPerSubject ? Status::subjectTooLarge : Status::done;
}

/// The whole photo, or the subject with a margin when that leaves out much of a large photo.
cv::Rect workingRegion(cv::Size photo, const cv::Rect& subject)
{
    const cv::Rect whole({}, photo);
    const int longSide = std::max(photo.width, photo.height);
    if (longSide <= kWorkingSide || float(whole.area()) / float(subject.area()) < 1.2f)
        return whole;
    const int margin = longSide > 1500 ? 100 : 50;
    // Shifts the box up and left by the margin, widens it by twice that and clips it to the photo:
    // with a margin of 100, columns 50 to 1050 become 0 to 1150.
    return (subject - cv::Point(margin, margin) + cv::Size(2 * margin, 2 * margin)) & whole;
}

cv::Size workingSize(cv::Size photo, cv::Size region)
{
    if (std::max(photo.width, photo.height) <= kWorkingSide)
        return region;
    // Fits the region's longer side to 600, so 1200 × 1700 becomes 423 × 600, and a smaller region
    // is enlarged. The floor of 1 keeps a very narrow region from losing a side.
    const int longSide = std::max(region.width, region.height);
    const auto reduce = [&](int side) { return std::max(1, int(qint64(side) * kWorkingSide / longSide)); };
    return {reduce(region.width), reduce(region.height)};
}

cv::Mat_<Estimate> blurredEstimates(const cv::Mat& photo, const cv::Mat& coverage, cv::Size size)
{
    cv::Mat colors;
    cv::Mat shares;
    cv::resize(photo, colors, size, 0, 0, cv::INTER_AREA);
    cv::resize(coverage, shares, size, 0, 0, cv::INTER_AREA);
    shares.convertTo(shares, CV_32F, 1 / 255.0);

    cv::Mat_<Estimate> estimates(size);
    forEachRow(size.height, [&](int y) {
        for (int x = 0; x < size.width; ++x) {
            const cv::Vec3b color = colorAt(colors.ptr(y), x, colors.channels());
            const float share = shares.at<float>(y, x);
            for (int c = 0; c < 3; ++c) {
                // The share counts twice: once for the first guess of the layer's colour, color ×
                // share, and once as that guess's weight in the blur. Dividing by the blurred
                // share further down completes the weighted mean, so where all is subject the
                // foreground is the plain blurred colour.
                estimates(y, x)[c] = color[c] * share * share;
                estimates(y, x)[c + 3] = color[c] * (1 - share) * (1 - share);
            }
        }
    });
    cv::blur(estimates, estimates, {kBlurSide, kBlurSide});
    cv::blur(shares, shares, {kBlurSide, kBlurSide});
    forEachRow(size.height, [&](int y) {
        for (int x = 0; x < size.width; ++x) {
            const float share = shares.at<float>(y, x);
            for (int c = 0; c < 3; ++c) {
                estimates(y, x)[c] /= share + kEpsilon;
                estimates(y, x)[c + 3] /= 1 + kEpsilon - share;
            }
        }
    });
    return estimates;
}

/// Where a pixel of the enlargement lies between two of the reduced copy.
struct Tap {
    int first;
    int second;
    float weight;

    Estimate between(const Estimate& a, const Estimate& b) const { return a + (b - a) * weight; }
};

std::vector<Tap> bilinearTaps(int from, int to)
{
    std::vector<Tap> taps(to);
    for (int i = 0; i < to; ++i) {
        // Lines up pixel centres and clamps at the borders. From 2 to 4 pixels the positions are
        // 0, 0.25, 0.75 and 1; the last has both taps on pixel 1.
        const double position = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
        const int first = int(position);
        taps[i] = {first, std::min(first + 1, from - 1), float(position - first)};
    }
    return taps;
}

// With share 0.5, foreground 200 and background 40, a mix of 120 is expected. A colour of 130
// leaves 10 unexplained, and half of that is added to the foreground: 205.
cv::Vec3b fuse(cv::Vec3b color, uchar coverage, const Estimate& estimate)
{
    const float share = coverage / 255.0f;
    for (int c = 0; c < 3; ++c) {
        const float foreground = estimate[c];
        const float background = estimate[c + 3];
        const float unexplained = color[c] - share * (foreground - background) - background;
        color[c] = uchar(std::clamp(foreground + share * unexplained, 0.0f, 255.0f));
    }
    return color;
}

/// Enlarges, combines and writes back in one pass, so that no full-size float matrix is ever made.
void writeForeground(cv::Mat output, const cv::Mat& photo, const cv::Mat& coverage, const cv::Mat_<Estimate>& estimates,
                     bool clearsAlpha)
{
    const std::vector<Tap> columns = bilinearTaps(estimates.cols, photo.cols);
    const std::vector<Tap> rows = bilinearTaps(estimates.rows, photo.rows);
    const int inputChannels = photo.channels();
    const int outputChannels = output.channels();
    forEachRow(photo.rows, [&](int y) {
        std::vector<Estimate> line(estimates.cols);
        for (int x = 0; x < estimates.cols; ++x)
            line[x] = rows[y].between(estimates(rows[y].first, x), estimates(rows[y].second, x));

        const uchar* colors = photo.ptr(y);
        const uchar* levels = coverage.ptr(y);
        uchar* pixel = output.ptr(y);
        for (int x = 0; x < photo.cols; ++x, pixel += outputChannels) {
            const Tap& tap = columns[x];
            cv::Vec3b color = colorAt(colors, x, inputChannels);
            if (levels[x] != 255)
                color = fuse(color, levels[x], tap.between(line[tap.first], line[tap.second]));
            pixel[0] = color[0];
            if (outputChannels >= 3) {
                pixel[1] = color[1];
                pixel[2] = color[2];
            }
            // Together with `clearAround` this leaves alpha zero all over the picture. When the
            // region is the whole photo, alpha stays as it was.
            if (outputChannels == 4 && clearsAlpha)
                pixel[3] = 0;
        }
    });
}

void clearAround(const cv::Mat& picture, const cv::Rect& region)
{
    for (cv::Mat band : {picture.rowRange(0, region.y), picture.rowRange(region.br().y, picture.rows),
                         picture.colRange(0, region.x), picture.colRange(region.br().x, picture.cols)})
        band = cv::Scalar::all(0);
}

Status refine(const cv::Mat& output, const cv::Mat& photo, const cv::Mat& mask, QRect* areaRect)
{
    cv::Mat coverage;
    cv::extractChannel(mask, coverage, 0);
    const cv::Rect subject = cv::boundingRect(coverage);
    // Filled before the subject is judged, so the caller gets the box even with a refusal. A box
    // under two pixels in either direction is reported as a null one.
    if (areaRect) {
        const bool isLine = subject.width < 2 || subject.height < 2;
        *areaRect = isLine ? QRect() : QRect(subject.x, subject.y, subject.width, subject.height);
    }
    if (const Status status = judgeSubject(coverage, subject); status != Status::done)
        return status;

    const cv::Rect region = workingRegion(photo.size(), subject);
    const auto estimates = blurredEstimates(photo(region), coverage(region), workingSize(photo.size(), region.size()));
    writeForeground(output(region), photo(region), coverage(region), estimates, region.size() != photo.size());
    clearAround(output, region);
    return Status::done;
}

} // namespace

Status estimateForeground(Output output, Input input, QSize size, Input mask, QRect* areaRect)
{
    if (size.isEmpty())
        return Status::badSize;
    if (!holds(output, size))
        return Status::badOutput;
    if (!holds(input, size))
        return Status::badInput;
    if (!holds(mask, size))
        return Status::badMask;
    // An OpenCV failure is a `std::exception` too, so it comes back as the same status as a failed
    // allocation.
    try {
        return refine(viewOf(output, size), viewOf(input, size), viewOf(mask, size), areaRect);
    } catch (const std::exception&) {
        return Status::outOfMemory;
    }
}

int premultiplyByMask(uchar* output, qsizetype outputStride, Input input, QSize size, Input mask)
{
    if (!isChannelCount(input.channels))
        return -2;
    if (!isChannelCount(mask.channels))
        return -3;
    forEachRow(size.height(), [&](int y) {
        const uchar* colors = input.bytes + y * input.stride;
        const uchar* level = mask.bytes + y * mask.stride;
        uchar* pixel = output + y * outputStride;
        for (int x = 0; x < size.width(); ++x, level += mask.channels, pixel += 4) {
            // Copied out before the pixel is written, which lets the output be the input. The
            // division drops the fraction: 200 at alpha 128 gives 100.
            const cv::Vec3b color = colorAt(colors, x, input.channels);
            const uint alpha = *level;
            for (int c = 0; c < 3; ++c)
                pixel[c] = color[c] * alpha / 255;
            pixel[3] = alpha;
        }
    });
    return 0;
}

std::optional<Cutout> openCVConvert(const QImage& photo, const QImage& maskImage)
{
    if (photo.size() != maskImage.size())
        return std::nullopt;
    Cutout cutout{QFImageConvert::convertUIImageToBitmapRGBA8(photo)};
    const QImage maskBitmap = QFImageConvert::convertUIImageToBitmapRGBA8(maskImage);
    const Output output{cutout.image.bits(), 4, cutout.image.bytesPerLine()};
    const Input input{output.bytes, 4, output.stride};
    const Input mask{maskBitmap.constBits(), 4, maskBitmap.bytesPerLine()};

    if (estimateForeground(output, input, photo.size(), mask, &cutout.areaRect) != Status::done)
        return std::nullopt;
    premultiplyByMask(output.bytes, output.stride, input, photo.size(), mask);
    cutout.image.setDevicePixelRatio(1);
    return cutout;
}

} // namespace OpenCVWrapper
