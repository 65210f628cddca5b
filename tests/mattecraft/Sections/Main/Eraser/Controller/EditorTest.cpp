/*
 * Drives the photo editor through a simulated phone and a scripted service, and checks the screen,
 * the saved file, the requests sent and the usage events. A test sets the mask or a failure first,
 * opens the editor with `push` or `open`, acts on named widgets, and then compares. `push` returns
 * while the cut-out is still running, so tests of toasts, errors and waiting begin with it, while
 * `open` suits those that need a finished layer. Positions are given as pixels of the 1000 × 800
 * photo and turned into window points by `pointOf`, so the gestures do not depend on the layout.
 */
#include "EditorFixture.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/Reachability.h"
#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/Popup.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "QFShareLib/QFShareLib.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"

using testing::IsEmpty;
using testing::SizeIs;

class EditorTest : public EditorFixture {
protected:
    // The navigation stack holds a single screen once the editor has been popped.
    bool isHome() { return phone.top()->navigationController()->screens().size() == 1; }

    // Opens the editor on a white 800 × 800 square instead of a transparent canvas of the photo's
    // own size.
    const QFEreaserPageEditOption white{
        .defaultContainerWidth = 800, .defaultContainerHeight = 800, .defaultContainerColor = QColor(Qt::white)};
};

TEST_F(EditorTest, APhotoIsCutOutAndSavedAsATransparentPng)
{
    // The delay holds for one request and keeps the cutting state on the screen long enough to be
    // looked at.
    script(kCreateTask, Script::slow(1s), 1);
    push();
    // The toast is read only after the request has gone out, so that the checks below see the
    // cut-out in progress and not the steps before it.
    ASSERT_TRUE(runUntil([&] { return !requests(kCreateTask).isEmpty(); }));
    EXPECT_TRUE(Toast::all().at(0)->text().startsWith(QFLang("key_eraser_ing")));
    EXPECT_FALSE(phone.find("back"));
    phone.screenshot("editor-cutting");
    waitUntilShown("manualBtn");

    // The photo is fitted to the width of the screen: 390 / 1000 = 0.39, and 800 × 0.39 = 312.
    EXPECT_EQ(view().frame(), QRectF(0, 249.5, 390, 312));
    // The subject (100, 200, 500, 400) times 0.39 is (39, 78, 195, 156). The layer's frame is 16
    // wider on each side, which gives 39 - 16 = 23, 78 - 16 = 62, 195 + 32 = 227 and 156 + 32 =
    // 188.
    EXPECT_EQ(layer().frame(), QRectF(23, 62, 227, 188));
    EXPECT_TRUE(phone.shows("1000x800px"));
    EXPECT_THAT(Toast::all(), IsEmpty());
    phone.screenshot("editor-result");

    tap("saveBtn");
    EXPECT_TRUE(phone.shows(QFLang("key_alert_saved")));
    EXPECT_EQ(savedFormat(), "png");
    // The file keeps the full size of the photo: the subject stays where it was, and everything
    // around it is transparent.
    QImage expected = solidPicture(kPhotoSize, Qt::transparent);
    QPainter(&expected).drawImage(kSubject, quadrantPicture(kPhotoSize), kSubject);
    EXPECT_THAT(photos.lastSaved(), LooksLike(expected));
    // Exactly one of each, so an event that is sent twice on the way from cutting to saving fails
    // here as well.
    for (const char* event : {"startRemove", "removeSuccess", "successed_one_click_cutout", "saveSucess",
                              "click_saveTransparentPicture_button", "save_backgroundtype_portrait"})
        EXPECT_THAT(usageEvents(event), SizeIs(1)) << event;
    EXPECT_EQ(usageEvents("click_successed1_save_hd").at(0),
              QJsonObject({{"_background_", "透明"}, {"_size_", "自定义"}}));

    phone.clickText(QFLang("key_alert_gohome"));
    runFor(1s);
    EXPECT_TRUE(isHome());
    // Leaving must also drop the shared photo, which would otherwise outlive the editor that used
    // it.
    EXPECT_FALSE(QFEraserManager::shared().photoModel);
}

