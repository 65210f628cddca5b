/*
 * Checks the cutout code from two sides: whole pictures go through `openCVConvert`, raw buffers
 * through `estimateForeground` and `premultiplyByMask`. Large pictures are compared with the plain
 * float version in `stepByStepCutout`, and one small picture with colours worked out by hand. The
 * refusals are pinned at their exact limits, with a passing call next to a failing one.
 */
#include "mattecraft/Sections/Main/Eraser/Matte/OpenCVWrapper.h"

#include "mattecraft/Sections/Main/Eraser/Matte/Reference/StepByStepCutout.h"
#include "support/Pictures.h"

using namespace OpenCVWrapper;

namespace {

/// White in the middle of `subject`, fading to black at its rim.
QImage softMask(QSize size, QRect subject)
{
    // In object mode the gradient's unit square is stretched over `subject`, so the fade is an
    // ellipse and the corners stay black.
    QRadialGradient fade({0.5, 0.5}, 0.5);
    fade.setCoordinateMode(QGradient::ObjectMode);
    fade.setStops({{0.6, Qt::white}, {1, Qt::black}});
    QImage mask = solidPicture(size, Qt::black);
    QPainter(&mask).fillRect(subject, fade);
    return mask;
}

/// Estimates a grey 30 × 30 photo whose mask covers `count` pixels, row by row, of a block `width` wide.
Status statusFor(int width, int count, QRect* area = nullptr)
{
    // One channel and a stride of 30 bytes, so index `y * 30 + x` is a pixel. The same buffer
    // serves as input and output.
    std::vector<uchar> photo(900, 100), mask(900, 0);
    for (int i = 0; i < count; ++i)
        mask[i / width * 30 + i % width] = 1;
    return estimateForeground({photo.data(), 1, 30}, {photo.data(), 1, 30}, {30, 30}, {mask.data(), 1, 30}, area);
}

} // namespace

TEST(OpenCVWrapperTest, MatchesTheStepByStepFormAtFullSizeReducedAndCropped)
{
    // The sizes sit on the branches of the reference: 600 keeps full size and 601 is reduced, 1500
    // and 1501 take different margins, and 5000 × 8 shrinks to a single row.
    const std::pair<QSize, QRect> cases[] = {
        {{600, 400}, {100, 50, 400, 300}},  {{601, 400}, {0, 0, 601, 400}},     {{700, 500}, {-20, 180, 340, 330}},
        {{500, 1500}, {90, 400, 330, 700}}, {{1501, 500}, {700, 20, 790, 400}}, {{5000, 8}, {0, -4, 3000, 16}},
    };
    for (const auto& [size, subject] : cases) {
        QImage photo = quadrantPicture(size);
        QPainter painter(&photo);
        painter.setOpacity(0.4);
        painter.drawImage(0, 0, noisePicture(size));
        painter.end();
        const QImage mask = softMask(size, subject);

        const auto cutout = openCVConvert(photo, mask);

        ASSERT_TRUE(cutout) << size.width();
        EXPECT_THAT(cutout->image, LooksLike(stepByStepCutout(photo, mask), 2)) << size.width();
    }
}

TEST(OpenCVWrapperTest, TheOldBackgroundLeavesTheEdgeAndTheMaskStaysAsItIs)
{
    QImage photo = solidPicture({200, 100}, Qt::blue);
    QImage mask = solidPicture({200, 100}, Qt::black);
    // Column 100 gets half of each colour, so it is a red and blue mix in the photo and mid-grey
    // in the mask.
    for (const auto& [picture, color] : {std::pair(&photo, Qt::red), {&mask, Qt::white}}) {
        QPainter painter(picture);
        painter.fillRect(0, 0, 100, 100, color);
        painter.setOpacity(0.5);
        painter.fillRect(100, 0, 1, 100, color);
    }

    const auto cutout = openCVConvert(photo, mask);

    ASSERT_TRUE(cutout);
    EXPECT_EQ(cutout->areaRect, QRect(0, 0, 101, 100));
    // The blue half must be gone: pure red is left, and the mask alone supplies the transparency.
    EXPECT_THAT(cutout->image.pixelColor(100, 50), IsColor({255, 0, 0, 128}, 6));
    EXPECT_EQ(cutout->image.pixelColor(100, 50).alpha(), mask.pixelColor(100, 50).red());
    EXPECT_THAT(cutout->image.pixelColor(99, 50), IsColor(Qt::red));
    EXPECT_EQ(cutout->image.pixel(101, 50), 0u);
}

TEST(OpenCVWrapperTest, RefusesSubjectsThatAreTooThinSmallOrLarge)
{
    QRect area(1, 1, 1, 1);
    EXPECT_EQ(statusFor(1, 20, &area), Status::subjectTooThin);
    EXPECT_EQ(area, QRect(0, 0, 0, 0));
    // 180 pixels are enough by count, so the width of 6 is what refuses this one.
    EXPECT_EQ(statusFor(6, 180, &area), Status::subjectTooThin);
    EXPECT_EQ(area, QRect(0, 0, 6, 30));
    EXPECT_EQ(statusFor(7, 99), Status::subjectTooSmall);
    EXPECT_EQ(statusFor(7, 100), Status::done);
    EXPECT_EQ(statusFor(30, 849), Status::done);
    EXPECT_EQ(statusFor(30, 850), Status::subjectTooLarge);
}

TEST(OpenCVWrapperTest, RefusesBuffersThatDoNotFit)
{
    // Room for exactly 2 × 2 pixels of four bytes, in rows of 8.
    uchar bytes[16] = {};
    // Later arguments are left empty on purpose: the first one that does not fit decides the
    // status.
    EXPECT_EQ(estimateForeground({}, {}, {0, 2}, {}), Status::badSize);
    EXPECT_EQ(estimateForeground({bytes, 2, 8}, {}, {2, 2}, {}), Status::badOutput);
    EXPECT_EQ(estimateForeground({bytes, 4, 8}, {nullptr, 4, 8}, {2, 2}, {}), Status::badInput);
    // Two pixels of four bytes need 8 bytes a row, so a stride of 7 is too short.
    EXPECT_EQ(estimateForeground({bytes, 4, 8}, {bytes, 4, 8}, {2, 2}, {bytes, 4, 7}), Status::badMask);
    EXPECT_EQ(premultiplyByMask(bytes, 8, {bytes, 2, 8}, {2, 2}, {bytes, 2, 8}), -2);
    EXPECT_EQ(premultiplyByMask(bytes, 8, {bytes, 4, 8}, {2, 2}, {bytes, 2, 8}), -3);
    EXPECT_FALSE(openCVConvert(subjectPhoto({100, 100}), subjectMask({100, 90})));
    EXPECT_FALSE(openCVConvert({}, {}));
}
