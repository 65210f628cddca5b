#pragma once

#include "LocalService/Imaging/Imaging.h"

#include <QImage>
#include <opencv2/imgproc.hpp>

#include <atomic>

/// Small steps that the imaging routines share. A picture is `Mat3b` in the order red, green, blue; a region is a
/// `Mat1b` of 0 and 255.
namespace Imaging {

/// The result of `work`, or an empty one when OpenCV throws, as it does for a missing picture. Running out of time
/// or memory is for the caller to hear, memory as `std::bad_alloc`.
template <typename Work>
auto attempt(const Work& work) -> decltype(work())
{
    try {
        return work();
    } catch (const OutOfTime&) {
        throw;
    } catch (const cv::Exception& error) {
        if (error.code == cv::Error::StsNoMem)
            throw std::bad_alloc();
        qWarning("A picture could not be processed: %s", error.what());
        return {};
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        qWarning("A picture could not be processed: %s", error.what());
        return {};
    }
}

/// What is left of a task's processor time. A task is charged for its own work wherever it runs: on the thread that
/// runs the task, and in the pieces of its OpenCV calls that the pool's threads run. What the task's thread does for
/// other tasks while it waits for its own pieces is charged to them, so that a busy pool costs a task nothing.
/// One limit counts at a time on a thread, the latest made.
class TimeLimit {
public:
    TimeLimit(Allowance allowance, cv::Size picture);
    ~TimeLimit();
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

    /// Throws `OutOfTime` once the time is used up. Called between steps, which each take far less.
    void check() const;
    /// In seconds.
    double used() const;

    /// The limit that counts on this thread, if any.
    static TimeLimit* current();
    /// Seconds of work done for the task on any thread.
    void charge(double seconds);
    /// Seconds of the task's own thread that went to pieces of OpenCV calls, which `charge` counts, whoever's they
    /// were.
    void discount(double seconds);

private:
    double m_start;
    double m_allowed;
    /// What `charge` counted, less what `discount` did.
    std::atomic<qint64> m_chargedNanoseconds = 0;
    TimeLimit* m_outer;
};

/// `image`, which Qt makes null where the system denies it memory; thrown then as `std::bad_alloc`, as C++ and
/// OpenCV say it. For a picture made from one that is not null.
QImage allocated(QImage image);

cv::Mat3b matrixOf(const QImage& image, const QColor& behind = Qt::white);
QImage imageOf(const cv::Mat& matrix);
/// With its alpha, unless that is empty.
QImage imageOf(const cv::Mat3b& colors, const cv::Mat1b& opacity);

/// The colours as they are, however see-through, and the alpha.
std::pair<cv::Mat3b, cv::Mat1b> colorsAndOpacityOf(const QImage& image);

cv::Mat resized(const cv::Mat& matrix, cv::Size size);
/// The matrix itself when its longer side is no longer than that.
cv::Mat limited(const cv::Mat& matrix, int longSide);
cv::Mat blurred(const cv::Mat& matrix, double sigma);
cv::Mat converted(const cv::Mat& picture, cv::ColorConversionCodes code);
/// L*a*b*, in which distances follow the eye: 2 is barely seen, 10 is plain.
cv::Mat3f labOf(const cv::Mat3b& picture);
cv::Mat1f lengthsOf(const cv::Mat3f& vectors);

cv::Mat1b grown(const cv::Mat1b& region, int radius);
cv::Mat1b shrunk(const cv::Mat1b& region, int radius);
/// The connected parts of `region` that overlap `seeds`.
cv::Mat1b partsTouching(const cv::Mat1b& region, const cv::Mat1b& seeds);
/// The connected parts of `region` that have at least `area` pixels.
cv::Mat1b partsOfAtLeast(const cv::Mat1b& region, double area);
cv::Mat1b withoutHoles(const cv::Mat1b& region);
/// The frame along the four edges.
cv::Mat1b borderOf(cv::Size size, int thickness);
/// The share of `whole` that lies in `region`.
double shareOf(const cv::Mat1b& region, const cv::Mat1b& whole);

/// The value below which `share` of the region's values lie; 0 for an empty region.
float quantile(const cv::Mat1f& values, const cv::Mat1b& region, double share);

} // namespace Imaging
