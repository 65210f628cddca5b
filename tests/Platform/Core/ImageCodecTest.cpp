/*
 * Feeds the codec sound, damaged and falsely declared pictures and checks their size, their pixels
 * or their refusal. Most inputs come from pictureFile(), whose optional size makes the header
 * declare other dimensions than the data hold. Failure shows as a null image or an invalid size,
 * so the tests look at both the header path (sizeOf, isTooLarge) and the decoding path, with and
 * without a reduced target.
 */
#include "Platform/Core/ImageCodec.h"

#include "Platform/Core/Folders.h"
#include "support/Pictures.h"

#include <QDir>

#include <sys/resource.h>

using namespace ImageCodec;

TEST(ImageCodecTest, ASidewaysPhotoIsMeasuredReducedAndDecodedUpright)
{
    // The name says PNG while the content is JPEG, so the format has to be found from the data.
    const QString misnamed = QDir::home().filePath("photo.png");
    ASSERT_TRUE(writeFile(misnamed, jpegWithOrientation(quadrantPicture({400, 200}), 6)));

    EXPECT_EQ(sizeOfFile(misnamed), QSize(200, 400));
    // Orientation 6 asks for a quarter turn clockwise, so this upright point is (100, 49) in the
    // stored picture: its top left quadrant has moved to the top right.
    EXPECT_THAT(decodeFile(misnamed).pixelColor(150, 100), IsColor(Qt::red, 4));
    // The target is measured against the upright 200 × 400: fitting 100 × 50 scales by 1/8,
    // expanding over it by 1/2. A larger target does not enlarge, and a side that would round to 0
    // stays 1.
    EXPECT_EQ(decodeFile(misnamed, {100, 50}).size(), QSize(25, 50));
    EXPECT_EQ(decodeFile(misnamed, {100, 50}, Qt::KeepAspectRatioByExpanding).size(), QSize(100, 200));
    EXPECT_EQ(decodeFile(misnamed, {900, 900}).size(), QSize(200, 400));
    EXPECT_EQ(decode(encodePng(noisePicture({500, 2})), {50, 50}).size(), QSize(50, 1));
}

TEST(ImageCodecTest, DamagedHugeAndFalseFilesGiveNothing)
{
    const QByteArray png = encodePng(noisePicture({64, 64}));
    const QByteArray jpeg = encodeJpeg(noisePicture({64, 64}), 0.9);
    QByteArray huge = jpeg;
    // The frame header's height and width start 5 bytes after its marker; both become 0xF001, or
    // 61441.
    huge.replace(huge.indexOf("\xFF\xC0") + 5, 4, "\xF0\x01\xF0\x01");
    QByteArray withThumbnail = jpeg;
    // This segment, placed right after the start marker, carries a start-of-scan and an end marker
    // of its own. A search for bare markers would take the picture to end there, and so miss that
    // the shortened copy below is cut.
    withThumbnail.insert(2, QByteArray::fromHex("ffe2 0008 ffda 0000 ffd9"));
    ASSERT_FALSE(decode(withThumbnail + "a camera's trailer").isNull());

    for (const QByteArray& data :
         {QByteArray(), QByteArray("no picture"), png.left(png.size() / 2), jpeg.chopped(200),
          withThumbnail.chopped(200), huge, QByteArray("<svg width='9' height='9'/>"), jpegDeclaring({200, 200})})
        EXPECT_TRUE(decode(data).isNull()) << data.size() << " bytes";
    EXPECT_FALSE(sizeOf(huge).isValid());

    // The height is little-endian: "0100" is 1 and "010f" is 0x0F01, or 3841. The frame stays one
    // pixel, so the second file fails by its screen size alone.
    const auto onePixelGif = [](const QByteArray& screenHeight) {
        return QByteArray::fromHex("474946383961 0100" + screenHeight +
                                   "800000 000000ffffff 2c 0000 0000 0100 0100 00 02 02 4401 00 3b");
    };
    EXPECT_FALSE(decode(onePixelGif("0100")).isNull());
    EXPECT_TRUE(decode(onePixelGif("010f")).isNull());
    EXPECT_TRUE(decodeFile("/no/such/file.jpg").isNull());
}

const QByteArrayList kFormats{"jpeg", "png", "webp", "gif", "bmp", "bmp-rle", "tiff"};

TEST(ImageCodecTest, APhotoOfEachFormatIsReadWhole)
{
    const QImage picture = noisePicture({160, 120});
    for (const QByteArray& format : kFormats) {
        const QImage whole = decode(pictureFile(picture, format));
        EXPECT_EQ(whole.size(), picture.size()) << format.constData();
        EXPECT_EQ(decode(pictureFile(picture, format), {40, 40}).size(), QSize(40, 30)) << format.constData();
    }
    for (const char* lossless : {"png", "bmp", "tiff"})
        EXPECT_THAT(decode(pictureFile(picture, lossless)), LooksLike(picture)) << lossless;
    // Both map the colours to one palette.
    EXPECT_THAT(decode(pictureFile(picture, "gif")), LooksLike(decode(pictureFile(picture, "bmp-rle"))));
}

