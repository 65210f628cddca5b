/*
 * Exercises small helpers with little in common: archiving a QObject's properties, reading the
 * pixel under a point, image and colour operations, and looking up network addresses. The picture
 * helpers get tiny images with known pixels, so that the expected colours can be worked out by
 * hand. Console output is caught by swapping the Qt message handler for a while, and the public
 * address is read from a scripted service.
 */
#include "mattecraft/Utils/Extensions/ImageExtension.h"
#include "mattecraft/Utils/Extensions/NetworkAddresses.h"
#include "mattecraft/Utils/Extensions/QFCoding.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"

using namespace testing;

class Note : public QObject {
    Q_OBJECT
    Q_PROPERTY(int stars MEMBER stars)
    Q_PROPERTY(QVariant extra MEMBER extra)

public:
    int stars = 0;
    QVariant extra;
};

TEST(Coding, ArchivesOnlyWhatTheClassItselfDeclares)
{
    Note note, copy;
    note.setObjectName("inherited");
    note.stars = 4;
    QVariantMap archive;
    qf_encode(note, archive);
    qf_decode(copy, archive);
    // QVariantMap sorts its keys, hence extra first. The unset extra is archived but left out of
    // getAllPropertiesAndVaules, and the inherited objectName appears in neither.
    EXPECT_THAT(archive.keys(), ElementsAre("extra", "stars"));
    EXPECT_EQ(copy.stars, 4);
    EXPECT_THAT(getAllPropertiesAndVaules(note).keys(), ElementsAre("stars"));
}

namespace {

// A Qt message handler is a plain function pointer, so the lambda cannot capture and writes to
// this list instead.
QStringList consoleLines;

} // namespace

TEST(PixelProbe, WritesThePointAndTheColourItFound)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { consoleLines << line; });
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    QFPointIsAlpha::isAplphaSetPoint({5, 7.5}, image, {10, 10});
    QFPointIsAlpha::isAplphaSetPoint({5, 12}, image, {10, 10});
    qInstallMessageHandler(nullptr);
    // A point outside has no colour to tell.
    EXPECT_THAT(consoleLines,
                ElementsAre("point: 7.500000", "Red: 1.000000 Green: 0.000000 Blue: 0.000000 alpha: 1.000000",
                            "point: 12.000000"));
}

TEST(PixelProbe, StretchesTheImageAndTakesThreeTenthsAsSolid)
{
    // Two pixels stretched over a width of 100 cover 50 each: x 49.9 reads the first, 50 the
    // second. Their alphas lie on either side of three tenths, 76 / 255 = 0.298 and 77 / 255 =
    // 0.302.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 76));
    image.setPixelColor(1, 0, QColor(255, 0, 0, 77));
    const QSizeF size(100, 40);
    EXPECT_FALSE(QFPointIsAlpha::isAplphaSetPoint({49.9, 39}, image, size));
    EXPECT_TRUE(QFPointIsAlpha::isAplphaSetPoint({50, 0}, image, size));
    // Colours come premultiplied: red 255 at alpha 77 reads as 77. The right edge is already
    // outside, but a null image gives transparent black for a point within the size, not nullopt.
    EXPECT_EQ(QFPointIsAlpha::colorAtPixel({99, 0}, image, size), QColor(77, 0, 0, 77));
    EXPECT_EQ(QFPointIsAlpha::colorAtPixel({100, 0}, image, size), std::nullopt);
    EXPECT_EQ(QFPointIsAlpha::colorAtPixel({0, 0}, {}, size), QColor(0, 0, 0, 0));
}

TEST(ImageOperations, MirrorFillAndGradient)
{
    EXPECT_THAT(flippedHorizontally(quadrantPicture({4, 4})).pixelColor(0, 0), IsColor(Qt::green));

    QImage mask = solidPicture({2, 1}, Qt::transparent);
    mask.setPixelColor(1, 0, Qt::white);
    const QImage painted = filled(mask, QColor(255, 0, 0, 204));
    EXPECT_EQ(painted.pixelColor(0, 0).alpha(), 0);
    EXPECT_THAT(painted.pixelColor(1, 0), IsColor(QColor(255, 0, 0, 204), 1));

    // The rectangle's offset of 5 does not show in the image, which takes only its size. With
    // three colours the middle one lands halfway, at row 50 of 100.
    const QImage gradient = gradientImage({Qt::red, Qt::green, Qt::blue}, {5, 5, 10, 100});
    EXPECT_EQ(gradient.size(), QSize(10, 100));
    EXPECT_THAT(gradient.pixelColor(9, 0), IsColor(Qt::red, 4));
    EXPECT_THAT(gradient.pixelColor(0, 50), IsColor(Qt::green, 4));
    EXPECT_TRUE(gradientImage({Qt::red}, {}).isNull());
}

TEST(ColorNames, NameOnlyTheExactColours)
{
    EXPECT_EQ(eventName(QColor(0xE50B1A)), "红");
    EXPECT_EQ(eventName(Qt::transparent), "透明");
    EXPECT_EQ(eventName(Qt::red), "其他");
}

using NetworkAddresses = ServiceFixture;

TEST_F(NetworkAddresses, ThePublicAddressComesOnlyFromAWellFormedEcho)
{
    Settings::set("network/ip_echo_url", service().url("/echo"));
    // The second reply has a prefix of the same length but another variable name, so cutting off
    // 19 characters without comparing them would yield an address. The last two leave nothing to
    // parse after the prefix.
    const std::pair<QByteArray, QString> cases[] = {
        {R"(var returnCitySN = {"cip": "203.0.113.7"};)", "203.0.113.7"},
        {R"(var somethingElse= {"cip": "203.0.113.7"};)", ""},
        {R"(var returnCitySN = {"cid": "1"};)", ""},
        {"var returnCitySN = ;", ""},
        {"var returnCitySN = ", ""},
    };
    for (const auto& [reply, address] : cases) {
        script("/echo", Script::body(reply), 1);
        EXPECT_EQ(getWANIPAddress(), address) << reply.toStdString();
    }
    EXPECT_THAT(getDNSAddressesStr().toStdString(), MatchesRegex("DNS Addresses \n([0-9.]+\n)*"));
}

#include "UtilitiesTest.moc"
