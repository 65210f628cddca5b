/*
 * Runs the batch cut-out, mark removal and clarity tools from choosing a photo to the file written
 * in the album. Most tests go through pick(), which opens the asset picker for a tool and leaves
 * that tool's page on top; others push a page directly to give it chosen or missing assets.
 * Answers of the local service are changed with script(), which has to come before the step that
 * sends the request. Results are then judged by the page, the requests and usage events recorded,
 * and the pictures in the shared photos library, which holds the sources and the saved files.
 */
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/UserDefaults.h"
#include "QFCommonConst/Localization.h"
#include "QFShareLib/QFShareLib.h"
#include "mattecraft/App/Destinations.h"
#include "mattecraft/Sections/Main/Eraser/Batch/QFBatchEraserVC.h"
#include "mattecraft/Sections/RemoveMosaic/QFRemoveMosaicController.h"
#include "mattecraft/Sections/photoClear/QFPhotoClearGuideViewController.h"
#include "mattecraft/Sections/photoClear/QFPhotoClearViewController.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"
#include "mattecraft/Utils/Picker/QFAssetPickerViewController.h"
#include "support/Account/AccountFixture.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using Type = ShowPhotoToCutType;

class QuickToolsFixture : public AccountFixture {
protected:
    // Done in the constructor, so it is in place for a derived SetUp() that already calls pick().
    QuickToolsFixture() { installPhotoDestinations(); }

    // The half second lets the page react before the next step. Steps that must be observed or
    // followed at once use click() directly.
    void tap(const QString& name)
    {
        phone.click(name);
        runFor(500ms);
    }

    /// Picks the library's `count` newest photos, oldest first.
    void pick(const Type& type, int count = 1)
    {
        openAssetPicker(*phone.push(std::make_unique<Screen>()), type);
        runFor(500ms);
        // A single photo is chosen by the tap itself, without multipleChoice or pickerDone.
        if (count == 1)
            return tap("photoGrid_0");
        tap("multipleChoice");
        // photoGrid_0 is the newest, so a count of 4 taps 3, 2, 1, 0 and the oldest photo comes
        // first.
        for (int item = count - 1; item >= 0; --item)
            tap(QString("photoGrid_%1").arg(item));
        // A plain click, so that the caller can still see the tool at work before results arrive.
        phone.click("pickerDone");
    }

    // A control that isn't there counts as disabled, so a false result doesn't prove that it is
    // shown.
    bool isEnabled(const QString& name) { return phone.find(name) && phone.find(name)->isEnabled(); }

    /// Saves, closes the sheet by a tap beside it, and saves again.
    void saveTwice()
    {
        // The sheet must have closed before the second save, or the tap would not reach the page.
        // What the second save does is left for the caller to check.
        tapWhenEnabled("save");
        ASSERT_TRUE(phone.shows(QFLang("key_alert_gohome")));
        phone.clickAt({180, 120});
        runFor(1s);
        ASSERT_FALSE(phone.shows(QFLang("key_alert_gohome")));
        tap("save");
    }

    void tapWhenEnabled(const QString& name)
    {
        // ASSERT_TRUE returns from this helper alone: the tap is skipped, but the calling test
        // runs on.
        ASSERT_TRUE(runUntil([&] { return isEnabled(name); })) << name.toStdString();
        tap(name);
    }

    // Holds the photos to pick from as well as those the tools save; saved() gives the latter.
    TestPhotos photos;
};

class BatchTest : public QuickToolsFixture {
protected:
    /// Their widths, 100, 110, …, tell them apart.
    void addPhotos(int count)
    {
        // Number 0 is added first and is the oldest; four photos are 100, 110, 120 and 130 wide.
        for (int number = 0; number < count; ++number)
            photos.add(QString("%1.png").arg(number), subjectPhoto({100 + 10 * number, 90}));
    }

    void waitForOutcomes()
    {
        // Both conditions are needed: before the batch page is on top there is no batchBusy
        // either, and the wait would end at once.
        ASSERT_TRUE(runUntil([&] { return phone.top<QFBatchEraserVC>() && !phone.find("batchBusy"); }));
    }

