#include "LocalService/Imaging/Imaging.h"
#include "LocalService/Imaging/Matrices.h"
#include "LocalService/Imaging/ProcessorTime.h"

#include "Platform/Core/ImageCodec.h"
#include "PortraitByColour.h"
#include "support/Pictures.h"

#include <QTemporaryDir>
#include <opencv2/photo.hpp>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

using namespace Imaging;
using namespace testing;

namespace {

QStringList warnings;

/// A photo and its true mask, painted together.
struct Scene {
    QImage photo;
    QImage mask = solidPicture(photo.size(), Qt::black);

    void addEllipse(const QRect& bounds, const QBrush& brush, bool isSubject = true)
    {
        paint(photo, bounds, brush);
        paint(mask, bounds, isSubject ? Qt::white : Qt::black);
    }

    /// A shape, with what lies inside it of the backdrop (a handle's opening) left out of the mask.
    void addPath(const QPainterPath& path, const QBrush& brush)
    {
        for (QImage* picture : {&photo, &mask}) {
            QPainter painter(picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(picture == &photo ? brush : QBrush(Qt::white));
            painter.drawPath(path);
        }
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

/// A real photo, which some machines lack.
QImage photoNamed(const QString& name)
{
    return ImageCodec::decodeFile(PHOTOS_FOLDER "/" + name);
}

/// Those of the real photos that cannot be read here.
QStringList missingPhotos(const QStringList& names)
{
    QStringList missing = names;
    missing.removeIf([](const QString& name) { return !photoNamed(name).isNull(); });
    return missing;
}

/// Skips the test, naming what it lacks, unless every one of the real photos can be read.
#define SKIP_WITHOUT_PHOTOS(...)                                                                                       \
    if (const QStringList missing = missingPhotos({__VA_ARGS__}); !missing.isEmpty())                                  \
    GTEST_SKIP() << "Without " << qPrintable(missing.join(", ")) << " in " PHOTOS_FOLDER

/// A person in a suit, holding a helmet, before a flag and a model rocket: outlined by hand, clockwise from the top of
/// the hair, in the pixels of the 512 × 512 photo.
QImage portraitMask()
{
    const QPolygon outline{
        {228, 14},  {256, 17},  {280, 30},  {295, 48},  {301, 72},  {299, 98},  {291, 118}, {280, 128}, {274, 145},
        {266, 160}, {262, 168}, {285, 165}, {298, 178}, {304, 200}, {306, 212}, {318, 222}, {340, 238}, {355, 258},
        {361, 285}, {363, 320}, {363, 348}, {381, 345}, {406, 343}, {431, 346}, {452, 353}, {466, 361}, {481, 372},
        {491, 386}, {499, 402}, {503, 421}, {507, 440}, {508, 456}, {511, 475}, {512, 512}, {17, 512},  {18, 480},
        {19, 440},  {21, 400},  {22, 360},  {28, 320},  {37, 300},  {50, 270},  {65, 250},  {95, 222},  {112, 210},
        {112, 190}, {120, 175}, {135, 162}, {150, 155}, {165, 152}, {180, 155}, {192, 160}, {188, 148}, {178, 130},
        {168, 118}, {160, 105}, {155, 80},  {158, 55},  {170, 35},  {190, 22},  {210, 16}};
    QImage mask = solidPicture({512, 512}, Qt::black);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(outline);
    return mask;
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

/// A mug seen from the side: a body with a rim and a handle whose opening shows the backdrop.
QPainterPath mugAt(const QRectF& body)
{
    QPainterPath mug;
    mug.addRoundedRect(body, body.width() / 12, body.width() / 12);
    QPainterPath handle;
    const QRectF ring(body.right() - body.width() * 0.1, body.top() + body.height() * 0.2, body.width() * 0.45,
                      body.height() * 0.55);
    handle.addEllipse(ring);
    QPainterPath opening;
    opening.addEllipse(
        ring.adjusted(ring.width() * 0.22, ring.height() * 0.2, -ring.width() * 0.22, -ring.height() * 0.2));
    return mug.united(handle.subtracted(opening));
}

QLinearGradient shadedAcross(const QRectF& bounds, const QColor& lit, const QColor& dark)
{
    QLinearGradient shade(bounds.topLeft(), bounds.topRight());
    shade.setStops({{0, dark}, {0.35, lit}, {1, dark}});
    return shade;
}

QBrush gradedDown(QSize size, const QColor& top, const QColor& bottom)
{
    QLinearGradient backdrop(0, 0, 0, size.height());
    backdrop.setStops({{0, top}, {1, bottom}});
    return backdrop;
}

TEST(ImagingTest, TheAutomaticCutOutTakesWhatStandsOnAPlainBackdrop)
{
    const QSize size(1200, 900);
    const auto backdrop = [&](const QBrush& brush) {
        QImage photo(size, QImage::Format_RGB32);
        QPainter(&photo).fillRect(photo.rect(), brush);
        return Scene{photo};
    };
    const QRectF body(380, 250, 360, 420);
    struct Case {
        const char* name;
        Scene scene;
    };
    QList<Case> cases;

    Scene mug = backdrop(QColor(139, 94, 60));
    mug.addPath(mugAt(body), shadedAcross(body, QColor(250, 250, 248), QColor(214, 214, 210)));
    cases.append({"a white mug on brown", mug});
    // Its lighter shade took the mug for paper, and the backdrop around it for a stamp's ink.
    Scene light = backdrop(QColor(205, 165, 125));
    light.addPath(mugAt({450, 300, 300, 345}), QColor(252, 252, 252));
    cases.append({"a white mug on light brown", light});

    Scene bottle = backdrop(QColor(246, 246, 246));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(500, 160, 200, 620), 60, 60);
    shape.addRect(QRectF(560, 90, 80, 100));
    bottle.addPath(shape.simplified(), shadedAcross({500, 160, 200, 620}, QColor(40, 60, 110), QColor(20, 30, 60)));
    cases.append({"a dark bottle on white", bottle});

    Scene faint = backdrop(QColor(205, 195, 180));
    faint.addPath(mugAt(body), QColor(232, 224, 210));
    cases.append({"a cream mug on beige", faint});

    Scene graded = backdrop(gradedDown(size, QColor(70, 80, 95), QColor(25, 30, 38)));
    graded.addPath(mugAt(body), shadedAcross(body, QColor(255, 255, 255), QColor(205, 205, 210)));
    cases.append({"a white mug on a dark gradient", graded});

    Scene several = backdrop(gradedDown(size, QColor(120, 72, 40), QColor(90, 52, 28)));
    several.addPath(mugAt({120, 300, 240, 300}), QColor(245, 245, 240));
    several.addEllipse({520, 380, 220, 220}, QColor(230, 200, 60));
    QPainterPath box;
    box.addRect(QRectF(840, 260, 220, 360));
    several.addPath(box, QColor(60, 140, 200));
    cases.append({"several things on brown", several});

    Scene atEdge = backdrop(QColor(45, 45, 48));
    atEdge.addPath(mugAt({760, 420, 420, 520}),
                   shadedAcross({760, 420, 420, 520}, QColor(248, 248, 250), QColor(210, 210, 214)));
    cases.append({"a white mug cut by the frame", atEdge});

    Scene atTop = backdrop(QColor(205, 165, 125));
    atTop.addPath(mugAt({350, 0, 400, 500}), QColor(252, 252, 252));
    cases.append({"a white mug at the top", atTop});

    // The upper edges are mostly mug, so the whole frame's edge tells the backdrop.
    Scene tall = backdrop(QColor(205, 165, 125));
    tall.addPath(mugAt({113, 0, 750, 862}), QColor(252, 252, 252));
    cases.append({"a white mug from the top nearly to the bottom", tall});

    for (const Case& item : cases)
        EXPECT_GE(overlapOf(item.scene), 0.95) << item.name;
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
        const auto [mask, subject, isFound] =
            segment(ImageCodec::decodeFile(SAMPLES_FOLDER "/" + sample.name + ".jpg"), Subject::automatic);
        EXPECT_EQ(subject, sample.subject) << qPrintable(sample.name);
        EXPECT_THAT(mask.pixelColor(sample.inside), IsColor(Qt::white, 8)) << qPrintable(sample.name);
        EXPECT_THAT(mask.pixelColor(sample.outside), IsColor(Qt::black)) << qPrintable(sample.name);
    }
}

/// A stamp's cut-out of each photo, which has one or has none.
void expectStampsWhereThereAreSome(const QList<std::tuple<QString, QImage, bool>>& cases)
{
    for (const auto& [name, photo, hasStamp] : cases) {
        const auto [mask, subject, isFound] = segment(photo, Subject::stamp);
        EXPECT_EQ(isFound, hasStamp) << qPrintable(name);
        EXPECT_EQ(subject, Subject::stamp) << qPrintable(name);
        EXPECT_EQ(mask.size(), photo.size()) << qPrintable(name);
        if (hasStamp)
            EXPECT_THAT(mask.pixelColor(595, 600), IsColor(Qt::white, 8)) << qPrintable(name);
        else
            EXPECT_EQ(largestDifference(mask, solidPicture(mask.size(), Qt::black)), 0) << qPrintable(name);
    }
}

TEST(ImagingTest, AStampIsCutOutOnlyWhereThereIsOne)
{
    const QImage stamp = ImageCodec::decodeFile(SAMPLES_FOLDER "/stamp.jpg");
    expectStampsWhereThereAreSome({{"stamp", stamp, true},
                                   {"stamp in black ink", stamp.convertToFormat(QImage::Format_Grayscale8), true},
                                   {"product", ImageCodec::decodeFile(SAMPLES_FOLDER "/product.jpg"), false},
                                   {"portrait", ImageCodec::decodeFile(SAMPLES_FOLDER "/portrait.jpg"), false}});
}

TEST(ImagingTest, RealPhotosHaveNoStamp)
{
    SKIP_WITHOUT_PHOTOS("cup.jpg", "cat.jpg", "cameraman.png");
    expectStampsWhereThereAreSome({{"cup", photoNamed("cup.jpg"), false},
                                   {"cat", photoNamed("cat.jpg"), false},
                                   {"cameraman", photoNamed("cameraman.png"), false}});
}

TEST(ImagingTest, APersonInABusySceneIsFoundByTheNetwork)
{
    SKIP_WITHOUT_PHOTOS("portrait.jpg");
    const QImage photo = photoNamed("portrait.jpg");

    for (const Subject asked : {Subject::automatic, Subject::person}) {
        const auto [mask, subject, isFound] = segment(photo, asked);
        EXPECT_EQ(subject, Subject::person);
        EXPECT_GT(maskOverlap(mask, portraitMask()), 0.93);
        for (const QPoint face : {QPoint(225, 100), QPoint(200, 60)})
            EXPECT_THAT(mask.pixelColor(face), IsColor(Qt::white, 8)) << "face";
        for (const QPoint suit : {QPoint(150, 380), QPoint(60, 480), QPoint(330, 280)})
            EXPECT_THAT(mask.pixelColor(suit), IsColor(Qt::white, 8)) << "suit";
        for (const QPoint helmet : {QPoint(400, 430), QPoint(480, 420), QPoint(330, 480)})
            EXPECT_THAT(mask.pixelColor(helmet), IsColor(Qt::white, 8)) << "helmet";
        for (const QPoint flag : {QPoint(40, 150), QPoint(10, 300), QPoint(80, 40)})
            EXPECT_THAT(mask.pixelColor(flag), IsColor(Qt::black, 8)) << "flag";
        for (const QPoint corner : {QPoint(3, 3), QPoint(508, 3), QPoint(3, 508)})
            EXPECT_THAT(mask.pixelColor(corner), IsColor(Qt::black, 8)) << "corner";
        if (const QString folder = qEnvironmentVariable("MATTECRAFT_SCREENSHOTS"); !folder.isEmpty())
            mask.save(folder + "/portrait-mask.png");
    }
}

TEST(ImagingTest, TheNetworkTakesPeopleAndAnimalsAndLeavesThingsToTheColours)
{
    SKIP_WITHOUT_PHOTOS("cameraman.png", "cat.jpg", "cup.jpg", "rocket.jpg");
    struct Case {
        QString name;
        Subject subject;
        QPoint inside;
        QPoint outside;
    };
    for (const Case& photo : {Case{"cameraman.png", Subject::person, {100, 300}, {400, 100}},
                              Case{"cat.jpg", Subject::person, {200, 150}, {440, 20}},
                              Case{"cup.jpg", Subject::object, {300, 200}, {20, 380}},
                              Case{"rocket.jpg", Subject::object, {0, 0}, {0, 0}}}) {
        const auto [mask, subject, isFound] = segment(photoNamed(photo.name), Subject::automatic);
        EXPECT_EQ(subject, photo.subject) << qPrintable(photo.name);
        if (photo.inside != photo.outside) {
            EXPECT_THAT(mask.pixelColor(photo.inside), IsColor(Qt::white, 8)) << qPrintable(photo.name);
            EXPECT_THAT(mask.pixelColor(photo.outside), IsColor(Qt::black, 8)) << qPrintable(photo.name);
        }
    }
}

TEST(ImagingTest, PeopleAskedForAreFoundWhereThereAreSomeAndSaidToBeMissingElsewhere)
{
    SKIP_WITHOUT_PHOTOS("rocket.jpg", "cup.jpg", "portrait.jpg", "cameraman.png", "cat.jpg");
    // Without the network people are cut out by colour, and found in every photo.
    if (!hasPersonNetwork())
        GTEST_SKIP() << "No person network";
    for (const auto& [name, hasPerson] : {std::pair{"rocket.jpg", false},
                                          {"cup.jpg", false},
                                          {"portrait.jpg", true},
                                          {"cameraman.png", true},
                                          {"cat.jpg", true}}) {
        const QImage photo = photoNamed(name);
        const auto [mask, subject, isFound] = segment(photo, Subject::person);
        EXPECT_EQ(isFound, hasPerson) << name;
        EXPECT_EQ(subject, Subject::person) << name;
        EXPECT_EQ(mask.size(), photo.size()) << name;
        if (!hasPerson) {
            EXPECT_EQ(largestDifference(mask, solidPicture(mask.size(), Qt::black)), 0) << name;
        }
    }
}

TEST(ImagingTest, WithoutTheNetworkPeopleAreCutOutByColourAndThatIsSaidOnce)
{
    QTemporaryDir folder;
    const QString damaged = folder.filePath("network.tflite");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();
    qputenv("MATTECRAFT_PERSON_NETWORK", damaged.toUtf8());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });

