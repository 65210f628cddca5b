/*
 * Checks the arithmetic behind an ID photo without opening a screen: the output size read from a
 * standard's texts, the layout of photo area and subject, the crop by a mask and the drawing of
 * the cutout. The functions get their whole input as arguments, so the tests compare plain values
 * and small solid pictures. The colour strip is laid out at two phone widths. Input without a
 * usable area is expected to give an empty or null result.
 */
#include "mattecraft/Sections/IDCardMade/IDPhotoComposition.h"
#include "mattecraft/Sections/IDCardMade/MakerPanels.h"

#include "support/Pictures.h"
#include "support/WidePhone.h"

namespace {

TEST(IDPhotoComposition, ASideThatIsNoPositiveNumberIsThePhotosOwn)
{
    EXPECT_EQ(outputSize({.realWidth = "295", .realHeight = "413.5"}, {80, 60}), QSizeF(295, 413.5));
    EXPECT_EQ(outputSize({.pxSize = "0*0"}, {80, 60}), QSizeF(80, 60));
    // Each side falls back alone: the width becomes the photo's 80 while the height stays 413. A
    // leading space or a unit is enough to refuse a text.
    for (const char* text : {"", "0", "-3", " 295", "295px", "inf", "nan"})
        EXPECT_EQ(outputSize({.realWidth = text, .realHeight = "413"}, {80, 60}), QSizeF(80, 413)) << text;
}

TEST(IDPhotoComposition, OnlyAPositiveWidthAndHeightMakeASize)
{
    EXPECT_TRUE(QFIDPhotoModel({.realWidth = "295", .realHeight = "413.5"}).hasSize());
    const QFIDPhotoModel without[] = {{.pxSize = "0*0"},
                                      {.realWidth = "295"},
                                      {.realHeight = "413"},
                                      {.realWidth = "0", .realHeight = "413"},
                                      {.realWidth = "295", .realHeight = "x"}};
    for (const QFIDPhotoModel& standard : without)
        EXPECT_FALSE(standard.hasSize()) << standard.realWidth.value_or("-").toStdString();
}

/// The left edges of the colour cells.
QList<int> colorCellPositions()
{
    // Declared before the strip, so that it is destroyed after it. The other way round, the parent
    // would delete a child that lives on the stack.
    QWidget parent;
    const QFCardBottomCollectionView strip(&parent);
    QList<int> positions;
    for (const QWidget* cell : strip.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        positions << cell->x();
    return positions;
}

// The places follow 27 + 55.4 n, so 137.8 becomes 138 and 248.6 becomes 249. Adding up rounded
// steps of 55 would end at 302.
TEST(IDPhotoColorStrip, CellsSpreadEvenlyOverANarrowScreen)
{
    // A spacing of 11.4, each place rounded on its own.
    EXPECT_THAT(colorCellPositions(), testing::ElementsAre(27, 82, 138, 193, 249, 304));
}

TEST(IDPhotoColorStrip, CellsSpreadEvenlyOverAWideScreen)
{
    // The width has to be set before the strip is built and laid out.
    useWidePhone();
    // A spacing of 19.2.
    EXPECT_THAT(colorCellPositions(), testing::ElementsAre(27, 90, 153, 217, 280, 343));
}

TEST(IDPhotoComposition, AreaAndSubjectShrinkInStepsUntilTheyFit)
{
    EXPECT_EQ(photoAreaSize({300, 400}, {315, 400}), QSizeF(300, 400));
    EXPECT_EQ(photoAreaSize({600, 600}, {400, 400}), QSizeF(392, 392));
    EXPECT_EQ(fittedSubjectFrame({600, 401}, {300, 400}), QRectF(0, 200, 300, 200));
    // The subject is centred and stands on the lower edge: 3 + 294 + 3 is 300 and 8 + 392 is 400.
    EXPECT_EQ(fittedSubjectFrame({300, 400}, {300, 400}), QRectF(3, 8, 294, 392));

    EXPECT_TRUE(photoAreaSize({300, 0}, {315, 400}).isEmpty());
    EXPECT_TRUE(photoAreaSize({300, 400}, {0, 400}).isEmpty());
    EXPECT_TRUE(fittedSubjectFrame({300, 400}, {300, 0}).isEmpty());
}

TEST(IDPhotoComposition, TheMaskDecidesTheCrop)
{
    const QImage cutout = solidPicture({200, 100}, Qt::blue);
    // The mask has half the cutout's size, so its 40 by 30 rectangle stands for 80 by 60.
    const QSize cropped = croppedToSubject(cutout, subjectMask({100, 50}, {10, 10, 40, 30})).size();
    EXPECT_NEAR(cropped.width(), 80, 4);
    EXPECT_NEAR(cropped.height(), 60, 4);
    EXPECT_TRUE(croppedToSubject(cutout, solidPicture({100, 50}, Qt::black)).isNull());
}

TEST(IDPhotoComposition, TheCutoutIsDrawnAtItsScaledFrame)
{
    const QImage background = solidPicture({300, 400}, Qt::white);
    QImage expected = background;
    // Scaling the frame by 2 and 3 gives 200 by 450 at (20, 60). The background ends at 400, which
    // leaves 340 of the height.
    QPainter(&expected).fillRect(20, 60, 200, 340, Qt::red);
    for (const QSize size : {QSize(10, 10), QSize(900, 900)})
        EXPECT_THAT(composeCutout(solidPicture(size, Qt::red), background, {10, 20, 100, 150}, 2, 3),
                    LooksLike(expected, 1));
    EXPECT_THAT(composeCutout({}, background, {10, 20, 100, 150}, 2, 3), LooksLike(background));
}

} // namespace