    QList<int> savedWidths()
    {
        QList<int> widths;
        for (const PhotoAsset& asset : photos.saved())
            widths << asset.pixelSize().width();
        // Sorted because the tests fix which pictures are saved, not the order in which they are
        // written.
        std::ranges::sort(widths);
        return widths;
    }
};

// Follows one batch from a signed-out start through a failed photo, a login, a first save and a
// retry, so the later counts build on the earlier steps.
TEST_F(BatchTest, OneFailureLeavesThreeResultsAndARetryAndEachIsSavedOnce)
{
    addPhotos(4);
    // Replies once with a failed state, so one photo of four fails and its retry gets the usual
    // answer.
    script("GET .*segmentation/", Script::reply(Reply::success(QJsonObject{{"state", -1}})), 1);
    pick(Type::removeBackground, 4);
    EXPECT_FALSE(isEnabled("saveAll"));
    waitForOutcomes();
    phone.screenshot("batch-one-failed");
    EXPECT_THAT(phone.findAll("retry"), SizeIs(1));
    EXPECT_TRUE(phone.shows("3 of 4 cut out"));
    // One oss request serves all four uploads.
    EXPECT_THAT(requests("oss$"), SizeIs(1));

    // Nobody is signed in yet, so this press asks for a login and saves nothing until the result
    // comes.
    tap("saveAll");
    EXPECT_THAT(photos.saved(), IsEmpty());
    if (!phone.top<QFBatchEraserVC>())
        phone.top()->dismiss(Animated::no);
    // The login result lets the interrupted save go on without another press of saveAll.
    QFShareLib::loginResultCallback(true, newAccount());
    runFor(1s);
    EXPECT_THAT(photos.saved(), SizeIs(3));
    EXPECT_EQ(photos.lastSaved().pixelColor(2, 2).alpha(), 0);
    EXPECT_THAT(photos.lastSaved().pixelColor(55, 45), IsColor(kSubjectColor, 8));
    phone.screenshot("batch-saved");
    tap("alertAction1");
    // The three results are saved and the failed one has none, so there is nothing left to save.
    EXPECT_FALSE(isEnabled("saveAll"));
    // Counted only once the whole batch is cut out, which happens after the retry below.
    EXPECT_THAT(usageEvents("cutSucessAll_multiplePhotos"), IsEmpty());

    tap("retry");
    tapWhenEnabled("saveAll");
    // Although saveAll has now run twice, each width appears once: the second run wrote only the
    // retried photo.
    EXPECT_THAT(savedWidths(), ElementsAre(100, 110, 120, 130));
    // Four photos and one retry make five uploads.
    EXPECT_THAT(requests("^PUT"), SizeIs(5));
    EXPECT_THAT(usageEvents("cutSucessAll_multiplePhotos"), SizeIs(1));
    EXPECT_THAT(usageEvents("click_saveAll_saveSucess"), SizeIs(2));
    tap("alertAction0");
    // This action returns to the root screen, whereas alertAction1 above stayed on the batch page.
    EXPECT_THAT(phone.top()->navigationController()->screens(), SizeIs(1));
}

TEST_F(BatchTest, OnWhiteGivesJpegsAndAFailedSaveKeepsTheWork)
{
    // Signed in beforehand, so that saveAll saves at once instead of asking for a login.
    signIn();
    addPhotos(2);
    pick(Type::whiteBackground, 2);
    waitForOutcomes();
    // /dev/null is not a directory, so nothing can be created beneath it and the write fails.
    Settings::set("photos/folder", "/dev/null/photos");
    tap("saveAll");
    EXPECT_TRUE(phone.shows("The picture couldn’t be saved"));
    EXPECT_THAT(usageEvents("click_saveAll_saveSucess"), IsEmpty());

    // With a usable folder again, the same results are saved without another cut-out.
    Settings::set("photos/folder", photos.folder());
    tap("saveAll");
    EXPECT_THAT(savedWidths(), ElementsAre(100, 110));
    EXPECT_TRUE(photos.saved().last().fileName().endsWith(".jpg"));
    EXPECT_THAT(photos.lastSaved().pixelColor(2, 2), IsColor(Qt::white, 1));
}

