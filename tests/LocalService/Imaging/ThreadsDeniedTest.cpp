#include "LocalService/Imaging/Matrices.h"
#include "LocalService/Imaging/Workers.h"

#include <QImage>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

/// While set, no thread can start, as where the system denies memory for its stack.
std::atomic<bool> g_areThreadsDenied{false};

} // namespace

// Every thread of this program starts here.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (g_areThreadsDenied)
        return EAGAIN;
    return create(thread, attributes, start, argument);
}

// A conversion or filter that hands its pieces to a pool that then fails to start a thread waits for them for ever.
TEST(ThreadsDeniedTest, LargePicturesAreConvertedAndFilteredOnceNoThreadCanStart)
{
    ASSERT_TRUE(Imaging::keepWorkers());
    g_areThreadsDenied = true;
    QImage picture(4000, 3000, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 255));

    const cv::Mat3b matrix = Imaging::matrixOf(picture);
    const QImage scaled = picture.scaled(2000, 1500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB888);
    cv::Mat blurred;
    cv::GaussianBlur(matrix, blurred, {31, 31}, 0);
    g_areThreadsDenied = false;

    EXPECT_EQ(matrix(1500, 2000), cv::Vec3b(10, 20, 30));
    EXPECT_EQ(scaled.pixelColor(1000, 700), QColor(10, 20, 30));
    EXPECT_EQ(blurred.at<cv::Vec3b>(1500, 2000), cv::Vec3b(10, 20, 30));
}