TEST(ImageCodecTest, APhotoOfEachFormatWhoseDataEndBeforeItsPictureDoesIsRefused)
{
    const QImage picture = noisePicture({160, 120});
    using Damage = std::function<QByteArray(const QByteArray& format)>;
    // Each entry builds its damage from the format's name, because the length of the file, and so
    // the place of the cut, differs between formats.
    const std::pair<const char*, Damage> damages[]{
        {"cut in its header", [&](const QByteArray& format) { return pictureFile(picture, format).left(24); }},
        {"cut early in its data",
         [&](const QByteArray& format) {
             const QByteArray file = pictureFile(picture, format);
             return file.left(file.size() / 3);
         }},
        {"cut near its end", [&](const QByteArray& format) { return pictureFile(picture, format).chopped(16); }},
        {"declaring twice its height",
         [&](const QByteArray& format) {
             // The data hold 120 rows and the header promises 240; the rows that are there must
             // not be returned as a picture.
             return pictureFile(picture, format, {160, 240});
         }},
        {"declaring 11000 × 11000",
         [&](const QByteArray& format) {
             return pictureFile(picture, format, {11000, 11000});
         }},
    };
    for (const QByteArray& format : kFormats)
        for (const auto& [damage, make] : damages) {
            const QByteArray file = make(format);
            EXPECT_TRUE(decode(file).isNull()) << format.constData() << ", " << damage;
            // A reduced picture needs fewer pixels, but the missing data must still be noticed.
            EXPECT_TRUE(decode(file, {40, 40}).isNull()) << format.constData() << ", " << damage << ", reduced";
        }
}

TEST(ImageCodecTest, APhotoWhoseDataEndBeforeItsPictureIsRefusedWithoutDecodingItsDeclaredSize)
{
    const auto peakMegabytes = [] {
        // Linux gives this peak in kilobytes. It never falls during the process, so the limit
        // below covers the whole loop, and one oversized decode also fails the formats after it.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024;
    };
    const long before = peakMegabytes();
    for (const QByteArray& format : kFormats) {
        const QByteArray declaring = pictureFile(noisePicture({32, 32}), format, {11000, 11000});
        // 11000 × 11000 at 4 bytes is about 462 MB, under the size limit. The header is therefore
        // accepted, and the refusals below have to come from the short data.
        ASSERT_EQ(sizeOf(declaring), QSize(11000, 11000)) << format.constData();
        EXPECT_TRUE(decode(declaring).isNull()) << format.constData();
        EXPECT_TRUE(decode(declaring, {200, 200}, Qt::KeepAspectRatioByExpanding).isNull()) << format.constData();
        // Decoding the declared size would take 350 MB or more; the sanitizers' own bookkeeping takes some tens.
        EXPECT_LT(peakMegabytes() - before, 120) << format.constData();
    }
}

TEST(ImageCodecTest, APictureIsTooLargeByWhatItTakesDecoded)
{
    const QImage eightBit = noisePicture({32, 32});
    const QImage sixteenBit = eightBit.convertToFormat(QImage::Format_RGBA64);
    // The limit counts bytes, not sides: 65500 × 1526 × 4 is about 381 MB and passes, while 8200 ×
    // 8200 × 8 is about 513 MB and fails. Only headers are needed, since nothing here is decoded.
    const struct {
        const char* name;
        QByteArray header;
        bool isTooLarge;
    } cases[] = {
        {"the largest that the app draws", pictureFile(eightBit, "png", {10000, 10000}), false},
        {"a long strip", pictureFile(eightBit, "jpeg", {65500, 1526}), false},
        {"over 512 MB at 4 bytes a pixel", pictureFile(eightBit, "png", {11600, 11600}), true},
        {"16-bit channels at 8 bytes a pixel", pictureFile(sixteenBit, "png", {8200, 8200}), true},
        {"no picture", "no picture", false},
    };
    for (const auto& [name, header, isTooLargeToo] : cases) {
        EXPECT_EQ(isTooLarge(header), isTooLargeToo) << name;
        // A picture that is too large reports no size either, so an invalid size alone does not
        // tell it from data that are no picture.
        EXPECT_EQ(sizeOf(header).isValid(), !isTooLargeToo && header != "no picture") << name;
    }
    EXPECT_EQ(decode(pictureFile(sixteenBit, "png")).size(), sixteenBit.size()) << "16-bit, and small";
}

TEST(ImageCodecTest, PngKeepsTransparencyAndJpegTurnsItWhite)
{
    const QColor glass(200, 0, 0, 128);
    const QImage picture = solidPicture({16, 16}, glass);

    EXPECT_THAT(decode(encodePng(picture)).pixelColor(8, 8), IsColor(glass));
    // Over white, red gives (200 × 128 + 255 × 127) / 255, about 227, and the other channels 127.
    // The tolerance of 2 allows for JPEG's loss.
    EXPECT_THAT(decode(encodeJpeg(picture, 1.0)).pixelColor(8, 8), IsColor({227, 127, 127}, 2));
    EXPECT_TRUE(encodePng({}).isEmpty());
    EXPECT_TRUE(encodeJpeg({}, 1.0).isEmpty());
}