TEST_F(BatchTest, NeitherASecondPressNorLeavingDisturbsASave)
{
    signIn();
    addPhotos(3);
    pick(Type::removeBackground, 3);
    waitForOutcomes();
    auto* saveAll = phone.find<Button>("saveAll");
    // Two clicks with no time between them, then the page is popped before the save has had time
    // to finish. Using tap() here would let the first save complete.
    saveAll->click();
    saveAll->click();
    phone.top()->navigationController()->pop(Animated::no);
    runFor(1s);

    // Each photo is written exactly once, despite the second click and the page's removal.
    EXPECT_THAT(savedWidths(), ElementsAre(100, 110, 120));
    EXPECT_TRUE(phone.shows("Saved to your album"));
    EXPECT_FALSE(phone.find("alert"));
}

TEST_F(BatchTest, UnsavedResultsAreKeptUntilTheUserAgreesToLeave)
{
    const QString question = "Leave now? Anything you haven’t saved will be lost.";
    signIn();
    addPhotos(2);
    pick(Type::removeBackground, 2);
    waitForOutcomes();
    // A swipe in from the left edge must not leave the page while results are unsaved.
    phone.drag({2, 680}, {340, 680});
    runFor(1s);
    ASSERT_TRUE(phone.top<QFBatchEraserVC>());
    tap("back");
    phone.screenshot("batch-leave");
    EXPECT_TRUE(phone.shows(question));
    // alertAction0 stays on the page with the results intact; alertAction1 leaves and loses them.
    tap("alertAction0");
    ASSERT_TRUE(phone.top<QFBatchEraserVC>());
    EXPECT_TRUE(isEnabled("saveAll"));
    tap("back");
    tap("alertAction1");
    EXPECT_TRUE(phone.top<QFAssetPickerViewController>());

    // The picker still holds its selection, so pickerDone starts the same batch again.
    phone.click("pickerDone");
    waitForOutcomes();
    tap("saveAll");
    tap("alertAction1");
    tap("back");
    // With both results saved, back leaves without the question.
    EXPECT_FALSE(phone.shows(question));
    EXPECT_TRUE(phone.top<QFAssetPickerViewController>());
}

// Breaks one stage of the work at a time and expects the page to stop being busy, with the number
// of retry buttons the failure deserves.
TEST_F(BatchTest, NoPhotoWaitsForEver)
{
    const struct {
        const char* pattern;
        Script script;
        int times;
        int failures;
    } cases[] = {{"GET .*segmentation/2$", Script::reply(Reply::success(QJsonObject{{"state", 0}})),
                  LocalService::Scripting::kAlways, 1},
                 {"oss$", Script::fail(), 1, 3},
                 {"^PUT", Script::fail(403), 1, 1},
                 {"POST .*segmentation$", Script::fail(), 1, 1}};
    addPhotos(3);
    for (const auto& each : cases) {
        script(each.pattern, each.script, each.times);
        // Pushes a new picker and batch page, so no round sees the tiles of the one before.
        pick(Type::removeBackground, 3);
        waitForOutcomes();
        EXPECT_THAT(phone.findAll("retry"), SizeIs(each.failures)) << each.pattern;
    }
}

TEST_F(BatchTest, AnUnreadablePhotoDoesNotFailTheOthers)
{
    const QList<Asset> assets{{photos.addFile("broken.jpg", "no picture")},
                              {photos.add("a.png", subjectPhoto({90, 90}))}};
    // The assets go straight to the page, which fixes their order: the unreadable file becomes
    // batch_0.
    phone.push(std::make_unique<QFBatchEraserVC>(std::make_shared<PickerManager>(), assets));
    waitForOutcomes();
    EXPECT_TRUE(phone.shows("1 of 2 cut out"));
    // The failure label sits two levels below its tile.
    EXPECT_EQ(phone.find("batchFailure")->parentWidget()->parentWidget(), phone.find("batch_0"));
}

