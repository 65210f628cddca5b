#include "LocalService/Imaging/Imaging.h"

#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"

using namespace Imaging;

namespace {

/// A photo and its true mask, painted together.
struct Scene {
    QImage photo;
    QImage mask = solidPicture(photo.size(), Qt::black);

    void addEllipse(const QRect& bounds, const QBrush& brush, bool isSubject = true)
    {
        paint(photo, bounds, brush);
        paint(mask, bounds, isSubject ? Qt::white : Qt::black);
    }

    static void paint(QImage& picture, const QRect& bounds, const QBrush& brush)
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawEllipse(bounds);
    }
};

QImage withGrain(QImage photo, double opacity)
{
    QPainter painter(&photo);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, noisePicture(photo.size()));
    painter.end();
    return photo;
}

double overlapOf(const Scene& scene, Subject subject = Subject::automatic)
{
    const QByteArray upload = ImageCodec::encodeJpeg(withGrain(scene.photo, 0.03), 0.9);
    return maskOverlap(segment(ImageCodec::decode(upload), subject).mask, scene.mask);
}

} // namespace

TEST(ImagingTest, AProductLosesItsShadowAndKeepsItsOpening)
{
    Scene scene{solidPicture({600, 500}, Qt::white)};
    QRadialGradient shadow({0.5, 0.5}, 0.5);
    shadow.setCoordinateMode(QGradient::ObjectMode);
    shadow.setStops({{0, QColor(0, 0, 0, 70)}, {1, Qt::transparent}});
    scene.addEllipse({60, 340, 500, 120}, shadow, false);
    scene.addEllipse({150, 100, 300, 300}, QColor(180, 180, 180));
    scene.addEllipse({230, 150, 140, 140}, Qt::white, false);

    EXPECT_GT(overlapOf(scene), 0.97);
}

TEST(ImagingTest, ShouldersMayTouchTheBottomAndAShirtMayMatchTheBackdrop)
{
    Scene scene{solidPicture({450, 600}, Qt::white)};
    scene.addEllipse({-30, 400, 510, 500}, QColor(30, 40, 70));
    scene.addEllipse({170, 430, 110, 400}, Qt::white);
    scene.addEllipse({115, -10, 220, 330}, QColor(50, 30, 20));
    scene.addEllipse({135, 110, 180, 320}, QColor(235, 190, 160));

    EXPECT_GT(overlapOf(scene), 0.97);
}

TEST(ImagingTest, ASubjectIsFoundOnGradedAndOnBusyBackgrounds)
{
    EXPECT_GT(overlapOf({subjectPhoto({640, 480}, {20, 300, 120, 90}), subjectMask({640, 480}, {20, 300, 120, 90})}),
              0.95);

    Scene busy{noisePicture({100, 75}).scaled(400, 300)};
    busy.addEllipse({100, 70, 200, 170}, kSubjectColor);
    EXPECT_GT(overlapOf(busy, Subject::object), 0.9);
}

TEST(ImagingTest, TheSamplesAreRecognisedAndCutOut)
{
    struct Case {
        QString name;
        Subject subject;
        QPoint inside;
        QPoint outside;
    };
    for (const Case& sample : {Case{"portrait", Subject::person, {525, 735}, {200, 900}},
                               Case{"product", Subject::object, {134, 480}, {980, 620}},
                               Case{"stamp", Subject::stamp, {595, 600}, {100, 108}}}) {
        const auto [mask, subject] =
            segment(ImageCodec::decodeFile(SAMPLES_FOLDER "/" + sample.name + ".jpg"), Subject::automatic);
        EXPECT_EQ(subject, sample.subject) << qPrintable(sample.name);
        EXPECT_THAT(mask.pixelColor(sample.inside), IsColor(Qt::white, 8)) << qPrintable(sample.name);
        EXPECT_THAT(mask.pixelColor(sample.outside), IsColor(Qt::black)) << qPrintable(sample.name);
    }
}

TEST(ImagingTest, OddPicturesStillGiveAResultOfTheirSize)
{
    for (const QImage& photo : {noisePicture({1, 1}), noisePicture({3, 700}), noisePicture({700, 2}),
                                solidPicture({60, 60}, Qt::black), solidPicture({60, 60}, Qt::transparent), QImage()}) {
        for (const Subject subject : {Subject::automatic, Subject::person, Subject::object, Subject::stamp})
            EXPECT_EQ(segment(photo, subject).mask.size(), photo.size());
        EXPECT_EQ(clarify(photo).size(), photo.size());
        EXPECT_EQ(removeMarks(photo, noisePicture({4, 4})).size(), photo.size());
    }
}

TEST(ImagingTest, PaintedMarksAreFilledAndTheRestIsUntouched)
{
    const QImage clean = subjectPhoto({300, 200}, {-50, 0, 20, 20});
    const QImage marked = subjectPhoto({300, 200}, {100, 80, 60, 20});

    const QImage repaired = removeMarks(marked, subjectMask({150, 100}, {49, 39, 32, 12}));

    EXPECT_THAT(repaired, LooksLike(clean, 6));
    EXPECT_THAT(repaired.copy(0, 0, 300, 70), LooksLike(clean.copy(0, 0, 300, 70)));
}

TEST(ImagingTest, ClarityCalmsNoiseAndSteepensEdges)
{
    const QImage gray = solidPicture({80, 80}, QColor(128, 128, 128));
    const QImage noisy = withGrain(gray, 0.1);
    EXPECT_LT(largestDifference(clarify(noisy), gray), largestDifference(noisy, gray) * 2 / 3);

    const QImage soft = quadrantPicture({16, 16}).scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto step = [](const QImage& picture) { return qRed(picture.pixel(30, 8)) - qRed(picture.pixel(33, 8)); };
    EXPECT_GT(step(clarify(soft)), step(soft) + 10);
}

TEST(ImagingTest, TheStepsThatAJpegMakesOfASmoothBackdropAreNoOutlines)
{
    const QByteArray upload = ImageCodec::encodeJpeg(subjectPhoto({600, 400}), 0.9);

    EXPECT_GT(maskOverlap(segment(ImageCodec::decode(upload), Subject::automatic).mask, subjectMask({600, 400})), 0.97);
}