    const QImage product = ImageCodec::decodeFile(SAMPLES_FOLDER "/product.jpg");
    EXPECT_EQ(segment(product, Subject::object).subject, Subject::object);
    EXPECT_EQ(segment(product, Subject::stamp).subject, Subject::stamp);
    EXPECT_THAT(warnings, IsEmpty()) << "An object or a stamp needs no network";

    expectPortraitCutOutByColour();
    qInstallMessageHandler(nullptr);
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0].toStdString(), AllOf(HasSubstr(damaged.toStdString()), HasSubstr("no network file")));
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

TEST(ImagingTest, APictureWithNothingOnItEndsAtOnceWithAnEmptyMask)
{
    const auto brightest = [](const QImage& mask) {
        int level = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                level = std::max(level, qGray(mask.pixel(x, y)));
        return level;
    };
    // A fifth of the usual allowance: at this size, half a second.
    constexpr Allowance kQuick = kUsualAllowance / 5;
    for (const Blank blank : {Blank::white, Blank::gray, Blank::faintGrain, Blank::coarseGrain, Blank::ramp}) {
        const QImage photo = blankUpload({800, 600}, blank);
        for (const Subject subject : {Subject::automatic, Subject::person, Subject::object, Subject::stamp}) {
            Segmentation result;
            ASSERT_NO_THROW(result = segment(photo, subject, kQuick)) << int(blank) << " " << int(subject);
            EXPECT_EQ(result.mask.size(), photo.size());
            EXPECT_EQ(brightest(result.mask), 0) << int(blank) << " " << int(subject);
        }
    }
}