TEST_F(BatchTest, ADamagedPhotoAndAnEmptyCutOutFailTheirTilesAndNothingEmptyIsSaved)
{
    signIn();
    // The first file declares 11000 × 11000, or 121 million pixels; the second is a GIF without
    // its last 100 bytes. They become batch_0 and batch_1.
    QList<Asset> assets{{photos.addFile("damaged.jpg", jpegDeclaring({11000, 11000}))},
                        {photos.addFile("cut.gif", pictureFile(subjectPhoto({100, 90}), "gif").chopped(100))}};
    for (const int width : {100, 110, 120})
        assets << Asset{photos.add(QString("%1.png").arg(width), subjectPhoto({width, 90}))};
    // A mask that is black throughout keeps nothing of the photo. It is served once, so one of the
    // three good photos ends up empty.
    const QByteArray emptyMask = ImageCodec::encodePng(solidPicture({8, 8}, Qt::black));
    script("^GET /files/", Script::reply(Reply::content(emptyMask, "image/png")), 1);
    phone.push(std::make_unique<QFBatchEraserVC>(std::make_shared<PickerManager>(), assets));
    waitForOutcomes();
    phone.screenshot("batch-damaged-and-empty");
    // Two damaged photos and one empty cut-out leave two of five.
    EXPECT_TRUE(phone.shows("2 of 5 cut out"));
    // Trying again can't open a damaged photo, but may cut out the other.
    for (const char* damaged : {"batch_0", "batch_1"}) {
        EXPECT_FALSE(phone.find(damaged)->findChild<QWidget*>("retry")->isVisible()) << damaged;
        EXPECT_EQ(phone.find(damaged)->findChild<QLabel*>("batchFailure")->text(), "This photo can’t be opened.");
    }
    // Damaged tiles have a retry button too, but hidden; findAll() counts just the one that shows.
    EXPECT_THAT(phone.findAll("retry"), SizeIs(1));
    EXPECT_TRUE(phone.shows("Cut-out failed"));

    tapWhenEnabled("saveAll");
    ASSERT_THAT(photos.saved(), SizeIs(2));
    for (const PhotoAsset& saved : photos.saved()) {
        const QImage cutout = ImageCodec::decodeFile(saved.filePath);
        // An opaque pixel in the middle column shows that each saved picture has a subject.
        EXPECT_EQ(cutout.pixelColor(cutout.width() / 2, 45).alpha(), 255) << saved.fileName().toStdString();
    }
}

// Starts each test signed in, with the marked photo open in the mark removal page and nothing
// painted yet.
class MarkRemovalTest : public QuickToolsFixture {
protected:
    void SetUp() override
    {
        QuickToolsFixture::SetUp();
        signIn();
        // markedPhoto() is virtual and called from SetUp(), not from a constructor, so a derived
        // fixture's picture is used.
        photos.add("marked.png", markedPhoto());
        pick(Type::mosaic);
    }

    virtual QImage markedPhoto() const
    {
        QImage marked = solidPicture({750, 500}, kWall);
        QPainter painter(&marked);
        // The bar covers x 200 to 349 and y 90 to 109; the small square is centred on (600, 400).
        // The tests sample both spots.
        painter.fillRect(QRect(200, 90, 150, 20), Qt::black);
        painter.fillRect(QRect(595, 395, 10, 10), Qt::black);
        return marked;
    }

    /// From the photo's pixels, which are shown at half their size.
    QPoint onScreen(QPoint pixel) { return phone.find("paintingSheet")->mapTo(&phone.window(), pixel / 2); }

    // Draws one stroke from x 190 to 370 along the bar's middle, past both of its ends, so that no
    // black edge is left unpainted.
    void paintOverBar()
    {
        phone.press(onScreen({190, 100}));
        advance(150ms);
        for (int x = 200; x <= 370; x += 10)
            phone.moveTo(onScreen({x, 100}));
        phone.release(onScreen({370, 100}));
    }

    // Leaves an unsaved result behind, with save enabled.
    void removeTheBar()
    {
        paintOverBar();
        tap("removeMarks");
        ASSERT_TRUE(runUntil([&] { return isEnabled("save"); }));
    }