TEST_F(EditorTest, TheResultShowsHalfASecondUnderTheToastThatWaitedForIt)
{
    // `push` and not `open`, because the helper has to be there at the moment when the button
    // first shows.
    push();
    // A fatal failure inside a helper ends only the helper. The macro ends the test too, so that
    // the re-cut does not start from a broken state.
    ASSERT_NO_FATAL_FAILURE(expectToastLingersHalfASecondOver("manualBtn"));

    // A re-cut's toast goes with its answer.
    serveMask(kSubject, kPhotoSize, 2);
    tap("cutoutType");
    phone.clickText(QFLang("items"));
    // The layer takes its type from the service's answer, so this is the moment when the re-cut
    // has arrived.
    ASSERT_TRUE(runUntil([&] { return layer().source.cutout_type == 2; }));
    settle();
    EXPECT_THAT(Toast::all(), IsEmpty());
}

TEST_F(EditorTest, PhotosAreTurnedUprightAndFitted)
{
    // Orientation 6 means a quarter turn, so the stored 2400 × 600 is seen as 600 × 2400. Fitted
    // to a longer side of 2000, that is 600 × 2000 / 2400 = 500 wide. The mask below is given in
    // this upright, reduced size.
    QFEraserManager::shared().photoModel->asset =
        photos.addFile("turned.jpg", jpegWithOrientation(quadrantPicture({2400, 600}), 6));
    serveMask({100, 100, 300, 1500}, {500, 2000});
    open();
    EXPECT_TRUE(phone.shows("500x2000px"));
    EXPECT_EQ(layer().source.originalImage.size(), QSize(500, 2000));
}

TEST_F(EditorTest, TheWhiteOpeningSavesASquareJpegAndShowsItsTipOnce)
{
    serveMask({100, 200, 600, 300});
    open(white);
    runFor(1s);

    EXPECT_EQ(view().frame(), QRectF(14, 227.5, 362, 362));
    // The subject of 600 × 300 fills the width of 362 and is therefore 181 high. Centred, it
    // starts at (362 - 181) / 2 = 90.5.
    EXPECT_EQ(layer().mapRectToScene(layer().pictureRect()), QRectF(0, 90.5, 362, 181));
    EXPECT_TRUE(phone.shows("800*800px"));
    EXPECT_TRUE(phone.shows(QFLang("white_pic_tip")));
    phone.screenshot("editor-white");

    const QImage saved = save();
    EXPECT_EQ(savedFormat(), "jpeg");
    EXPECT_EQ(saved.size(), QSize(800, 800));
    EXPECT_THAT(saved.pixelColor(0, 0), IsColor(Qt::white));
    // In the file the subject is enlarged by 800 / 600 and starts at y = 200. The pixel (10, 210)
    // thus comes from about (107, 207) in the photo, which is in the red quarter. The tolerance of
    // 3 allows for the losses of JPEG.
    EXPECT_THAT(saved.pixelColor(10, 210), IsColor(Qt::red, 3));
    EXPECT_EQ(usageEvents("click_successed2_save_hd").at(0), QJsonObject({{"_background_", "白"}, {"_size_", "800"}}));

    // The second opening needs a photo picked anew, since leaving the editor lets go of the first.
    phone.top<QFPhotoPreViewController>()->popBackMethod();
    pick(quadrantPicture(kPhotoSize));
    open(white);
    runFor(1s);
    EXPECT_FALSE(phone.shows(QFLang("white_pic_tip")));
}

TEST_F(EditorTest, AnotherTypeIsCutWithoutAnUploadIntoTheSameFrame)
{
    open();
    const QString resourceId = lastRequest(kCreateTask).value("source_resource_id");
    // The layer has to be selected before its mirror button can be tapped. The mirroring is done
    // first to show that it survives the re-cut.
    phone.clickAt(pointOf({300, 300}));
    tap("reverseImageBtn");
    // The new subject lies 300 pixels further right but has the same size, so a layer that
    // followed the mask would visibly jump.
    serveMask({400, 200, 500, 400}, kPhotoSize, 2);

    tap("cutoutType");
    runFor(1s);
    phone.screenshot("editor-menu");
    EXPECT_THAT(phone.texts().filter("#"), IsEmpty());
    phone.clickText(QFLang("items"));
    runFor(5s);

    EXPECT_THAT(requests(kCreateTask), SizeIs(2));
    EXPECT_EQ(lastRequest(kCreateTask).json()["type"], 2);
    // The second task names the photo by the id of the first upload, which is why a single PUT is
    // enough for both.
    EXPECT_EQ(lastRequest(kCreateTask).value("source_resource_id"), resourceId);
    EXPECT_THAT(requests("^PUT"), SizeIs(1));
    EXPECT_EQ(layer().frame(), QRectF(23, 62, 227, 188));
    EXPECT_THAT(usageEvents("successed_recutout"), SizeIs(1));
    EXPECT_FALSE(phone.find("whiteningBtn"));
    expectSavedAsShown();
    // The layer still covers x from 100 to 600. Pixel 450 is 350 from its left, mirrored 150, and
    // 400 + 150 = 550 in the photo is green. Pixel 550 likewise leads to 400 + 50 = 450, which is
    // red.
    EXPECT_THAT(photos.lastSaved().pixelColor(450, 300), IsColor(Qt::green)) << "still mirrored";
    EXPECT_THAT(photos.lastSaved().pixelColor(550, 300), IsColor(Qt::red));

    // Choosing the type that the layer already has sends no request, so the count stays at two.
    tap("cutoutType");
    phone.clickText(QFLang("items"));
    runFor(2s);
    EXPECT_THAT(requests(kCreateTask), SizeIs(2));
}

