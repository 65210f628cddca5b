/*
 * Tests backgrounds that come as downloaded packages: how they open, take the user's cut-out into
 * their slot, keep a foreground above it, and fail. `servedTemplate` builds a package, puts it on
 * the test service and returns the option that opens it, so a test can script the download before
 * pushing the editor. `openTemplate` waits until the result can be touched, while tests of
 * failures and timing use `push` and their own waits. The template is 1000 × 1000 with the slot at
 * (100, 200, 400, 600) and the white band from y = 400 to 500, and most sample points in the saved
 * files follow from these numbers.
 */
#include "EditorFixture.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Zip.h"
#include "Platform/UI/Popup.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"

using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Adds a template package and its download to the editor of the fixture.
class EditorTemplatesTest : public EditorFixture {
protected:
    static constexpr char kDownload[] = R"(\.zip$)";

    /// A dark background with an orange sample in its slot, and a white band across that.
    QFEreaserPageEditOption servedTemplate(const QImage& sample = solidPicture({800, 1200}, kSubjectColor))
    {
        const auto add = [](const QString& name, const QImage& picture) {
            EXPECT_TRUE(writeFile(homePath("package/" + name), ImageCodec::encodePng(picture)));
        };
        add("back.png", solidPicture({1000, 1000}, Qt::darkGray));
        add("slot.png", sample);
        add("band.png", solidPicture({1000, 100}, Qt::white));
        EXPECT_TRUE(writeFile(homePath("package/template.json"), R"({
            "languages": {"title": {"en": "Couple at sea"}},
            "layers": [
                {"type": "background", "path": "back.png"},
                {"type": "cutout", "path": "slot.png", "position": [100, 200], "width": 400, "height": 600},
                {"type": "foreground", "path": "band.png", "position": [0, 400], "width": 1000, "height": 100}]})"));
        EXPECT_TRUE(Zip::archiveFolder(homePath("package"), homePath("package.zip")));
        // The file is read back after archiving, so the service hands out the finished archive.
        return optionFor(service().fileUrl(service().storeFile(*readFile(homePath("package.zip")), "zip")));
    }

    static QFEreaserPageEditOption optionFor(const QString& address)
    {
        return {.showChangePeopleAvatarTips = true, .materialModel = QFMaterialModel{7, address, "Sea"}};
    }

    // The screen on top is looked up by its class, so this is false as soon as the editor has been
    // popped.
    bool isInEditor() { return phone.top<QFPhotoPreViewController>(); }

    /// Until the download's toast has let go of the editor.
    void openTemplate(const QFEreaserPageEditOption& option)
    {
        push(option);
        waitUntilShown("templateSaveBtn");
        advance(500ms);
    }

    /// The bubble 18 above the manual button, its text clear of its edges, and its pointer hanging from near the
    /// bubble's left end over the middle of the button.
    void expectCoupleTipOverManualButton()
    {
        const auto* tip = phone.find<TipBubble>("tipBubble");
        ASSERT_TRUE(tip && tip->isVisible());
        const QRect bubble = phone.frameOf(tip->card());
        const QRect button = phone.frameOf(phone.find("manualBtn"));
        // `bottom()` is the last row of the bubble, so 1 more is taken off to get the true gap.
        EXPECT_EQ(button.top() - bubble.bottom() - 1, 18);
        EXPECT_TRUE(bubble.left() >= 21 && bubble.right() < phone.window().width() - 21);
        // Rows of the white screen show at the corners, which are round.
        QList<QRect> lines = phone.inkLines(tip->card(), Qt::white);
        // Drops the low streaks that the round corners leave, so that what remains is the single
        // line of text.
        lines.removeIf([](const QRect& line) { return line.height() < 3; });
        ASSERT_THAT(lines, SizeIs(1));
        const QRect text = lines[0].translated(bubble.topLeft());
        for (const int clearance : {text.left() - bubble.left(), bubble.right() - text.right()})
            EXPECT_GE(clearance, 8) << "beside the text";
        for (const int clearance : {text.top() - bubble.top(), bubble.bottom() - text.bottom()})
            EXPECT_GE(clearance, 6) << "above and below the text";
        const QRect pointer = phone.frameOf(phone.find("popupPointer"));
        // The pointer is 22 high and starts 9 inside the bubble, so 13 hang out below it. Of the
        // gap of 18, that leaves 5 above the button.
        EXPECT_EQ(pointer, QRect(bubble.left() + 36, bubble.bottom() + 1 - 9, 17, 22));
        EXPECT_NEAR(pointer.center().x(), button.center().x(), 4);
    }
};