TEST(ImagingTest, ATaskEndsWhenItHasUsedUpItsProcessorTime)
{
    const QImage photo = subjectPhoto({600, 400});
    constexpr Allowance kNone = 1e-9;
    EXPECT_THROW(segment(photo, Subject::object, kNone), OutOfTime);
    EXPECT_THROW(segment(photo, Subject::automatic, kNone), OutOfTime);
    EXPECT_THROW(removeMarks(photo, subjectMask({600, 400}), kNone), OutOfTime);
    EXPECT_THROW(clarify(photo, kNone), OutOfTime);
    EXPECT_NO_THROW(segment(photo, Subject::automatic));
}

TEST(ImagingTest, PaintedMarksAreFilledAndTheRestIsUntouched)
{
    const QImage clean = subjectPhoto({300, 200}, {-50, 0, 20, 20});
    const QImage marked = subjectPhoto({300, 200}, {100, 80, 60, 20});

    const QImage repaired = removeMarks(marked, subjectMask({150, 100}, {49, 39, 32, 12}));

    EXPECT_THAT(repaired, LooksLike(clean, 6));
    EXPECT_THAT(repaired.copy(0, 0, 300, 70), LooksLike(clean.copy(0, 0, 300, 70)));

    // A smooth backdrop on which reconstruction alone draws stray pixels of another colour.
    const QImage small = subjectPhoto({80, 60}, {30, 20, 20, 20});
    EXPECT_THAT(removeMarks(small, subjectMask({80, 60}, {28, 18, 24, 24})),
                LooksLike(subjectPhoto({80, 60}, {-50, 0, 20, 20}), 8));
}