TEST_F(EditorTest, TheTypeMenuHangsBelowItsTitleInASoftGreyShadow)
{
    open();
    QWidget* title = phone.find("cutoutType");
    EXPECT_EQ(title->size(), QSize(200, 40));
    tap("cutoutType");
    auto* menu = phone.find<PopupMenu>("popupMenu");
    ASSERT_TRUE(menu);
    // Longer than any of our titles, to find how wide the menu may grow.
    menu->addItem("longest", QString(80, 'W'), {}, {});
    // Closes the menu and opens it again, so that it is laid out with the long item in it.
    tap("cutoutType");
    tap("cutoutType");

    const QImage shown = phone.screenshot("editor-menu-wide");
    const QRect card = phone.frameOf(menu->card());
    EXPECT_EQ(card.width(), 350);
    // `bottom()` is the last row inside a QRect, so 1 is added to reach the edge, and 12 is the
    // gap.
    EXPECT_EQ(card.top(), phone.frameOf(title).bottom() + 1 + 12);
    // The screenshot is in device pixels while the frames are in logical ones, hence the factor.
    const auto colorAt = [&](QPoint point) { return shown.pixelColor(point * shown.devicePixelRatio()); };
    // One sample lies 2 outside the card, in the shadow. The other is 12 further left, where the
    // page is nearly its plain colour, and the difference is the darkening.
    const QPoint beside(card.left() - 2, card.top() + 20);
    const QColor shade = colorAt(beside);
    EXPECT_EQ(shade.red(), shade.blue());
    // Grey 0.68 at 0.3 darkens the white page by about 9 there; black at 0.2 would by twice that.
    const int darkening = colorAt(beside - QPoint(12, 0)).lightness() - shade.lightness();
    EXPECT_GE(darkening, 5);
    EXPECT_LE(darkening, 13);
}

TEST_F(EditorTest, OnlyTheTitleRowOpensTheTypeMenu)
{
    open();
    const QRect title = phone.frameOf(phone.find("cutoutType"));
    const QRect row = phone.frameOf(phone.find("cutoutTypeStack"));
    // The title is wider than the row inside it. This makes sure that the point tapped next, 5
    // from the title's left, is in the title but outside the row.
    ASSERT_LT(title.left() + 10, row.left());
    const auto isMenuShown = [this] {
        const auto* menu = phone.find<PopupMenu>("popupMenu");
        return menu && menu->isVisible();
    };
    phone.clickAt({title.left() + 5, title.center().y()});
    runFor(300ms);
    EXPECT_FALSE(isMenuShown()) << "a tap beside the row";

    phone.clickAt(row.center());
    runFor(300ms);
    EXPECT_TRUE(isMenuShown());
    // The chosen type shows its own picture, in the accent colour.
    auto* people = phone.find<Button>("cutoutType_1");
    EXPECT_TRUE(people->isSelected());
    EXPECT_EQ(people->currentLook().image, imageNamed("title_item_people_selected"));
}