TEST_F(EditorTemplatesTest, ATemplateIsDownloadedOnceAndSavedWithoutALogin)
{
    UserCenter::shared().clearUserInfo();
    const QFEreaserPageEditOption option = servedTemplate();
    openTemplate(option);

    // At 0.39 points a pixel the slot is (39, 78, 156, 234), and the frame adds 16 on each side:
    // (23, 62, 188, 266).
    EXPECT_EQ(layer().frame(), QRectF(23, 62, 188, 266));
    EXPECT_TRUE(phone.shows(QFLang("key_layer_replaceTip")));
    EXPECT_FALSE(phone.find("manualBtn"));
    EXPECT_FALSE(phone.find("cutoutType"));
    phone.screenshot("editor-template");

    tap("templateSaveBtn");
    EXPECT_TRUE(phone.shows(QFLang("key_alert_saved")));
    EXPECT_EQ(savedFormat(), "jpeg");
    // Both points are in the slot: the first shows the sample, the second the band that lies over
    // it.
    EXPECT_THAT(photos.lastSaved().pixelColor(300, 300), IsColor(kSubjectColor, 2));
    EXPECT_THAT(photos.lastSaved().pixelColor(300, 450), IsColor(Qt::white));

    // A swipe of 38 points is too short to leave. The screen must come back with its layer still
    // in it.
    phone.drag({2, 150}, {40, 150});
    runFor(1s);
    EXPECT_THAT(view().photoContainer(), SizeIs(1)) << "an abandoned swipe empties nothing";
    // With nothing of the user's in the template, back leaves at once and without a question.
    tap("back");
    EXPECT_FALSE(isInEditor());

    // The same address again: the package must come from the phone, so the count of downloads
    // stays at one.
    push(option);
    waitUntilShown("templateSaveBtn");
    EXPECT_THAT(requests(kDownload), SizeIs(1));
}

TEST_F(EditorTemplatesTest, TheDownloadsToastStaysHalfASecondOverTheTemplate)
{
    push(servedTemplate());
    expectToastLingersHalfASecondOver("templateSaveBtn");
}

TEST_F(EditorTemplatesTest, TheUsersCutOutTakesTheSlotUnderTheForeground)
{
    openTemplate(servedTemplate());
    // The sample is mirrored first, to show that the user's picture takes over the mirroring along
    // with the slot.
    phone.clickAt(pointOf({300, 300}));
    tap("reverseImageBtn");
    runFor(1s);

    phone.doubleClickAt(pointOf({300, 300}));
    pickInGrid(quadrantPicture(kPhotoSize));

    EXPECT_TRUE(phone.shows(QFLang("key_keepHead")));
    phone.screenshot("editor-couple");
    ASSERT_NO_FATAL_FAILURE(expectCoupleTipOverManualButton());
    runFor(3s);
    EXPECT_FALSE(phone.shows(QFLang("key_keepHead")));
    EXPECT_TRUE(phone.find("whiteningBtn")) << "for the user's portrait, not for the template's sample";
    expectSavedAsShown();
    // The 500 × 400 subject is fitted to the slot's width at 0.8, so it is 400 × 320 and centred
    // from y = 340 to 660. Pixel (120, 370) is 25 from the subject's left, mirrored 475, which is
    // x = 575 in the photo and green. Pixel (300, 300) is above the picture and shows the
    // background.
    EXPECT_THAT(photos.lastSaved().pixelColor(120, 370), IsColor(Qt::green, 3)) << "mirrored";
    EXPECT_THAT(photos.lastSaved().pixelColor(300, 300), IsColor(Qt::darkGray)) << "centred in the slot";
    EXPECT_THAT(photos.lastSaved().pixelColor(300, 450), IsColor(Qt::white));
    EXPECT_EQ(usageEvents("use_background_templatesName2").at(0)["use_background_templatesName2"], "Sea");

    const QPointF inSlot = layer().pos();
    tap("backgroundBtn");
    // Confirming the panel without a choice must not lay the composition out anew, which would
    // move the layer.
    tap("backgroundConfirm");
    EXPECT_EQ(layer().pos(), inSlot) << "nothing was picked";

    tap("backgroundBtn");
    tap("color_000000");
    // A plain colour takes the template's foreground away already while the panel is open, and
    // cancelling has to bring it back. The save below proves this by the white band.
    EXPECT_THAT(view().foregroundPhotoContainer(), IsEmpty());
    tap("backgroundCancel");
    tap("cutSizeBtn");
    tap("cutSizeConfirm");
    EXPECT_THAT(save().pixelColor(300, 450), IsColor(Qt::white));

    // With the user's photo in it, back asks first, though here nothing has changed since the save.
    tap("back");
    EXPECT_TRUE(phone.shows(QFLang("key_alert_leavesaved")));
}