    const QColor kWall{190, 170, 140};
};

// Two removals in a row: the first must spare a mark whose paint was undone, and the second must
// build on the first.
TEST_F(MarkRemovalTest, WhatIsPaintedOverIsGoneAndWhatWasUndoneStays)
{
    EXPECT_FALSE(isEnabled("removeMarks"));
    paintOverBar();
    phone.clickAt(onScreen({600, 400}));
    phone.screenshot("marks-painted");
    // Takes back the last stroke, the dot on the square, and leaves the one over the bar.
    tap("undo");
    // Paint alone is no result, so there is nothing to save before removeMarks has run.
    EXPECT_FALSE(isEnabled("save"));
    tap("removeMarks");
    tapWhenEnabled("save");
    EXPECT_TRUE(photos.saved().last().fileName().endsWith(".jpg"));
    EXPECT_EQ(photos.lastSaved().size(), QSize(750, 500));
    EXPECT_THAT(photos.lastSaved().pixelColor(275, 100), IsColor(kWall, 8));
    // The square is still black, with a wider tolerance for the loss a JPEG brings.
    EXPECT_THAT(photos.lastSaved().pixelColor(600, 400), IsColor(Qt::black, 20));
    for (const char* event : {"click_retouch_edit_ok", "retouch_retouch_edit_successed", "save_retouch_edit"})
        EXPECT_THAT(usageEvents(event), SizeIs(1)) << event;
    tap("alertAction1");

    // The square is painted again on the first result; the bar must stay gone in what is saved
    // next.
    phone.clickAt(onScreen({600, 400}));
    tap("removeMarks");
    tapWhenEnabled("save");
    EXPECT_THAT(photos.lastSaved().pixelColor(275, 100), IsColor(kWall, 8));
    EXPECT_THAT(photos.lastSaved().pixelColor(600, 400), IsColor(kWall, 8));
    tap("alertAction1");

    // One undo for each removal leads back to the opened photo, where there is nothing to undo or
    // save.
    tap("undo");
    tap("undo");
    EXPECT_FALSE(isEnabled("undo"));
    EXPECT_FALSE(isEnabled("save"));
}

TEST_F(MarkRemovalTest, AFailureKeepsThePaintAndLeavingMeanwhileIsHarmless)
{
    script("POST .*watermarks", Script::fail(), 1);
    paintOverBar();
    tap("removeMarks");
    EXPECT_TRUE(phone.shows("That didn’t work. Please try again."));
    EXPECT_FALSE(isEnabled("save"));

    // The paint survived the failure, so removeMarks is pressed again without a new stroke. The
    // slow answer leaves time to press back while it is pending.
    script("POST .*watermarks", Script::slow(5s), 1);
    tap("removeMarks");
    tap("back");
    // Ten seconds outlast the five of the delayed answer, so the work could finish if leaving had
    // not ended it.
    runFor(10s);
    // The job was queried, so the answer did arrive, yet no success is recorded for a page that
    // was left.
    EXPECT_THAT(requests("GET .*watermarks"), testing::Not(IsEmpty()));
    EXPECT_THAT(usageEvents("retouch_retouch_edit_successed"), IsEmpty());
}

TEST_F(MarkRemovalTest, AnUnsavedResultIsKeptUntilTheUserAgreesToLeave)
{
    const QString question = "Leave now? Anything you haven’t saved will be lost.";
    removeTheBar();
    tap("back");
    phone.screenshot("retouch-leave");
    EXPECT_TRUE(phone.shows(question));
    tap("alertAction0");
    EXPECT_TRUE(phone.top<QFRemoveMosaicController>());
    EXPECT_TRUE(isEnabled("save"));
    tap("back");
    tap("alertAction1");
    EXPECT_FALSE(phone.top<QFRemoveMosaicController>());

    // Undone down to the photo itself, there is nothing to lose.
    pick(Type::mosaic);
    removeTheBar();
    tap("undo");
    tap("back");
    EXPECT_FALSE(phone.top<QFRemoveMosaicController>());

    // The third way out: a saved result leaves without the question, as an undone one does.
    pick(Type::mosaic);
    removeTheBar();
    tap("save");
    tap("alertAction1");
    tap("back");
    EXPECT_FALSE(phone.shows(question));
    EXPECT_FALSE(phone.top<QFRemoveMosaicController>());
}