TEST_F(EditorTest, AFailedCutOutCanBeRetriedAndAFailedReCutKeepsTheLayer)
{
    // One failure only: the retry then gets the ordinary answer and must lead to the result
    // without picking the photo again.
    script(kCreateTask, Script::fail(), 1);
    push();
    waitUntilShown("errorRetry");
    EXPECT_THAT(Toast::all(), IsEmpty());
    phone.click("errorRetry");
    waitUntilShown("manualBtn");
    const QImage cutout = layer().image();

    script(kCreateTask, Script::fail(), 1);
    tap("cutoutType");
    tap("cutoutType_3");
    // The two waits bracket the life of the toast: it is still there after 1.4 seconds and gone
    // after 1.6.
    runFor(1400ms);
    EXPECT_TRUE(phone.shows(QFLang("cutout_failed_tip")));
    runFor(200ms);
    EXPECT_THAT(Toast::all(), IsEmpty());
    EXPECT_THAT(layer().image(), LooksLike(cutout));
}

TEST_F(EditorTest, APhotoTooLargeForTheServiceIsSaidToBeSo)
{
    const Script tooLarge = Script::reply(Reply::success(QJsonObject{{"state", -1}, {"reason", "too_large"}}));
    // Creating the task succeeds here. The refusal comes with the GET that asks for its state, so
    // this takes another path than a failed POST does.
    script("GET .*segmentation/", tooLarge, 1);
    push();
    waitUntilShown("errorRetry");
    phone.screenshot("cutout-too-large");
    EXPECT_TRUE(phone.shows(QFLang("key_cutoutFailed_tooLarge")));
    EXPECT_FALSE(phone.shows(QFLang("key_cutoutFailed_detail")));
    phone.click("errorRetry");
    waitUntilShown("manualBtn");

    // The same refusal once more, now with a layer in place: it has to come as a message over the
    // editor and not as the error page.
    script("GET .*segmentation/", tooLarge, 1);
    tap("cutoutType");
    tap("cutoutType_3");
    runFor(1400ms);
    EXPECT_TRUE(phone.shows(QFLang("key_cutoutFailed_tooLarge")));
}

TEST_F(EditorTest, AReCutThatFindsNothingOfItsTypeSaysSoAndKeepsTheLayer)
{
    const Script nothingFound = Script::reply(Reply::success(QJsonObject{{"state", -1}, {"reason", "no_subject"}}));
    // Each case starts from a layer of `layerType` and asks for the type at the end of `item`.
    // Together they cover the messages for a missing stamp, subject and person.
    const struct {
        int layerType;
        const char* item;
        const char* text;
    } cases[] = {{1, "cutoutType_3", "key_cutoutFailed_noStamp"},
                 {1, "cutoutType_2", "key_cutoutFailed_noSubject"},
                 {2, "cutoutType_1", "key_cutoutFailed_noPerson"}};
    for (const auto& [layerType, item, text] : cases) {
        SCOPED_TRACE(item);
        // The type in the service's answer becomes the type of the layer, so this decides what
        // `open` ends up with.
        serveMask(kSubject, kPhotoSize, layerType);
        open();
        const QImage cutout = layer().image();
        script("GET .*segmentation/", nothingFound, 1);
        tap("cutoutType");
        tap(item);
        runFor(1400ms);
        phone.screenshot(QString("recut-nothing-found-%1").arg(item));
        EXPECT_TRUE(phone.shows(QFLang(text)));
        EXPECT_FALSE(phone.shows(QFLang("cutout_failed_tip")));
        runFor(200ms);
        EXPECT_THAT(layer().image(), LooksLike(cutout));
        EXPECT_EQ(phone.find("whiteningBtn") != nullptr, layerType == 1) << "Beauty is for people alone";
        tap("cutoutType");
        EXPECT_TRUE(phone.find<Button>(QString("cutoutType_%1").arg(layerType))->isSelected())
            << "the type stays that of the layer";
        phone.key(Qt::Key_Escape);
        settle();
        // Proves that the other type was really asked for: the last digit of the item's name, such
        // as 3 in "cutoutType_3", is the number in the request.
        EXPECT_EQ(lastRequest(kCreateTask).json()["type"], QString(item).back().digitValue());
        // The next round opens a new editor, and for that it needs an empty stack and a newly
        // picked photo.
        phone.top<QFPhotoPreViewController>()->popBackMethod();
        settle();
        pick(quadrantPicture(kPhotoSize));
    }
}