TEST(ImagingTest, OnACutOutOnlyVisibleColoursFillAMarkAndItsOutlineRunsOn)
{
    // A disc on a see-through backdrop, with a grey-blue spoon that sticks out over its edge.
    const QSize size(160, 120);
    const QRect disc(20, 15, 100, 90);
    const auto cutOut = [&](bool withSpoon) {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QLinearGradient shading(0, disc.top(), 0, disc.bottom());
        shading.setStops({{0, QColor(200, 90, 40)}, {1, QColor(160, 70, 30)}});
        Scene::paint(picture, disc, shading);
        if (withSpoon)
            Scene::paint(picture, {100, 48, 30, 24}, QColor(150, 160, 175));
        return picture;
    };
    const QImage clean = cutOut(false);
    const QImage photo = cutOut(true);
    QImage marks = solidPicture(size, Qt::black);
    Scene::paint(marks, {97, 45, 36, 30}, Qt::white);
    Scene::paint(marks, {3, 3, 12, 12}, Qt::white);

    const QImage result = removeMarks(photo, marks).convertToFormat(QImage::Format_ARGB32);

    ASSERT_EQ(result.size(), size);
    const auto reach = [&](int x, int y) {
        return std::hypot((x + 0.5 - disc.center().x()) / (disc.width() / 2.0),
                          (y + 0.5 - disc.center().y()) / (disc.height() / 2.0));
    };
    // Each mark is widened a little, to take in its soft rim.
    const auto isNearAMark = [](int x, int y) {
        return QRect(93, 41, 44, 38).contains(x, y) || QRect(0, 0, 19, 19).contains(x, y);
    };
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor now = result.pixelColor(x, y);
            if (!isNearAMark(x, y)) {
                ASSERT_EQ(now, photo.pixelColor(x, y)) << x << "," << y << " is not marked";
            } else if (qGray(marks.pixel(x, y)) < 40) {
                continue;
            } else if (reach(x, y) < 0.9) {
                ASSERT_GE(now.alpha(), 250) << x << "," << y;
                ASSERT_THAT(now, IsColor(clean.pixelColor(x, y), 24)) << x << "," << y;
            } else if (reach(x, y) > 1.08) {
                ASSERT_LT(now.alpha(), 16) << x << "," << y << " lies beyond the outline";
            }
        }
    }
}