TEST_F(MarkRemovalTest, ASavedResultIsNotWrittenAgainUntilItChanges)
{
    removeTheBar();
    saveTwice();
    EXPECT_THAT(photos.saved(), SizeIs(1));
    EXPECT_TRUE(phone.shows(QFLang("key_alert_saved")));

    // A further removal makes a new result, so this save writes a second file.
    phone.clickAt(onScreen({600, 400}));
    tap("removeMarks");
    tapWhenEnabled("save");
    EXPECT_THAT(photos.saved(), SizeIs(2));
}

/// A cut-out: wall on a see-through backdrop, with a bar that sticks out over its edge.
class CutOutMarkRemovalTest : public MarkRemovalTest {
protected:
    QImage markedPhoto() const override
    {
        QImage cutOut(750, 500, QImage::Format_ARGB32);
        // A QImage made from a size and a format starts with undefined pixels, so it has to be
        // filled before painting.
        cutOut.fill(Qt::transparent);
        QPainter painter(&cutOut);
        painter.fillRect(QRect(0, 0, 300, 500), kWall);
        // The wall ends at x 300 and the bar at 350, so its last 50 pixels lie over the
        // transparent backdrop.
        painter.fillRect(QRect(200, 90, 150, 20), Qt::black);
        return cutOut;
    }
};

TEST_F(CutOutMarkRemovalTest, TheMarkTakesTheVisibleColoursAndTheBackdropStaysSeeThrough)
{
    paintOverBar();
    tap("removeMarks");
    tapWhenEnabled("save");
    // A PNG keeps the transparency, where the opaque photo of the base fixture is saved as a JPEG.
    EXPECT_TRUE(photos.saved().last().fileName().endsWith(".png"));
    const QImage saved = photos.lastSaved();
    // x 260 lies where the bar covered the wall and must turn to wall; x 340 lies beyond the
    // wall's edge and must turn nearly transparent, not wall-coloured.
    EXPECT_THAT(saved.pixelColor(260, 100), IsColor(kWall, 8));
    EXPECT_LT(saved.pixelColor(340, 100).alpha(), 16);
    EXPECT_EQ(saved.pixelColor(600, 300).alpha(), 0);
    EXPECT_THAT(saved.pixelColor(100, 300), IsColor(kWall));
}

using ClarityTest = QuickToolsFixture;

TEST_F(ClarityTest, TheGuideLeadsToAResultThatIsComparedAndSaved)
{
    signIn();
    // The photo is red and the scripted result blue, so one pixel tells which side of the
    // comparison is showing.
    photos.add("soft.png", solidPicture({300, 200}, Qt::red));
    phone.push(std::make_unique<QFPhotoClearGuideViewController>());
    runFor(1s);
    phone.screenshot("clarity-guide");
    EXPECT_TRUE(UserDefaults::shared().flag("firstPhotoClear"));

    // Fails the first attempt only; emptyAction then tries again and gets the blue picture through
    // the two scripts below.
    script("POST .*scale$", Script::fail(), 1);
    script("GET .*scale/",
           Script::reply(Reply::success(QJsonObject{{"state", 1}, {"image", service().url("/clear")}})));
    script("/clear$",
           Script::reply(Reply::content(ImageCodec::encodePng(solidPicture({600, 400}, Qt::blue)), "image/png")));
    tap("choosePhoto");
    tap("photoGrid_0");
    phone.screenshot("clarity-failed");
    EXPECT_FALSE(isEnabled("save"));
    tap("emptyAction");
    runFor(2s);

    const QPoint middle = phone.centerOf(phone.find("beforeAfter"));
    // Samples 50 points below the middle, at an offset to the left or right of it. The screenshot
    // is in device pixels, hence the factor.
    const auto shownAt = [&](int offset) {
        const QImage window = phone.screenshot();
        return window.pixelColor((middle + QPoint(offset, 50)) * window.devicePixelRatio());
    };
    EXPECT_THAT(shownAt(-50), IsColor(Qt::red));
    EXPECT_THAT(shownAt(50), IsColor(Qt::blue));
    // The divider moves 100 points to the right, so the spot at +50 now lies on its left and shows
    // the original.
    phone.drag(middle, middle + QPoint(100, 0));
    EXPECT_THAT(shownAt(50), IsColor(Qt::red));

    tap("save");
    // The whole result is saved, whatever the position of the divider.
    EXPECT_THAT(photos.lastSaved(), LooksLike(solidPicture({600, 400}, Qt::blue), 2));
    EXPECT_TRUE(photos.saved().last().fileName().endsWith(".jpg"));
    for (const char* event : {"click_display_drag_select_image", "clear_portrait_successed",
                              "touch_clear_display_drag2", "click_clear_successed_hdsave"})
        EXPECT_THAT(usageEvents(event), SizeIs(1)) << event;
}