TEST_F(EditorTest, NoUnusableResultTrapsTheUser)
{
    // The fixture paints one pixel more to the right and down, so a size of -1 becomes 0 and the
    // mask has nothing white in it.
    serveMask({0, 0, -1, -1});
    push();
    waitUntilShown("errorRetry");
    EXPECT_THAT(usageEvents("click_remove_failed"), SizeIs(1));

    // The service succeeds here, but with a type that the menu does not have. The editor has to
    // treat this as a failure too.
    serveMask(kSubject, kPhotoSize, 77);
    phone.click("errorRetry");
    waitUntilShown("errorRetry");

    // With the file gone, the retry fails on the phone itself, and the error page must still come
    // back with its way out.
    QFile::remove(QFEraserManager::shared().photoModel->asset->filePath);
    phone.click("errorRetry");
    waitUntilShown("errorRetry");

    EXPECT_THAT(Toast::all(), IsEmpty());
    tap("errorBack");
    EXPECT_TRUE(isHome());
}

TEST_F(EditorTest, APhotoThatCannotBeReadSaysSoAndClosesTheEditor)
{
    // The first file is no image at all. The second declares 121 million pixels in its header,
    // which must be refused as well.
    for (const QByteArray& file : {QByteArray("no picture"), jpegDeclaring({11000, 11000})}) {
        QFEraserManager::shared().photoModel = std::make_shared<QFMediaModel>();
        QFEraserManager::shared().photoModel->asset = photos.addFile(QString("%1.jpg").arg(file.size()), file);
        push();
        runFor(1s);
        EXPECT_TRUE(phone.shows("This photo can’t be opened.")) << file.size();
        runFor(1s);
        EXPECT_TRUE(isHome());
        // Otherwise the toast of the first file could still be showing and satisfy the check for
        // the second.
        Toast::hideAll();
    }
    EXPECT_THAT(requests("^PUT"), IsEmpty());
}

TEST_F(EditorTest, APhotoThatCannotBeDownloadedSaysWhyAndThenClosesTheEditor)
{
    Reachability::shared().simulate(Reachability::Status::notReachable);
    QFEraserManager::shared().photoModel->asset = photos.addCloudOnly("cloud.png", solidPicture({8, 8}, Qt::red));
    push();
    runFor(500ms);
    // Two messages follow each other: the reason is there at 0.5 seconds and has given way to the
    // general one at 2, and by 3.5 the editor has closed.
    const QString why = PhotoRequestFailure{PhotoRequestFailure::Reason::downloadFailed}.message();
    ASSERT_TRUE(phone.shows(why));
    phone.screenshot("editor-cloud-failure");
    runFor(1500ms);
    EXPECT_FALSE(phone.shows(why));
    EXPECT_TRUE(phone.shows("icloud image downloading error"));
    runFor(1500ms);
    EXPECT_TRUE(isHome());
}

TEST_F(EditorTest, UpToFiveLayersAreSavedAsTheyAreStacked)
{
    open();
    addLayer(Qt::magenta, {300, 300, 400, 200});
    addLayer(Qt::cyan, {450, 250, 200, 400});
    // At y = 620 only the cyan layer, which reaches down to 650, is hit: magenta ends at 500 and
    // the first cut-out at 600. The copy is therefore one of cyan.
    phone.clickAt(pointOf({550, 620}));
    tap("copyImageBtn");
    addLayer(Qt::black, {50, 350, 800, 40});
    ASSERT_THAT(view().photoContainer(), SizeIs(5));

    expectSavedAsShown();
    // Both points lie in the cyan layer, and the second also in the black bar from y = 350 to 390,
    // which was added last and must cover it.
    EXPECT_THAT(photos.lastSaved().pixelColor(470, 450), IsColor(Qt::cyan));
    EXPECT_THAT(photos.lastSaved().pixelColor(470, 370), IsColor(Qt::black));
    // Three cut-outs were added, but the save reports the use of the feature once.
    EXPECT_THAT(usageEvents("use_successPage_addCutout"), SizeIs(1));

    tap("addNewEraserBtn");
    EXPECT_TRUE(phone.shows(QFLang("key_editPhoto_maxFiveLayers")));
    EXPECT_TRUE(phone.top<QFPhotoPreViewController>());
    // Lets the toast about the limit go before the next taps.
    runFor(3s);
    // Here magenta lies over the first cut-out. Copying must do nothing at five layers. Closing
    // then removes magenta, and the blue quarter beneath it appears in the next save.
    phone.clickAt(pointOf({350, 450}));
    phone.screenshot("editor-layers");
    tap("copyImageBtn");
    EXPECT_THAT(view().photoContainer(), SizeIs(5));
    tap("closeBtn");
    EXPECT_THAT(save().pixelColor(350, 450), IsColor(Qt::blue));
}

