/*
 * Drives the photo editor on a simulated phone: it signs in, provides photos and masks, opens the
 * page, taps widgets by name, and compares saved files with the screen. SetUp leaves a mask and a
 * picked photo ready. A page has to be pushed before anything that reads the view, and a mask has
 * to be served before the photo it is meant for is picked.
 */
#include "EditorFixture.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/Toast.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"

#include <QImageReader>

EditorFixture::EditorFixture()
{
    // The constructor runs before SetUp, so the device's measures are in place before the account
    // is signed in.
    Settings::set("device/width", "390");
    Settings::set("device/height", "844");
    Settings::set("device/status_bar", "47");
}

void EditorFixture::SetUp()
{
    AccountFixture::SetUp();
    signIn();
    for (const char* guide : {"resultMakeBig", "manualMakeBig", "clipMakeBig"})
        UserDefaults::shared().set(guide, true);
    serveMask(kSubject);
    pick(quadrantPicture(kPhotoSize));
}

void EditorFixture::serveMask(const QRect& subject, QSize size, int type)
{
    QImage mask = solidPicture(size, Qt::black);
    // The white area reaches one pixel further right and down than the rectangle: a subject of 100
    // × 80 is filled as 101 × 81.
    QPainter(&mask).fillRect(subject.adjusted(0, 0, 1, 1), Qt::white);
    const QString address = service().fileUrl(service().storeFile(ImageCodec::encodePng(mask), "png"));
    script("^GET .*segmentation/",
           Script::reply(Reply::success(QJsonObject{{"state", 1}, {"type", type}, {"mask", address}})));
}

void EditorFixture::pick(const QImage& photo)
{
    auto model = std::make_shared<QFMediaModel>();
    // The running number gives each photo its own file name.
    model->asset = photos.add(QString("photo%1.png").arg(++m_photoCount), photo);
    QFEraserManager::shared().photoModel = model;
}

void EditorFixture::push(const QFEreaserPageEditOption& option)
{
    // The phone takes ownership; the pointer kept here is valid only as long as the page exists.
    m_editor = phone.push(std::make_unique<QFPhotoPreViewController>(option));
}

void EditorFixture::open(const QFEreaserPageEditOption& option)
{
    push(option);
    waitUntilShown("manualBtn");
}

void EditorFixture::pickInGrid(const QImage& photo)
{
    photos.add(QString("photo%1.png").arg(++m_photoCount), photo);
    runFor(2s);
    // Relies on the photo just added standing first in the grid.
    phone.click("photoGrid_0");
    waitUntilShown("manualBtn");
}

void EditorFixture::addLayer(const QColor& color, const QRect& subject)
{
    // Comes before the pick, as the new photo's cut-out would otherwise get the previous mask.
    serveMask(subject);
    tap("addNewEraserBtn");
    pickInGrid(solidPicture(kPhotoSize, color));
}

void EditorFixture::waitUntilShown(const QString& name)
{
    // A loading toast lingers a moment over what it waited for.
    const auto isFree = [] { return std::ranges::none_of(Toast::all(), &Toast::isLoading); };
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(runUntil([&] { return phone.find(name) && isFree(); })) << name.toStdString();
    settle();
}

void EditorFixture::expectToastLingersHalfASecondOver(const QString& name)
{
    ASSERT_TRUE(runUntil([&] { return phone.find(name); })) << name.toStdString();
    settle();
    EXPECT_THAT(Toast::all(), testing::SizeIs(1));
    // Tests both sides of the half second on the test clock, counted from when the widget was
    // found: still there after 499 ms, gone at 500.
    advance(499ms);
    EXPECT_THAT(Toast::all(), testing::SizeIs(1));
    advance(1ms);
    EXPECT_THAT(Toast::all(), testing::IsEmpty());
}

void EditorFixture::tap(const QString& name)
{
    phone.click(name);
    settle();
}

QImage EditorFixture::save()
{
    // Counted beforehand, so that a test can save more than once.
    const qsizetype count = photos.saved().size();
    tap("saveBtn");
    EXPECT_EQ(photos.saved().size(), count + 1);
    phone.click("alertAction1");
    runFor(1s);
    return photos.lastSaved();
}

QString EditorFixture::savedFormat() const
{
    // Goes by the file's content, and needs at least one saved photo.
    return QImageReader::imageFormat(photos.saved().last().filePath);
}

CompositionView& EditorFixture::view()
{
    return *m_editor->findChild<CompositionView*>();
}

QPoint EditorFixture::pointOf(QPointF pixel)
{
    const QRectF frame = view().frame();
    // One scale serves both axes, as the frame keeps the background's proportions: in a frame 390
    // wide, pixel 100 of 1000 lies 39 points in.
    return (frame.topLeft() + pixel * frame.width() / view().background().size.width()).toPoint();
}

void EditorFixture::expectSavedAsShown()
{
    constexpr int kStep = 9;
    constexpr int kReach = 3;
    // Saving also answers the alert, so the screenshot taken next shows the bare editor.
    const QImage file = save().scaled(view().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage screen = phone.screenshot().scaled(phone.window().size());
    int compared = 0;
    for (int y = kStep; y < file.height() - kStep; y += kStep) {
        for (int x = kStep; x < file.width() - kStep; x += kStep) {
            const QColor saved = file.pixelColor(x, y);
            // The patch stays inside the file because its reach of 3 is less than the step of 9. A
            // patch that is not nearly even lies on an edge, where scaling alone can change the
            // colour, so the point is skipped.
            const QImage around = file.copy(x - kReach, y - kReach, 2 * kReach + 1, 2 * kReach + 1);
            // By a handle or the add button, or by the size label, which lets touches through.
            const QWidget* top = phone.window().childAt(view().viewport()->mapTo(&phone.window(), QPoint(x, y)));
            const bool isCovered = top != view().viewport() || (x < 100 && y < 32);
            if (isCovered || largestDifference(around, solidPicture(around.size(), saved)) > 8)
                continue;
            const QColor shown = screen.pixelColor(view().pos() + QPoint(x, y));
            // A fully transparent pixel has no colour to compare; on screen there must be a light,
            // almost grey ground.
            if (saved.alpha() == 0)
                ASSERT_TRUE(shown.hsvSaturation() < 10 && shown.value() > 180) << x << ", " << y;
            else
                ASSERT_THAT(shown, IsColor(saved, 10)) << x << ", " << y;
            ++compared;
        }
    }
    // Guards against passing with nearly all points skipped. A view of 390 × 390 would offer 42 ×
    // 42 = 1764 of them.
    EXPECT_GT(compared, 500);
}