TEST_F(ClarityTest, AnUnsavedResultIsKeptUntilTheUserAgreesToLeave)
{
    signIn();
    photos.add("soft.png", solidPicture({300, 200}, Qt::red));
    QImage seeThrough = solidPicture({300, 200}, Qt::blue);
    // One transparent pixel is enough for the result to be saved as a PNG instead of a JPEG.
    seeThrough.setPixelColor(0, 0, Qt::transparent);
    script("GET .*scale/",
           Script::reply(Reply::success(QJsonObject{{"state", 1}, {"image", service().url("/clear")}})));
    script("/clear$", Script::reply(Reply::content(ImageCodec::encodePng(seeThrough), "image/png")));
    pick(Type::clear);
    ASSERT_TRUE(runUntil([&] { return isEnabled("save"); }));
    runFor(1s);

    // A caption is whole or gone: near the right edge, where "After" no longer fits, only the picture shows.
    const QWidget* comparison = phone.find("beforeAfter");
    const QRect area = comparison->contentsRect();
    // The picture fills the width at 300:200 and is centred: an area 360 wide gives a height of
    // 240, so the top lies 120 above the centre.
    const int pictureTop = area.center().y() - area.width() * 200 / 300 / 2;
    const QPoint afterCaption = comparison->mapTo(&phone.window(), QPoint(area.right() - 14, pictureTop + 22));
    const auto shownAtCaption = [&] {
        const QImage window = phone.screenshot();
        return window.pixelColor(afterCaption * window.devicePixelRatio());
    };
    // Something other than the blue picture is drawn here, which is the caption while it fits.
    EXPECT_THAT(shownAtCaption(), testing::Not(IsColor(Qt::blue, 40)));
    const QPoint middle = phone.centerOf(comparison);
    // Leaves the divider 20 points left of the sampled spot, too close to the edge for the
    // caption.
    phone.drag(middle, QPoint(afterCaption.x() - 20, middle.y()));
    phone.screenshot("clarity-divider-right");
    EXPECT_THAT(shownAtCaption(), IsColor(Qt::blue));

    tap("back");
    phone.screenshot("clarity-leave");
    EXPECT_TRUE(phone.shows("Leave now? Anything you haven’t saved will be lost."));
    tap("alertAction0");
    EXPECT_TRUE(phone.top<QFPhotoClearViewController>());
    tap("back");
    tap("alertAction1");
    EXPECT_FALSE(phone.top<QFPhotoClearViewController>());

    // Starts over with the same photo and scripted answers, this time to save before leaving.
    pick(Type::clear);
    tapWhenEnabled("save");
    EXPECT_TRUE(photos.saved().last().fileName().endsWith(".png"));
    EXPECT_EQ(photos.lastSaved().pixelColor(0, 0).alpha(), 0);
    tap("alertAction1");
    tap("back");
    EXPECT_FALSE(phone.top<QFPhotoClearViewController>());
}