TEST_F(EditorTest, BackFromAFailedAddedLayerShowsTheEarlierOnes)
{
    open();
    // Without a count the failure holds for every further request. The error page is then left by
    // its back button, which must return to the earlier layer and not to Home.
    script(kCreateTask, Script::fail());
    tap("addNewEraserBtn");
    phone.click("photoGrid_0");
    waitUntilShown("errorBack");
    tap("errorBack");

    EXPECT_TRUE(phone.find("containerView"));
    EXPECT_FALSE(phone.find("preImageView"));
    expectSavedAsShown();
}

TEST_F(EditorTest, LayersAreMovedScaledAndTurnedAndSavedSo)
{
    open();
    phone.press(pointOf({350, 400}));
    // The finger takes the layer by its centre (350, 400) to (505, 395), about 2 points short of
    // the middle on the screen. The position is that of the layer's centre, so snapped it is half
    // of 390 × 312.
    phone.moveTo(pointOf({505, 395}));
    EXPECT_EQ(layer().pos(), QPointF(195, 156)) << "snaps to the centre";
    EXPECT_THAT(usageEvents("touch_successed2_center_line"), SizeIs(1));
    EXPECT_FALSE(phone.find("closeBtn")) << "the first cut-out stays";
    phone.screenshot("editor-drag");
    phone.release(pointOf({505, 395}));

    const QPoint handle = phone.centerOf(phone.find("scaleImageBtn"));
    // Half the picture is 97.5 × 78, and the drag takes 39 × 31 off it towards the centre. That is
    // about 0.4 of the way, which leaves a scale of 0.6.
    phone.drag(handle, handle - QPoint(39, 31));
    EXPECT_NEAR(layer().scale(), 0.6, 0.01);
    // The wheel acts on the selected layer although the pointer is beside it. Two steps enlarge by
    // 1.1 each, hence 1.21. With Shift, six steps turn it by 5 degrees each.
    phone.wheel(pointOf({900, 100}), 2);
    runFor(1s);
    phone.wheel(pointOf({900, 100}), 6, Qt::ShiftModifier);
    runFor(1s);
    EXPECT_NEAR(layer().scale(), 0.6 * 1.21, 0.01);
    EXPECT_EQ(layer().rotation(), 30);
    for (const char* event :
         {"touch_cutout_singefinger_zoom", "touch_cutout_twofinger_zoom", "touch_cutout_twofinger_rotate"})
        EXPECT_THAT(usageEvents(event), SizeIs(1)) << event;
    phone.screenshot("editor-turned");

    tap("copyImageBtn");
    // A tap on an empty place ends the selection, so that the handles are not on the screen when
    // it is compared with the file.
    phone.clickAt(pointOf({900, 100}));
    EXPECT_FALSE(phone.find("scaleImageBtn"));
    expectSavedAsShown();
    EXPECT_THAT(usageEvents("use_successPage_addCutout"), IsEmpty()) << "a copy is no further cut-out";
}

TEST_F(EditorTest, TheSizeLabelAndTheAddButtonGiveWayToAHandle)
{
    open();
    addLayer(Qt::magenta, {20, 20, 400, 200});

    // Only the magenta layer reaches up to y = 150. Its handles come so near the size label that
    // the label has to hide.
    phone.clickAt(pointOf({300, 150}));
    EXPECT_FALSE(phone.find("indicatorLabel"));
    tap("closeBtn");
    EXPECT_TRUE(phone.find("indicatorLabel"));

    // This layer ends exactly in the lower right corner of the composition, where its scale handle
    // meets the add button.
    addLayer(Qt::cyan, {600, 500, 400, 300});
    phone.clickAt(pointOf({800, 650}));
    phone.screenshot("editor-corner-handle");
    const QWidget* handle = phone.find("scaleImageBtn");
    ASSERT_TRUE(handle);
    // It is not enough that the handle is visible: it must also be the widget that gets the touch
    // there.
    EXPECT_EQ(phone.window().childAt(phone.centerOf(handle)), handle);
    EXPECT_FALSE(phone.find("addNewEraserBtn"));
    phone.clickAt(pointOf({800, 100}));
    EXPECT_TRUE(phone.find("addNewEraserBtn"));
}

