/*
 * Checks the flood fill and its stack of points on tiny pictures drawn as text, where the expected
 * region is drawn the same way and can be compared by eye. The stack is also tested alone, with
 * coordinates far larger than such pictures have.
 */
#include "mattecraft/Sections/Main/Eraser/Matte/FloodFill.h"
#include "mattecraft/Sections/Main/Eraser/Matte/PointStack.h"

#include "support/Pictures.h"

namespace {

/// '.' is white, 'a' and 'b' are 35 and 36 darker, 't' is translucent, ' ' is clear, and '#' is black.
QImage pictureOf(const QStringList& rows)
{
    const QHash<QChar, QRgb> colors{{'.', 0xFFFFFFFF}, {'a', 0xFFFFDCFF}, {'b', 0xFFFFFFDB},
                                    {'t', 0xC0FFFFFF}, {' ', 0x00FFFFFF}, {'#', 0xFF000000}};
    // The first row sets the width, so there must be at least one row and none may be shorter.
    QImage picture(int(rows[0].size()), int(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, colors[rows[y][x]]);
    return picture;
}

} // namespace

TEST(FloodFillTest, SelectsEveryConnectedPixelWithinTheToleranceButNeverDiagonally)
{
    const QImage picture = pictureOf({".#...b.", //
                                      ".#.#at.", //
                                      "..a#.#.", //
                                      "###.#.."});

    // The point (0.9, 0.9) means pixel (0, 0). The region runs down, along the third row through
    // 'a', up again and over to the fifth column. It stops at 'b', 36 away, and at 't', whose
    // alpha is 63 away.
    EXPECT_THAT(similarRegionAt(picture, {0.9, 0.9}, Qt::white, 35), LooksLike(pictureOf({". ...  ", //
                                                                                          ". . .  ", //
                                                                                          "... .  ", //
                                                                                          "       "})));
    // A negative tolerance still takes identical pixels, but no longer 'a'.
    EXPECT_THAT(similarRegionAt(picture, {3, 0}, Qt::white, -1),
                LooksLike(pictureOf({"  ...  ", "  .    ", "       ", "       "})));
}

TEST(FloodFillTest, ComparesStraightColoursEvenOfFaintPixels)
{
    // Premultiplied, these two are stored as 0 and 10, well within 35 of each other. Their
    // straight colours are 255 apart, so neither may take the other.
    QImage faint(2, 1, QImage::Format_ARGB32_Premultiplied);
    faint.setPixelColor(0, 0, QColor(0, 0, 0, 10));
    faint.setPixelColor(1, 0, QColor(255, 255, 255, 10));

    EXPECT_THAT(similarRegionAt(faint, {0, 0}, Qt::white, 35), LooksLike(pictureOf({". "})));
    EXPECT_THAT(similarRegionAt(faint, {1, 0}, Qt::white, 35), LooksLike(pictureOf({" ."})));
}

TEST(FloodFillTest, TakesAnyPixelFormatAndKeepsTheScale)
{
    QImage gray = pictureOf({"#.#", "###"}).convertToFormat(QImage::Format_Grayscale8);
    gray.setDevicePixelRatio(2);

    // The point counts in the picture's own pixels: scaled by the ratio of 2, it would lie
    // outside.
    const QImage region = similarRegionAt(gray, {2, 0}, Qt::red, 0);

    EXPECT_THAT(region, LooksLike(pictureOf({". .", "..."})));
    EXPECT_EQ(region.devicePixelRatio(), 2);
}

TEST(FloodFillTest, APointOutsideOrOnAClearPixelGivesNothing)
{
    // Cutting -0.5 down to an integer would give 0, which is inside.
    for (const QPointF point : {QPointF(-0.5, 0), {2, 0}, {0, 1}, {qQNaN(), 0}, {1, 0}})
        EXPECT_TRUE(similarRegionAt(pictureOf({". "}), point, Qt::white, 35).isNull());
}

TEST(PointStackTest, PopsInReverseOrderAcrossGrowthAndReuse)
{
    // Coordinates above 65,535 don't fit into 16 bits. The second round starts on a stack that has
    // grown and been emptied.
    PointStack stack(1, 2, 100'000);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 6; ++i)
            stack.pushFront({90'000 + i, 99'999 - i});
        for (int i = 5; i >= 0; --i)
            EXPECT_EQ(stack.popFront(), QPoint(90'000 + i, 99'999 - i));
        EXPECT_FALSE(stack.popFront());
    }
}