/// The mean difference, in levels, where `marks` is painted.
double meanErrorUnder(const QImage& marks, const QImage& picture, const QImage& truth)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < marks.height(); ++y)
        for (int x = 0; x < marks.width(); ++x) {
            if (qGray(marks.pixel(x, y)) <= 40)
                continue;
            const QRgb a = picture.pixel(x, y);
            const QRgb b = truth.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            ++count;
        }
    return sum / (3.0 * count);
}

/// What the service did before: diffusion from the rim, over the painted pixels and two more around them.
QImage diffusedMarks(const QImage& photo, const QImage& marks)
{
    QImage rgb = photo.convertToFormat(QImage::Format_RGB888);
    const cv::Mat3b pixels(rgb.height(), rgb.width(), reinterpret_cast<cv::Vec3b*>(rgb.bits()), rgb.bytesPerLine());
    QImage gray = marks.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat1b painted = cv::Mat1b(gray.height(), gray.width(), gray.bits(), gray.bytesPerLine()) > 40;
    cv::Mat1b holes;
    cv::dilate(painted, holes, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
    cv::Mat3b result;
    cv::inpaint(pixels, holes, result, 5, cv::INPAINT_TELEA);
    result.copyTo(pixels);
    return rgb;
}

TEST(ImagingTest, RemovedMarksComeCloserToTheTruthThanDiffusion)
{
    SKIP_WITHOUT_PHOTOS("cup.jpg", "rocket.jpg", "cameraman.png", "cat.jpg", "portrait.jpg");
    struct Case {
        QString name;
        QRect patch;
        /// Where a pattern can be carried in, at least this much closer to the truth.
        double mostShare;
    };
    for (const auto& [name, patch, mostShare] : {
             Case{"cup.jpg", {40, 300, 50, 40}, 0.9},        // the tablecloth's pattern
             Case{"cup.jpg", {480, 60, 50, 40}, 1},          // wood grain
             Case{"rocket.jpg", {300, 330, 40, 30}, 1},      // the launch tower
             Case{"rocket.jpg", {360, 40, 40, 30}, 1},       // the evening sky
             Case{"cameraman.png", {300, 420, 50, 40}, 0.9}, // grass
             Case{"cameraman.png", {330, 30, 50, 30}, 1},    // a pale sky
             Case{"cameraman.png", {30, 380, 40, 40}, 1},    // a dark coat
             Case{"cat.jpg", {300, 200, 60, 20}, 1},         // whiskers on fur
             Case{"cat.jpg", {150, 60, 40, 30}, 1},          // soft fur
             Case{"cat.jpg", {220, 20, 40, 30}, 1},          // stripes
             Case{"portrait.jpg", {60, 330, 40, 30}, 1},     // the suit's sleeve
             Case{"portrait.jpg", {150, 20, 30, 30}, 0.9},   // the edge of the hair
         }) {
        const QImage truth = photoNamed(name).convertToFormat(QImage::Format_RGB32);
        QImage marked = truth;
        QPainter(&marked).fillRect(patch, QColor(40, 40, 40));
        QImage marks = solidPicture(truth.size(), Qt::black);
        QPainter(&marks).fillRect(patch, Qt::white);

        const double now = meanErrorUnder(marks, removeMarks(marked, marks), truth);
        const double before = meanErrorUnder(marks, diffusedMarks(marked, marks), truth);
        EXPECT_LT(now, before * std::min(mostShare, 0.995))
            << qPrintable(name) << " " << patch.x() << "," << patch.y() << ": " << before << " before";
    }
}

TEST(ImagingTest, PaintedTextOnAShirtLeavesNoTrace)
{
    SKIP_WITHOUT_PHOTOS("portrait.jpg");
    const QImage photo = photoNamed("portrait.jpg").convertToFormat(QImage::Format_RGB32);
    // White letters printed across the suit's sleeve, and a brush's stroke over them.
    QImage printed = photo;
    QImage marks = solidPicture(photo.size(), Qt::black);
    QPainterPath text;
    QFont font("Inter");
    font.setPixelSize(34);
    font.setBold(true);
    text.addText(45, 300, font, "CREW 99");
    QPainter(&printed).fillPath(text, QColor(245, 245, 240));
    QPainter brush(&marks);
    brush.setRenderHint(QPainter::Antialiasing);
    brush.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    brush.drawPath(text);
    brush.fillPath(text, Qt::white);
    brush.end();

    const QImage repaired = removeMarks(printed, marks);

    // The suit is nowhere near as light as the letters.
    const QRect letters = text.boundingRect().toAlignedRect();
    int lightest = 0;
    for (int y = letters.top(); y <= letters.bottom(); ++y)
        for (int x = letters.left(); x <= letters.right(); ++x)
            if (text.contains(QPointF(x + 0.5, y + 0.5)))
                lightest = std::max(lightest, qGray(repaired.pixel(x, y)));
    EXPECT_LT(lightest, 200);
    EXPECT_LT(meanErrorUnder(marks, repaired, photo), meanErrorUnder(marks, diffusedMarks(printed, marks), photo));
    EXPECT_THAT(repaired.copy(0, 350, 512, 162), LooksLike(photo.copy(0, 350, 512, 162)));

    if (const QString folder = qEnvironmentVariable("MATTECRAFT_SCREENSHOTS"); !folder.isEmpty()) {
        const QRect view = letters.adjusted(-30, -30, 30, 30) & photo.rect();
        QImage strip(view.width(), view.height() * 3, QImage::Format_RGB32);
        QPainter painter(&strip);
        painter.drawImage(0, 0, printed.copy(view));
        painter.drawImage(0, view.height(), diffusedMarks(printed, marks).copy(view));
        painter.drawImage(0, 2 * view.height(), repaired.copy(view));
        painter.end();
        strip.scaled(strip.size() * 2).save(folder + "/marks-shirt.png");
    }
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

TEST(ImagingTest, ClarityKeepsACutOutSeeThroughAndItsEdgeTakesNoColourFromWhatIsHidden)
{
    // An orange disc whose see-through backdrop is white underneath, as some programs save it.
    const QColor orange(230, 120, 40);
    QImage cutout(96, 96, QImage::Format_ARGB32);
    cutout.fill(QColor(255, 255, 255, 0));
    Scene::paint(cutout, {16, 16, 64, 64}, orange);

    const QImage result = clarify(cutout).convertToFormat(QImage::Format_ARGB32);

    ASSERT_EQ(result.size(), cutout.size());
    for (int y = 0; y < cutout.height(); ++y) {
        for (int x = 0; x < cutout.width(); ++x) {
            const int alpha = cutout.pixelColor(x, y).alpha();
            ASSERT_EQ(result.pixelColor(x, y).alpha(), alpha) << x << ", " << y;
            // The faintest pixels have too few levels left to hold a colour.
            if (alpha >= 16) {
                ASSERT_THAT(QColor(result.pixel(x, y)), IsColor(orange, 12)) << x << ", " << y;
            }
        }
    }
}

/// The sample portrait's face with Gaussian noise of a standard deviation of 12 levels, and without.
std::pair<QImage, QImage> noisyAndCleanFace()
{
    const QImage clean = ImageCodec::decodeFile(SAMPLES_FOLDER "/portrait.jpg")
                             .copy(330, 250, 400, 400)
                             .convertToFormat(QImage::Format_RGB888);
    cv::Mat3b pixels = matrixOf(clean);
    cv::Mat noise(pixels.size(), CV_32FC3);
    cv::RNG(7).fill(noise, cv::RNG::NORMAL, 0, 12);
    cv::Mat noisy;
    pixels.convertTo(noisy, CV_32F);
    cv::Mat(noisy + noise).convertTo(pixels, CV_8U);
    return {imageOf(pixels), clean};
}

/// The mean structural similarity of two pictures' brightness, in a Gaussian window of 1.5 pixels: 1 when they are
/// alike. It sees grain left in flat places, which the mean error forgives.
double structuralSimilarity(const QImage& first, const QImage& second)
{
    const auto brightness = [](const QImage& picture) {
        cv::Mat1f values;
        converted(matrixOf(picture), cv::COLOR_RGB2GRAY).convertTo(values, CV_32F);
        return values;
    };
    const cv::Mat1f a = brightness(first);
    const cv::Mat1f b = brightness(second);
    const auto mean = [](const cv::Mat1f& values) { return cv::Mat1f(blurred(values, 1.5)); };
    const cv::Mat1f meanA = mean(a);
    const cv::Mat1f meanB = mean(b);
    const cv::Mat1f varianceA = mean(a.mul(a)) - meanA.mul(meanA);
    const cv::Mat1f varianceB = mean(b.mul(b)) - meanB.mul(meanB);
    const cv::Mat1f covariance = mean(a.mul(b)) - meanA.mul(meanB);
    constexpr float kSteady1 = 6.5025f;  // (0.01 × 255)²
    constexpr float kSteady2 = 58.5225f; // (0.03 × 255)²
    const cv::Mat1f similarity = (2 * meanA.mul(meanB) + kSteady1).mul(2 * covariance + kSteady2) /
                                 (meanA.mul(meanA) + meanB.mul(meanB) + kSteady1).mul(varianceA + varianceB + kSteady2);
    return cv::mean(similarity)[0];
}

TEST(ImagingTest, ClarityBringsANoisyPhotoCloserToTheCleanOne)
{
    const auto [noisy, clean] = noisyAndCleanFace();
    const auto psnr = [&](const QImage& picture) { return cv::PSNR(matrixOf(picture), matrixOf(clean)); };
    const QImage clarified = clarify(noisy);

    // Noisy, 26.8 dB and 0.564; the clarity that denoised all three colours together over a wider search reached
    // 32.17 dB and 0.966, and a narrow search alone, which left a fine grain in the flat skin, 33.0 dB but 0.935.
    EXPECT_GT(psnr(clarified), 32.5);
    EXPECT_GT(structuralSimilarity(clarified, clean), 0.966);
}

/// Seconds of processor time of this thread.
double threadSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

/// Works for that many seconds of this thread's processor time.
void spend(double seconds)
{
    for (const double end = threadSeconds() + seconds; threadSeconds() < end;) {
    }
}

/// Keeps OpenCV's pool busy with work of no task until it is destroyed. OpenCV runs one call at a time in its pool, and
/// any other call meanwhile whole on its caller's thread: so a task's calls find the pool taken, as others' take turns.
struct BusyPool {
    static constexpr int kPieces = 64;
    std::atomic<bool> isDone = false;
    /// Pieces of the threads' calls that ran on the pool's own threads.
    std::atomic<int> piecesInThePool = 0;
    std::vector<std::thread> threads;

    explicit BusyPool(int count = 2)
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this] {
                const std::thread::id caller = std::this_thread::get_id();
                while (!isDone)
                    cv::parallel_for_(cv::Range(0, kPieces), [&](const cv::Range& pieces) {
                        const bool isOnThePoolsThread = std::this_thread::get_id() != caller;
                        // A call that found the pool taken tries again at once, so that the pool is never idle.
                        if (pieces.size() == kPieces && !isOnThePoolsThread)
                            return;
                        for (int piece = pieces.start; piece < pieces.end; ++piece)
                            spend(0.002);
                        if (isOnThePoolsThread)
                            piecesInThePool += pieces.size();
                    });
            });
        // Work that never reaches the pool would leave it idle and the tests that use this untried.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (piecesInThePool == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GT(piecesInThePool, 0) << "The pool ran none of the busy threads' work";
    }
    ~BusyPool()
    {
        isDone = true;
        for (std::thread& thread : threads)
            thread.join();
    }
};