TEST_F(EditorTest, BeautyIsOfferedWhileAPortraitIsOnTopAndNoPanelOffersTheTypeMenu)
{
    open();
    tap("whiteningBtn");
    phone.screenshot("editor-beauty-panel");
    EXPECT_FALSE(phone.find("cutoutType"));
    tap("whiteningCancel");
    EXPECT_TRUE(phone.find("cutoutType"));

    serveMask({600, 100, 300, 300}, kPhotoSize, 2);
    // Not `addLayer`, which has no parameter for the type: this layer has to be an object and no
    // portrait.
    tap("addNewEraserBtn");
    pickInGrid(solidPicture(kPhotoSize, Qt::magenta));
    runFor(1s);
    EXPECT_FALSE(phone.find("whiteningBtn")) << "whitening would work on the object";
    // Selects the portrait below. The button goes by the layer on top and not by the selection, so
    // it stays away.
    phone.clickAt(pointOf({300, 300}));
    runFor(1s);
    EXPECT_FALSE(phone.find("whiteningBtn")) << "whatever is selected";
    phone.clickAt(pointOf({750, 250}));
    tap("closeBtn");
    runFor(1s);
    EXPECT_TRUE(phone.find("whiteningBtn")) << "the portrait is on top again";
}

TEST_F(EditorTest, ADoubleTapReplacesALayersPhoto)
{
    open();
    serveMask(kSubject, kPhotoSize, 2);
    phone.doubleClickAt(pointOf({300, 300}));
    pickInGrid(solidPicture(kPhotoSize, Qt::cyan));
    runFor(1s);

    EXPECT_THAT(usageEvents("removeSuccess"), SizeIs(2));
    EXPECT_FALSE(phone.find("whiteningBtn")) << "it is no portrait any more";
    EXPECT_THAT(view().photoContainer(), SizeIs(1));
    EXPECT_THAT(save().pixelColor(300, 300), IsColor(Qt::cyan));
}

TEST_F(EditorTest, WhereAccessIsRefusedThePickersOfALayerOfferTheSettings)
{
    open();
    const struct {
        const char* picker;
        std::function<void()> open;
    } cases[] = {{"another photo",
                  [&] {
                      phone.doubleClickAt(pointOf({300, 300}));
                  }},
                 {"a new layer", [&] { phone.click("addNewEraserBtn"); }}};
    for (const auto& [picker, openPicker] : cases) {
        SCOPED_TRACE(picker);
        // Set back in each round, since the refusal in the round before has already decided the
        // access.
        photos.setAccess(PhotoAccess::notDetermined);
        openPicker();
        ASSERT_TRUE(runUntil([&] { return phone.top<Alert>(); }));
        phone.click("alertAction2");
        settle();
        EXPECT_TRUE(phone.top<QFPhotoPreViewController>()) << "as from Home, a refusal at the prompt is left so";

        // The prompt appears once. With the refusal on record, the same tap now leads to the alert
        // that offers the settings.
        openPicker();
        settle();
        ASSERT_TRUE(phone.top<Alert>());
        EXPECT_TRUE(phone.shows(QFLang("key_no_album_access")));
        EXPECT_TRUE(phone.shows(QFLang("key_go_to_setting")));
        phone.click("alertAction0");
        settle();
        EXPECT_TRUE(phone.top<QFPhotoPreViewController>());
    }
}

TEST_F(EditorTest, LoggedOutASaveFollowsTheLoginByItself)
{
    UserCenter::shared().clearUserInfo();
    open();
    tap("saveBtn");
    EXPECT_THAT(photos.saved(), IsEmpty());

    // Plays the end of a successful login. Nobody taps save again, yet the picture must be stored,
    // and once only.
    notify(QFShareLib::loginResultCallback, true, newAccount({"Bo", "bo@example.com"}));
    settle();

    EXPECT_THAT(photos.saved(), SizeIs(1));
    EXPECT_THAT(usageEvents("click_successed1_save_hd"), SizeIs(1));
}

TEST_F(EditorTest, LeavingAsksFirst)
{
    UserCenter::shared().clearUserInfo();
    open();
    // A swipe from the left edge across nearly the whole screen, which must not leave the editor:
    // the back button is still there to be tapped below.
    phone.drag({2, 150}, {380, 150});
    phone.key(Qt::Key_Print);
    EXPECT_THAT(usageEvents("screenshot_successPage"), SizeIs(1));
    tap("back");
    phone.screenshot("editor-give-up");
    phone.clickText(QFLang("key_text_cancel"));
    EXPECT_THAT(view().photoContainer(), SizeIs(1));

    tap("back");
    phone.clickText(QFLang("key_alert_suer"));
    runFor(1s);
    EXPECT_EQ(usageEvents("notSave").at(0)["_isLogin_"], "0");
    EXPECT_TRUE(isHome());
    // Leaving also clears the shared list of cut-out files.
    EXPECT_THAT(QFEraserManager::shared().mutableEraserImageFilePaths, IsEmpty());
}