TEST_F(EditorTemplatesTest, TheCoupleTipFindsTheManualButtonInTheWhiteBackgroundsBarToo)
{
    // There the size button comes first.
    open({.defaultContainerWidth = 800, .defaultContainerHeight = 800, .defaultContainerColor = QColor(Qt::white)});
    tap("backgroundBtn");
    tap("backgroundTabs_2");
    tap("material_1");
    // The template has to be downloaded first, so confirming waits for its picture.
    ASSERT_TRUE(waitFor([&] { return !view().background().picture.isNull(); }));
    tap("backgroundConfirm");
    ASSERT_TRUE(phone.shows(QFLang("key_keepHead")));
    phone.screenshot("editor-couple-white");
    expectCoupleTipOverManualButton();
}

TEST_F(EditorTemplatesTest, APictureInASlotStandsOnTheEdgeThatTheSlotsOwnFigureStoodOn)
{
    // A bust cut off by the slot's bottom, whose head touches the top.
    QImage sample = solidPicture({400, 600}, Qt::transparent);
    QPainter painter(&sample);
    painter.fillRect(170, 0, 60, 200, kSubjectColor);
    painter.fillRect(50, 200, 300, 400, kSubjectColor);
    painter.end();
    openTemplate(servedTemplate(sample));
    phone.doubleClickAt(pointOf({300, 700}));
    pickInGrid(quadrantPicture(kPhotoSize));
    runFor(3s);
    phone.screenshot("editor-template-standing");

    const QImage saved = save();
    // At 400 × 320 and standing on the slot's bottom at 800, the picture covers y from 480 to 800.
    // So 795 is inside, 805 is below it, and 390 is above it and also above the band.
    EXPECT_THAT(saved.pixelColor(300, 795), Not(IsColor(Qt::darkGray, 8))) << "down to the slot's edge";
    EXPECT_THAT(saved.pixelColor(300, 805), IsColor(Qt::darkGray)) << "and no further";
    EXPECT_THAT(saved.pixelColor(300, 390), IsColor(Qt::darkGray)) << "fitted, not enlarged";
    EXPECT_THAT(saved.pixelColor(110, 700), Not(IsColor(Qt::darkGray, 8))) << "across the slot";
}

TEST_F(EditorTemplatesTest, AnAddedCutOutGoesUnderTheForegroundAndMovesNoOther)
{
    openTemplate(servedTemplate());
    phone.doubleClickAt(pointOf({300, 300}));
    pickInGrid(quadrantPicture(kPhotoSize));
    // Takes the picture below the band and moves it 400 pixels to the right, away from where the
    // slot would place it.
    phone.drag(pointOf({300, 600}), pointOf({700, 600}));
    settle();
    const QRectF moved = layer().frame();

    addLayer(Qt::magenta, {100, 300, 800, 300});

    // The new cut-out has taken index 0, so the earlier one is now found at 1.
    EXPECT_EQ(layer(1).frame(), moved);
    EXPECT_THAT(save().pixelColor(500, 450), IsColor(Qt::white)) << "the band lies over the new cut-out";
    EXPECT_THAT(photos.lastSaved().pixelColor(500, 350), IsColor(Qt::magenta, 2));
}

TEST_F(EditorTemplatesTest, AForegroundSpansTheBackgroundAtAnySize)
{
    push(servedTemplate());
    waitUntilShown("templateSaveBtn");

    // Resizes the whole view to 300 × 300, as a change of layout would.
    view().rescale({0, 100, 300, 300});

    const QFPhotoEditContentView& band = *view().foregroundPhotoContainer().at(0);
    // The scene shrinks to 0.3, so the band at (0, 400, 1000, 100) becomes (0, 120, 300, 30). The
    // view's own offset of 100 is no part of scene coordinates.
    EXPECT_EQ(band.mapRectToScene(band.pictureRect()).toRect(), QRect(0, 120, 300, 30));
}

TEST_F(EditorTemplatesTest, AFailedDownloadClosesTheEditor)
{
    script(kDownload, Script::fail(404));
    push(servedTemplate());
    // The two waits bracket the closing: after 1.9 seconds the message still has its editor behind
    // it, and after 2.1 the editor is gone.
    runFor(1900ms);
    EXPECT_TRUE(isInEditor());
    EXPECT_THAT(usageEvents("click_background_templatesName_failed"), SizeIs(1));
    runFor(200ms);
    EXPECT_FALSE(isInEditor());
}