TEST_F(ClarityTest, ASavedResultIsNotWrittenAgain)
{
    signIn();
    photos.add("soft.png", solidPicture({300, 200}, Qt::red));
    pick(Type::clear);
    saveTwice();
    phone.screenshot("clarity-saved-again");
    EXPECT_THAT(photos.saved(), SizeIs(1));
    EXPECT_TRUE(phone.shows(QFLang("key_alert_saved")));
    tap("back");
    EXPECT_FALSE(phone.top<QFPhotoClearViewController>());
}

TEST_F(ClarityTest, ALargePhotoIsReducedForTheServiceAndNoPhotoSendsNothing)
{
    // The page gets no asset. This comes before signIn(), so that the empty request list isn't
    // disturbed by the sign-in.
    phone.push(std::make_unique<QFPhotoClearViewController>());
    runFor(1s);
    EXPECT_TRUE(phone.shows("This photo can’t be opened."));
    EXPECT_THAT(requests(), IsEmpty());

    signIn();
    photos.add("wide.png", solidPicture({4096, 64}, Qt::gray));
    pick(Type::clear);
    tapWhenEnabled("save");
    // The longer side is halved from 4096 to 2048 and the height follows, from 64 to 32.
    EXPECT_EQ(ImageCodec::sizeOf(lastRequest("^PUT").body), QSize(2048, 32));
    EXPECT_THAT(photos.lastSaved().pixelColor(100, 10), IsColor(Qt::gray, 4));
}

using RetouchTest = QuickToolsFixture;

TEST_F(RetouchTest, ADamagedPhotoCannotBeOpenedForMarksOrClarity)
{
    const auto model = std::make_shared<QFMediaModel>();
    model->asset = photos.addFile("damaged.jpg", jpegDeclaring({11000, 11000}));
    phone.showRoot(std::make_unique<QFRemoveMosaicController>(model));
    runFor(1s);
    phone.screenshot("marks-damaged");
    EXPECT_TRUE(phone.shows("This photo can’t be opened."));

    auto clarity = std::make_unique<QFPhotoClearViewController>();
    // Set before the page is shown, since without an asset it would give the same message for
    // another reason.
    clarity->asset = model->asset;
    phone.showRoot(std::move(clarity));
    runFor(1s);
    EXPECT_TRUE(phone.shows("This photo can’t be opened."));
    // Checked at the end, so it covers both pages: neither sent anything for the damaged photo.
    EXPECT_THAT(requests(), IsEmpty());
}

using SaveButtonTest = QuickToolsFixture;

TEST_F(SaveButtonTest, WhileDisabledItDimsAsTheOtherButtonsDo)
{
    signIn();
    photos.add("photo.png", solidPicture({300, 200}, Qt::red));
    // Reads the colour 5 points in from the left edge at half height, clear of a centred caption.
    const auto backdropOf = [&](const QString& name) {
        const QWidget* button = phone.find(name);
        const QImage window = phone.screenshot();
        return window.pixelColor(button->mapTo(&phone.window(), QPoint(5, button->height() / 2)) *
                                 window.devicePixelRatio());
    };

    pick(Type::mosaic);
    ASSERT_TRUE(phone.find("removeMarks"));
    phone.screenshot("retouch-save-disabled");
    ASSERT_FALSE(isEnabled("removeMarks"));
    ASSERT_FALSE(isEnabled("save"));
    // removeMarks, disabled because nothing is painted, gives the colour that both save buttons
    // are measured against.
    const QColor disabled = backdropOf("removeMarks");
    EXPECT_THAT(backdropOf("save"), IsColor(disabled, 3));

    // A failed request keeps the clarity page without a result, so its save button stays disabled
    // long enough to be sampled.
    script("POST .*scale$", Script::fail(), 1);
    pick(Type::clear);
    phone.screenshot("clarity-save-disabled");
    ASSERT_FALSE(isEnabled("save"));
    EXPECT_THAT(backdropOf("save"), IsColor(disabled, 3));
    tap("emptyAction");
    tapWhenEnabled("save");
    // Closes the alert first, so that it can't cover or dim the button being sampled.
    tap("alertAction1");
    EXPECT_THAT(backdropOf("save"), IsColor(Theme::current().accent, 3));
}

} // namespace
