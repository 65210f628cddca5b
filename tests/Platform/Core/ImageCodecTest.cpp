#include "Platform/Core/ImageCodec.h"

#include "Platform/Core/Folders.h"
#include "support/Pictures.h"

#include <QDir>

#include <sys/resource.h>

using namespace ImageCodec;

TEST(ImageCodecTest, ASidewaysPhotoIsMeasuredReducedAndDecodedUpright)
{
    const QString misnamed = QDir::home().filePath("photo.png");
    ASSERT_TRUE(writeFile(misnamed, jpegWithOrientation(quadrantPicture({400, 200}), 6)));

    EXPECT_EQ(sizeOfFile(misnamed), QSize(200, 400));
    EXPECT_THAT(decodeFile(misnamed).pixelColor(150, 100), IsColor(Qt::red, 4));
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
    huge.replace(huge.indexOf("\xFF\xC0") + 5, 4, "\xF0\x01\xF0\x01");
    QByteArray withThumbnail = jpeg;
    withThumbnail.insert(2, QByteArray::fromHex("ffe2 0008 ffda 0000 ffd9"));
    ASSERT_FALSE(decode(withThumbnail + "a camera's trailer").isNull());

    for (const QByteArray& data :
         {QByteArray(), QByteArray("no picture"), png.left(png.size() / 2), jpeg.chopped(200),
          withThumbnail.chopped(200), huge, QByteArray("<svg width='9' height='9'/>"), jpegDeclaring({200, 200})})
        EXPECT_TRUE(decode(data).isNull()) << data.size() << " bytes";
    EXPECT_FALSE(sizeOf(huge).isValid());

    const auto onePixelGif = [](const QByteArray& screenHeight) {
        return QByteArray::fromHex("474946383961 0100" + screenHeight +
                                   "800000 000000ffffff 2c 0000 0000 0100 0100 00 02 02 4401 00 3b");
    };
    EXPECT_FALSE(decode(onePixelGif("0100")).isNull());
    EXPECT_TRUE(decode(onePixelGif("010f")).isNull());
    EXPECT_TRUE(decodeFile("/no/such/file.jpg").isNull());
}

TEST(ImageCodecTest, APhotoWhoseDataEndBeforeItsPictureIsRefusedWithoutDecodingItsDeclaredSize)
{
    const QByteArray declaring = jpegDeclaring({11000, 11000});
    ASSERT_EQ(sizeOf(declaring), QSize(11000, 11000));

    const auto peakMegabytes = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024;
    };
    const long before = peakMegabytes();
    EXPECT_TRUE(decode(declaring).isNull());
    EXPECT_TRUE(decode(declaring, {200, 200}, Qt::KeepAspectRatioByExpanding).isNull());
    EXPECT_LT(peakMegabytes() - before, 50);
}

TEST(ImageCodecTest, PngKeepsTransparencyAndJpegTurnsItWhite)
{
    const QColor glass(200, 0, 0, 128);
    const QImage picture = solidPicture({16, 16}, glass);

    EXPECT_THAT(decode(encodePng(picture)).pixelColor(8, 8), IsColor(glass));
    EXPECT_THAT(decode(encodeJpeg(picture, 1.0)).pixelColor(8, 8), IsColor({227, 127, 127}, 2));
    EXPECT_TRUE(encodePng({}).isEmpty());
    EXPECT_TRUE(encodeJpeg({}, 1.0).isEmpty());
}