TEST_F(EditorTemplatesTest, ATemplateThatCannotBeReachedSaysSoInTheInterfacesOwnWords)
{
    script(kDownload, Script::drop());
    for (const auto& [locale, words] :
         {std::pair{"en-US", "The server cannot be reached. Check your connection and try again."},
          {"zh-Hans-CN", "无法连接服务器，请检查网络后重试。"}}) {
        // The language is set before the editor is pushed, so the message is made in it.
        Settings::set("device/locale", locale);
        push(servedTemplate());
        runFor(500ms);
        EXPECT_TRUE(phone.shows(words)) << locale << ": " << phone.texts().join(" | ").toStdString();
        phone.screenshot(QString("editor-template-unreachable-") + locale);
        runFor(2s);
        ASSERT_FALSE(isInEditor());
    }
}

TEST_F(EditorTemplatesTest, ADamagedPackageIsReportedAndLeavesNoEmptyEditor)
{
    // The option is taken from the good package, and its address stays in use. What the download
    // brings is replaced below.
    const QFEreaserPageEditOption option = servedTemplate();
    ASSERT_TRUE(writeFile(homePath("package/back.png"), "no picture"));
    ASSERT_TRUE(Zip::archiveFolder(homePath("package"), homePath("package.zip")));
    // One package cannot be unpacked at all. The other unpacks well but has a background that is
    // no picture. Both must end in the same message.
    for (const QByteArray& package : {QByteArray("no archive"), *readFile(homePath("package.zip"))}) {
        script(kDownload, Script::body(package), 1);
        push(option);
        settle();
        EXPECT_TRUE(phone.shows(QFLang("key_template_damaged")));
        runFor(3s);
        EXPECT_FALSE(isInEditor());
    }
}

TEST_F(EditorTemplatesTest, AnAddressWithoutAFileNameIsRefused)
{
    // The last part of this address is "..", which cannot name a file to store the package in. It
    // is refused before any request goes out.
    push(optionFor(service().url("/files/..")));
    settle();
    EXPECT_TRUE(phone.shows("download url error"));
    EXPECT_THAT(requests("^GET"), IsEmpty());
}

TEST_F(EditorTemplatesTest, ATemplateFromTheChooserGlidesIntoItsFrameInAQuarterOfASecond)
{
    open();
    tap("backgroundBtn");
    tap("backgroundTabs_2");
    const QRect before = view().geometry();
    // `click` and not `tap`, which would wait for the work that follows and so miss the start of
    // the glide.
    phone.click("material_0");
    ASSERT_TRUE(waitFor([&] { return !view().background().picture.isNull(); }));
    const QRect after = view().frame().toRect();
    ASSERT_NE(after.size(), before.size());
    // `frame()` already gives the goal, while `geometry()` is what the screen shows and has not
    // moved yet.
    EXPECT_EQ(view().geometry(), before);

    advance(125ms);
    const QRect midway = view().geometry();
    // Halfway through the 250 ms the height must lie strictly between the two, whichever of them
    // is larger.
    EXPECT_TRUE(midway.height() > std::min(before.height(), after.height()) &&
                midway.height() < std::max(before.height(), after.height()))
        << midway.height();
    advance(125ms);
    EXPECT_EQ(view().geometry(), after);
}

TEST_F(EditorTemplatesTest, ATemplateFromTheChooserAppliesUnlessItComesTooLate)
{
    open();
    const auto pickTemplate = [&] {
        tap("backgroundBtn");
        tap("backgroundTabs_2");
        tap("material_0");
    };

    script(kDownload, Script::slow(1s), 1);
    pickTemplate();
    // The panel is cancelled while the download is still running. Its late arrival must neither
    // change the background nor leave a toast behind.
    tap("backgroundCancel");
    runFor(2s);
    EXPECT_TRUE(view().background().isTransparent());
    EXPECT_THAT(Toast::all(), IsEmpty());

    pickTemplate();
    phone.screenshot("editor-chooser-template");
    tap("backgroundConfirm");
    runFor(4s);
    EXPECT_FALSE(view().background().picture.isNull());
    save();
    // The template's background leaves nothing transparent, so the file is a JPEG and no longer a
    // PNG.
    EXPECT_EQ(savedFormat(), "jpeg");
    EXPECT_EQ(usageEvents("click_successed1_save_hd").at(0)["_background_"], "云背景");
}