TEST_F(EditorTest, LeavingRightAfterASaveLosesNothingAndSaysSo)
{
    open();
    const QString home = phone.top<QFPhotoPreViewController>()->rootName();
    const QString kept = QFLang("key_alert_savedgotohome").arg(home);
    const QString lost = QFLang("key_alert_givupeditgotohome").arg(home);
    // Checks the question and then stays in the editor, so it can be asked again after each step.
    // The extra line about giving up the edit must appear exactly when something would be lost.
    const auto leaveAndCancel = [&](const QString& says, const char* when) {
        tap("back");
        EXPECT_TRUE(phone.shows(says)) << when;
        EXPECT_EQ(phone.shows(QFLang("key_alert_givupedit")), says == lost) << when;
        phone.clickText(QFLang("key_text_cancel"));
    };
    leaveAndCancel(lost, "before any save");
    save();
    leaveAndCancel(kept, "after the save");
    // Moving the layer after the save counts as unsaved work again.
    phone.drag(pointOf({350, 400}), pointOf({450, 450}));
    settle();
    leaveAndCancel(lost, "moved since");
    save();
    tap("back");
    phone.screenshot("editor-leave-saved");
    EXPECT_TRUE(phone.shows(kept));
    phone.clickText(QFLang("key_alert_suer"));
    runFor(1s);
    EXPECT_TRUE(isHome());
}

TEST_F(EditorTest, APanelCancelledAfterASaveChangesNothingToLose)
{
    const QSize size(1200, 900);
    // Each panel is opened, changed or left alone by `tries`, and cancelled. The name of its
    // cancel button is made from `panel`, as in "adjustCancel".
    const struct {
        const char* panel;
        const char* opens;
        std::function<void()> tries;
    } panels[] = {{"background", "backgroundBtn", [] {}},
                  {"background", "backgroundBtn", [this] { tap("color_000000"); }},
                  {"adjust", "beautyBtn", [] {}},
                  {"adjust", "beautyBtn",
                   [this] {
                       const QPoint knob = phone.centerOf(phone.find("adjustSlider"));
                       phone.drag(knob, knob + QPoint(60, 0));
                   }},
                  {"cutSize", "cutSizeBtn", [] {}},
                  {"manual", "manualBtn", [] {}}};
    for (const QFEreaserPageEditOption& option : {QFEreaserPageEditOption{}, white}) {
        // The uneven numbers give positions such as 437 × 390 / 1200 = 142.025. A panel that
        // rounded them on cancelling would count as a change.
        serveMask({437, 213, 301, 487}, size);
        pick(quadrantPicture(size));
        open(option);
        runFor(1s);
        const QString kept = QFLang("key_alert_savedgotohome").arg(phone.top<QFPhotoPreViewController>()->rootName());
        // One save serves all the panels of a round, so a trace left by one of them would also
        // show in those that follow.
        save();
        for (const auto& [panel, opens, tries] : panels) {
            tap(opens);
            tries();
            tap(QString(panel) + "Cancel");
            runFor(1s);
            tap("back");
            EXPECT_TRUE(phone.shows(kept)) << panel << (option.defaultContainerColor ? " on white" : "");
            phone.clickText(QFLang("key_text_cancel"));
        }
        phone.top<QFPhotoPreViewController>()->popBackMethod();
    }
}

TEST_F(EditorTest, AFailedSaveSaysSoAndKeepsTheWork)
{
    open();
    // Unlike a read-only folder, this stops the superuser too.
    ASSERT_TRUE(writeFile(homePath("file"), "x"));
    Settings::set("photos/folder", homePath("file/album"));

    tap("saveBtn");

    EXPECT_TRUE(phone.shows(QFLang("save_failed")));
    EXPECT_THAT(usageEvents("saveSucess"), IsEmpty());
    EXPECT_TRUE(phone.find("addNewEraserBtn"));
    // With the folder back, the same editor must still hold the layer and be able to save it.
    Settings::set("photos/folder", photos.folder());
    EXPECT_THAT(save().pixelColor(300, 300), IsColor(Qt::red));
}