TEST(ImagingTest, ATaskIsChargedForItsOwnWorkInThePoolAndNotForOthers)
{
    constexpr int kPieces = 16;
    constexpr double kPieceSeconds = 0.02;
    const auto work = [] {
        cv::parallel_for_(cv::Range(0, kPieces), [](const cv::Range& pieces) {
            for (int piece = pieces.start; piece < pieces.end; ++piece)
                spend(kPieceSeconds);
        });
    };
    {
        const TimeLimit limit(kUsualAllowance, {4000, 3000});
        work();
        EXPECT_NEAR(limit.used(), kPieces * kPieceSeconds, 0.1);
    }
    const BusyPool busy;
    const TimeLimit limit(kUsualAllowance, {4000, 3000});
    work();
    EXPECT_NEAR(limit.used(), kPieces * kPieceSeconds, 0.1) << "while the pool also works for others";
}

/// Runs a call's pieces one by one on the caller's thread, as OpenCV's pool may, and passes on what a piece throws.
struct CallersThreadPool : cv::parallel::ParallelForAPI {
    void parallel_for(int pieces, FN_parallel_for_body_cb_t body, void* data) override
    {
        for (int piece = 0; piece < pieces; ++piece)
            body(piece, piece + 1, data);
    }
    int getThreadNum() const override { return 0; }
    int getNumThreads() const override { return 1; }
    int setNumThreads(int) override { return 1; }
    const char* getName() const override { return "the caller's thread"; }
};

TEST(ImagingTest, APoolCallThatThrowsChargesEachPieceOnce)
{
    // Pieces of 0.02 s, the last of which works 0.2 s and then fails.
    constexpr int kPieces = 16;
    const auto body = [](int begin, int end, void*) {
        for (int piece = begin; piece < end; ++piece) {
            const bool isLast = piece == kPieces - 1;
            spend(isLast ? 0.2 : 0.02);
            if (isLast)
                throw std::bad_alloc();
        }
    };
    ChargingPool pool(std::make_shared<CallersThreadPool>());
    const TimeLimit limit(kUsualAllowance, {4000, 3000});

    EXPECT_THROW(pool.parallel_for(kPieces, body, nullptr), std::bad_alloc);
    EXPECT_NEAR(limit.used(), (kPieces - 1) * 0.02 + 0.2, 0.05);
}

TEST(ImagingTest, ClarityOfTheLargestPictureThatTheAppSendsEndsWithinItsTimeWhateverThePoolDoes)
{
    const QImage photo = ImageCodec::decodeFile(SAMPLES_FOLDER "/portrait.jpg")
                             .scaled(3072, 4096, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    {
        const BusyPool busy(4);
        EXPECT_NO_THROW(clarify(photo));
    }
    // OpenCV's pool may not be resized while others use it.
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    EXPECT_NO_THROW(clarify(photo)) << "with all the work on the task's own thread";
    cv::setNumThreads(threads);
}

TEST(ImagingTest, TheStepsThatAJpegMakesOfASmoothBackdropAreNoOutlines)
{
    const QByteArray upload = ImageCodec::encodeJpeg(subjectPhoto({600, 400}), 0.9);

    EXPECT_GT(maskOverlap(segment(ImageCodec::decode(upload), Subject::automatic).mask, subjectMask({600, 400})), 0.97);
}
