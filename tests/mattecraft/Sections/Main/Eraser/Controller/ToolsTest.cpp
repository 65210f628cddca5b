/*
 * Drives the editor through its widgets, as a user would, and judges the tools by the saved
 * picture, the placement of the layers and the usage events. A test prepares a photo and its mask
 * where the default ones won't do, calls open(), opens a tool by its button, changes something and
 * then confirms or cancels. save() returns the written picture, and expectSavedAsShown() leaves it
 * to be read from photos.lastSaved(). Time is moved on by settle(), advance() and runFor(), which
 * lets a test look at an animation halfway.
 */
#include "EditorFixture.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/UI/Controls.h"
#include "Platform/UI/Toast.h"
#include "mattecraft/Sections/Main/Eraser/View/QFCutSizeSelectedView.h"
#include "support/FakeWebEngine.h"

using testing::IsEmpty;
using testing::SizeIs;

class EditorToolsTest : public EditorFixture {
protected:
    // Drags from the slider's middle to the given share of its width, 0 being the left end and 1
    // the right. On a slider 200 wide, a share of 0.1 gives (0.1 - 0.5) * 200 = -80, so the finger
    // ends 20 from the left edge.
    void slide(const QString& name, double share)
    {
        const QWidget* slider = phone.find(name);
        const QPoint middle = phone.centerOf(slider);
        phone.drag(middle, middle + QPoint(int((share - 0.5) * slider->width()), 0));
        settle();
    }

    /// In the window, for a pixel of the photo that is being refined.
    QPoint onPhoto(QPointF pixel)
    {
        // One scale, taken from the widths, serves both axes, so the sheet must have the photo's
        // proportions and the photo must be as wide as kPhotoSize. A photo of 1000x1600 still
        // works, since only its height differs. On a sheet 250 wide, pixel (400, 200) lands at
        // (100, 50) of the sheet.
        const QWidget* sheet = phone.find("paintingSheet");
        return sheet->mapTo(&phone.window(), pixel * sheet->width() / kPhotoSize.width()).toPoint();
    }

    // Moves in eight equal steps, so that the tool receives a path and not one jump. From (200,
    // 300) to (400, 300) the finger passes x = 225, 250 and so on up to 400, where it is released.
    void stroke(QPointF from, QPointF to)
    {
        phone.press(onPhoto(from));
        advance(150ms);
        for (int step = 1; step <= 8; ++step)
            phone.moveTo(onPhoto(from + (to - from) * step / 8));
        phone.release(onPhoto(to));
    }

    // A single click without a drag, followed by half a second for the fill to finish and show. It
    // needs the automatic mode to be on already.
    void fillAt(QPointF pixel)
    {
        phone.clickAt(onPhoto(pixel));
        runFor(500ms);
    }

    /// In the open background panel: a plain picture of that size, chosen among the user's photos.
    void choosePhotoForBackground(QSize size)
    {
        // Relies on the photo added last being the first cell of the grid. It stops before the
        // picker is confirmed, so that a caller can watch what happens from that moment on.
        photos.add(QString("background%1.png").arg(size.width()), solidPicture(size, Qt::darkCyan));
        tap("backgroundTabs_1");
        tap("addPhoto");
        tap("photoGrid_0");
    }

    /// The same, taken.
    void pickBackgroundPhoto(QSize size)
    {
        choosePhotoForBackground(size);
        tap("pickerDone");
        runFor(1s);
    }

    /// Types a size in the size panel and confirms it.
    void typeSize(QSize size)
    {
        tap("cutSizeBtn");
        tap("cropSize");
        phone.type("customWidth", QString::number(size.width()));
        phone.type("customHeight", QString::number(size.height()));
        tap("customSizeConfirm");
        tap("cutSizeConfirm");
    }

    // Compares centre and width with room for rounding, but the turn exactly. The placements hold
    // pointers to the layers, so they are of use only while those same layers exist.
    void expectPlaced(const std::vector<CompositionView::Placement>& placed)
    {
        for (const CompositionView::Placement& placement : placed) {
            EXPECT_LT(QLineF(placement.layer->frame().center(), placement.frame.center()).length(), 1e-6);
            EXPECT_NEAR(placement.layer->frame().width(), placement.frame.width(), 1e-6);
            EXPECT_EQ(placement.layer->rotation(), placement.rotation);
        }
    }

    /// The clear swatch lies past the end of the colour row, which has to be scrolled to it.
    void confirmClearBackground()
    {
        tap("backgroundBtn");
        phone.wheel(phone.centerOf(phone.find("color_e50b1a")), 10);
        runFor(1s);
        tap("color_clear");
        tap("backgroundConfirm");
    }

    /// Each layer's centre as a share of the composition, its size beside the first one's, its turn and its
    /// place in the stack.
    struct Arrangement {
        QList<QPointF> centres;
        QList<double> sizes;
        QList<double> turns;
        QList<QFPhotoEditContentView*> stack;
    };

    // Measures in shares, so that compositions of different shapes can be compared. A layer
    // centred at (800, 300) in 1000x800 has the centre (0.8, 0.375), whatever the composition's
    // size on the screen. Sizes are relative to the bottom entry of the stack, whose own size is
    // therefore 1 here: a change of scale common to all layers goes unnoticed.
    Arrangement arrangement()
    {
        const QSizeF size = view().frame().size();
        const QList<QFPhotoEditContentView*> stack = view().stackedLayers();
        Arrangement result{.stack = stack};
        for (const QFPhotoEditContentView* layer : stack) {
            result.centres << QPointF(layer->pos().x() / size.width(), layer->pos().y() / size.height());
            result.sizes << layer->pictureRect().width() / stack.first()->pictureRect().width();
            result.turns << layer->rotation();
        }
        return result;
    }

    void expectArrangement(const Arrangement& expected)
    {
        const Arrangement actual = arrangement();
        // The lists are indexed together below, so equal stacks have to be certain first. A
        // failure here leaves only this helper, and the calling test runs on.
        ASSERT_EQ(actual.stack, expected.stack);
        for (qsizetype index = 0; index < actual.stack.size(); ++index) {
            EXPECT_LT(QLineF(actual.centres[index], expected.centres[index]).length(), 1e-3) << index;
            EXPECT_NEAR(actual.sizes[index], expected.sizes[index], 1e-3) << index;
            EXPECT_EQ(actual.turns[index], expected.turns[index]) << index;
        }
    }
};

// Goes through the ways of leaving the panel without a colour: cancelling a choice, cancelling
// with none, and confirming with none. None of them may fill the background, so the corner stays
// clear. A confirmed colour switches the file to JPEG, and the clear swatch brings transparency
// back.
TEST_F(EditorToolsTest, OnlyAConfirmedColourMakesAJpeg)
{
    open();
    tap("backgroundBtn");
    tap("color_e50b1a");
    phone.screenshot("editor-background");
    tap("backgroundCancel");
    tap("backgroundBtn");
    tap("backgroundCancel");
    tap("backgroundBtn");
    tap("backgroundConfirm");
    EXPECT_EQ(save().pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(layer().frame(), QRectF(23, 62, 227, 188));

    tap("backgroundBtn");
    tap("color_e50b1a");
    tap("backgroundConfirm");
    expectSavedAsShown();
    EXPECT_EQ(savedFormat(), "jpeg");
    // JPEG is lossy, so the colour may be off by a little.
    EXPECT_THAT(photos.lastSaved().pixelColor(10, 10), IsColor(QColor(0xe50b1a), 2));
    EXPECT_EQ(usageEvents("click_successed1_save_hd").last()["_background_"], "红");

    confirmClearBackground();
    EXPECT_EQ(save().pixelColor(10, 10).alpha(), 0);
}

TEST_F(EditorToolsTest, AnOwnPhotoStaysTheBackgroundWhicheverTabIsConfirmedAndThroughACrop)
{
    open();
    photos.add("background.png", solidPicture({600, 900}, Qt::darkCyan));
    tap("backgroundBtn");
    tap("backgroundTabs_1");
    tap("addPhoto");
    tap("photoGrid_0");
    tap("pickerDone");
    runFor(1s);
    // Going back to the colour tab without tapping a swatch must not drop the photo: the choice
    // belongs to the panel and not to the tab in front.
    tap("backgroundTabs_0");
    tap("backgroundConfirm");
    EXPECT_TRUE(phone.shows("600x900px"));
    expectSavedAsShown();
    EXPECT_EQ(usageEvents("click_successed1_save_hd").last()["_background_"], "本地图片");

    tap("cutSizeBtn");
    tap("cutSize_1:1");
    tap("cutSizeConfirm");
    const QImage saved = save();
    // A square takes the shorter side of 600x900. The pixel checked next lies close to the far
    // corner, where the backdrop still has to reach after the crop.
    EXPECT_EQ(saved.size(), QSize(600, 600));
    EXPECT_THAT(saved.pixelColor(590, 590), IsColor(Qt::darkCyan, 2));
}

// Pins both sides of the limit: a picture 2000 wide comes through unchanged, and one of 2400 keeps
// its size but goes through JPEG at quality 0.85. Noise is used because compression visibly alters
// it, while a plain colour could hardly tell the two paths apart.
TEST_F(EditorToolsTest, AnOwnPhotoWiderThan2000IsTakenAsAJpegOfItself)
{
    open();
    for (const int width : {2000, 2400}) {
        const QImage picture = noisePicture({width, 300}, width);
        photos.add(QString("background%1.png").arg(width), picture);
        tap("backgroundBtn");
        tap("backgroundTabs_1");
        tap("addPhoto");
        tap("photoGrid_0");
        tap("pickerDone");
        // Waits for the picture itself, as encoding and decoding have no fixed duration. The size
        // also tells the second picture from the first, which is still the background when the
        // loop comes round.
        ASSERT_TRUE(waitFor([&] { return view().background().size.width() == width; })) << width;
        const QImage shown = view().background().picture;
        if (width > 2000)
            EXPECT_THAT(shown, LooksLike(ImageCodec::decode(ImageCodec::encodeJpeg(picture, 0.85))));
        else
            EXPECT_THAT(shown.convertToFormat(picture.format()), LooksLike(picture));
        tap("backgroundConfirm");
    }
}

TEST_F(EditorToolsTest, AnOwnPhotoGlidesIntoItsFrameInThreeTenthsOfASecond)
{
    open();
    tap("backgroundBtn");
    choosePhotoForBackground({600, 900});
    const QRect before = view().geometry();
    phone.click("pickerDone");
    // Stops as soon as the picture has arrived, before the glide has moved anything. At that point
    // frame() already gives the destination while geometry() is still the old place.
    ASSERT_TRUE(waitFor([&] { return view().background().size == QSize(600, 900); }));
    const QRect after = view().frame().toRect();
    // Makes sure that height grows and width shrinks, since the checks for a place strictly in
    // between would mean nothing if either stayed the same.
    ASSERT_TRUE(after.height() > before.height() && after.width() < before.width());
    EXPECT_EQ(view().geometry(), before);

    advance(150ms);
    const QRect midway = view().geometry();
    EXPECT_TRUE(midway.height() > before.height() && midway.height() < after.height()) << midway.height();
    EXPECT_TRUE(midway.width() < before.width() && midway.width() > after.width()) << midway.width();
    phone.screenshot("editor-background-gliding");

    advance(150ms);
    EXPECT_EQ(view().geometry(), after);
    tap("backgroundConfirm");
    expectSavedAsShown();
}

TEST_F(EditorToolsTest, ABackdropOfAnotherSizeKeepsTheArrangement)
{
    open();
    addLayer(Qt::magenta, {600, 100, 300, 300});
    addLayer(Qt::cyan, {650, 150, 300, 300});
    // The wheel with Shift turns a layer, here at the centre of the cyan one: 650 + 150 and 150 +
    // 150. The click that follows selects the cut-out, so that the mirroring applies to it.
    phone.wheel(pointOf({800, 300}), 6, Qt::ShiftModifier);
    phone.clickAt(pointOf({300, 300}));
    tap("reverseImageBtn");
    const std::vector<CompositionView::Placement> placed = view().placements();
    const Arrangement before = arrangement();

    const auto pickPhoto = [&](QSize size) {
        tap("backgroundBtn");
        pickBackgroundPhoto(size);
    };
    // Stricter than the fixture's function of the same name, which it hides here: after a cancel
    // the frames have to be equal, without a tolerance.
    const auto expectPlaced = [&] {
        for (const CompositionView::Placement& placement : placed) {
            EXPECT_EQ(placement.layer->frame(), placement.frame);
            EXPECT_EQ(placement.layer->rotation(), placement.rotation);
        }
    };
    pickPhoto({600, 900});
    expectArrangement(before);
    tap("backgroundCancel");
    expectPlaced();

    // A template moves layers into its own slots and sets their turn, so it upsets the arrangement
    // more than a photo does. Cancelling has to undo that as well.
    tap("backgroundBtn");
    tap("backgroundTabs_2");
    tap("material_0");
    runFor(4s);
    EXPECT_EQ(layer(0).rotation(), 0) << "in the template's slot";
    tap("backgroundCancel");
    expectPlaced();

    pickPhoto({1200, 600});
    phone.screenshot("editor-backdrop-kept");
    tap("backgroundConfirm");
    expectArrangement(before);
    EXPECT_TRUE(layer(2).isMirrored() && !layer(0).isMirrored());
    expectSavedAsShown();
    // The cyan centre (800, 300) of 1000x800 has the shares 0.8 and 0.375, which in 1200x600 gives
    // (960, 225).
    EXPECT_THAT(photos.lastSaved().pixelColor(960, 225), IsColor(Qt::cyan, 3)) << "on top of the magenta one";
    // This point lies left of the cut-out's middle and above it, where the red part would be if
    // the mirroring had been lost.
    EXPECT_THAT(photos.lastSaved().pixelColor(270, 200), IsColor(Qt::green, 3)) << "still mirrored";
}

TEST_F(EditorToolsTest, BackdropsTriedInTurnAllStartFromTheArrangementThePanelOpenedOn)
{
    open();
    addLayer(Qt::magenta, {600, 100, 300, 300});
    phone.wheel(pointOf({750, 250}), 6, Qt::ShiftModifier);
    const std::vector<CompositionView::Placement> placed = view().placements();
    const double share = layer(1).pictureRect().width() / view().frame().width();

    tap("backgroundBtn");
    tap("backgroundTabs_2");
    tap("material_0");
    runFor(4s);
    ASSERT_EQ(layer(1).rotation(), 0) << "in the template's slot";
    // A very flat shape right after the template: were each backdrop to start from the placing
    // under the one before, both the slot and this shape would leave their mark on the last
    // result.
    pickBackgroundPhoto({2000, 400});
    EXPECT_EQ(layer(1).rotation(), placed[1].rotation) << "the slot's placing is not kept for a plain picture";
    tap("backgroundTabs_0");
    tap("color_e50b1a");
    // The last photo has the size the panel opened on, so the placements can be compared directly
    // and not just as shares.
    pickBackgroundPhoto(kPhotoSize);
    tap("backgroundConfirm");

    // Neither the slot nor the narrow shapes in between have shrunk or moved anything.
    EXPECT_NEAR(layer(1).pictureRect().width() / view().frame().width(), share, 1e-6);
    expectPlaced(placed);
}

// Saves the whole picture first and cuts the expected result out of it. The largest square in
// 1000x800 is 800 wide and starts at (1000 - 800) / 2 = 100, and it is then scaled by 0.75 to 600.
// The tolerance of 8 leaves room for two different ways of resampling.
TEST_F(EditorToolsTest, ACropKeepsWhatItsFrameShowed)
{
    open();
    addLayer(Qt::magenta, {300, 300, 400, 200});
    const QImage whole = save();

    tap("cutSizeBtn");
    tap("sizeTabs_2");
    tap("cutSize_key_size_USpassport");
    phone.screenshot("editor-crop");
    // While the crop is open the page can't be left, neither by the button nor by a pop.
    EXPECT_FALSE(phone.find("back"));
    EXPECT_FALSE(phone.top()->shouldPop(true));
    tap("cutSizeConfirm");

    EXPECT_TRUE(phone.shows("600x600px"));
    expectSavedAsShown();
    const QImage expected =
        whole.copy(100, 0, 800, 800).scaled(600, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_THAT(photos.lastSaved(), LooksLike(expected, 8));
    EXPECT_THAT(usageEvents("click_resize_USpassport"), SizeIs(1));
}

TEST_F(EditorToolsTest, ATypedSizeIsAppliedUnlessTheCropIsCancelled)
{
    open();
    // Unlike the fixture's typeSize, this one confirms the typed numbers but leaves the size panel
    // open, so that the test can choose between cancelling and confirming it.
    const auto typeSize = [&] {
        tap("cutSizeBtn");
        tap("cropSize");
        phone.type("customWidth", "300");
        phone.type("customHeight", "500");
        tap("customSizeConfirm");
    };

    typeSize();
    phone.key(Qt::Key_Escape);
    EXPECT_EQ(save().size(), kPhotoSize);

    typeSize();
    tap("cutSizeConfirm");
    EXPECT_EQ(save().size(), QSize(300, 500));
}

// The saved 9999x9999 picture is then the newest photo, so the picker has to make a thumbnail of
// it and the editor has to take it in as a second layer.
TEST_F(EditorToolsTest, TheLargestPictureThatItSavesShowsInItsPickerAndOpens)
{
    open();
    typeSize({9999, 9999});
    ASSERT_EQ(save().size(), QSize(9999, 9999));

    tap("addNewEraserBtn");
    runFor(2s);
    QWidget* cell = phone.find("photoGrid_0");
    ASSERT_TRUE(cell);
    phone.screenshot("editor-picker-largest");
    const QImage thumbnail = static_cast<const ImageView*>(cell)->image();
    // A thumbnail narrower than its cell would have to be blown up to fill it.
    ASSERT_GE(thumbnail.width(), cell->width());
    // The cut-out's red part lies left of the middle and just above it.
    EXPECT_THAT(thumbnail.pixelColor(thumbnail.width() * 3 / 8, thumbnail.height() * 3 / 8), IsColor(Qt::red, 40));

    serveMask({0, 0, 9999, 9999}, {2000, 2000});
    phone.click(cell);
    // Waits for the button and not for a set time, as a picture of this size may take long to
    // load.
    waitUntilShown("manualBtn");
    EXPECT_EQ(view().photoContainer().size(), 2);
    EXPECT_THAT(Toast::all(), testing::IsEmpty());
}

TEST_F(EditorToolsTest, TheSizePanelOpensOnTheCompositionsSizeAndChangesNothingUnasked)
{
    open();
    addLayer(Qt::magenta, {600, 100, 300, 300});
    phone.wheel(pointOf({750, 250}), 6, Qt::ShiftModifier);
    const auto marked = [&] { return phone.find<QFCutImageTypesCollectionView>("cutSizes")->selectedCellIdentidier; };
    const auto shownSize = [&] { return phone.find<Button>("cropSize")->text(); };

    tap("cutSizeBtn");
    EXPECT_EQ(marked(), "key_customize");
    EXPECT_EQ(shownSize(), "1000*800");
    // The square is tapped first so that the typed size has an earlier choice to override.
    tap("cutSize_1:1");
    tap("cropSize");
    phone.type("customWidth", "1200");
    phone.type("customHeight", "800");
    tap("customSizeConfirm");
    EXPECT_EQ(marked(), "");
    tap("cutSizeConfirm");
    EXPECT_TRUE(phone.shows("1200x800px"));
    save();
    EXPECT_EQ(usageEvents("click_successed1_save_hd").last()["_size_"], "自定义");

    confirmClearBackground();
    const std::vector<CompositionView::Placement> placed = view().placements();
    const Arrangement before = arrangement();

    tap("cutSizeBtn");
    phone.screenshot("editor-size-custom");
    EXPECT_EQ(marked(), "");
    EXPECT_EQ(shownSize(), "1200*800");
    // Confirming without a choice must leave frames, arrangement and size as they are, even though
    // the size was typed and matches no listed one.
    tap("cutSizeConfirm");
    for (const CompositionView::Placement& placement : placed)
        EXPECT_EQ(placement.layer->frame(), placement.frame);
    expectArrangement(before);
    EXPECT_EQ(save().size(), QSize(1200, 800));

    tap("cutSizeBtn");
    tap("cutSize_1:1");
    tap("cutSizeConfirm");
    // The square is taken from the current 1200x800 and not from the photo's 1000x800. Both have
    // 800 as the shorter side.
    EXPECT_TRUE(phone.shows("800x800px"));
    tap("cutSizeBtn");
    EXPECT_EQ(marked(), "1:1");
    EXPECT_EQ(shownSize(), "800*800");
    tap("sizeTabs_1");
    tap("cutSize_key_size_small");
    tap("cutSizeCancel");
    tap("cutSizeBtn");
    EXPECT_EQ(marked(), "1:1") << "a cancelled choice is forgotten";
    tap("cutSizeConfirm");
    EXPECT_EQ(save().size(), QSize(800, 800));
    EXPECT_EQ(usageEvents("click_successed1_save_hd").last()["_size_"], "1:1");
}

// Passes through shapes one pixel wide and one pixel high, in which hardly any arrangement can be
// expressed. Deriving each size from the one before would lose the places for good, so the return
// to 1200x800 only matches if the earlier placing was remembered.
TEST_F(EditorToolsTest, ComingBackToASizeBringsBackTheArrangementItHad)
{
    open();
    addLayer(Qt::magenta, {600, 100, 300, 300});
    phone.wheel(pointOf({750, 250}), 6, Qt::ShiftModifier);
    typeSize({1200, 800});
    const std::vector<CompositionView::Placement> placed = view().placements();
    const QImage before = save();

    for (const QSize size : {QSize(1, 9999), QSize(9999, 1), QSize(1200, 800)})
        typeSize(size);
    phone.screenshot("editor-size-round-trip");
    expectPlaced(placed);
    EXPECT_THAT(save(), LooksLike(before, 2));

    // Where the user puts a layer at a size is its place there from then on.
    tap("cutSizeBtn");
    tap("cutSize_1:1");
    tap("cutSizeConfirm");
    // A move by hand at one size has two effects: it shows when changing to a size seen before,
    // and it replaces what was remembered for the square itself.
    phone.drag(pointOf({750, 250}), pointOf({650, 500}));
    settle();
    const std::vector<CompositionView::Placement> moved = view().placements();
    typeSize({1, 9999});
    typeSize({1200, 800});
    EXPECT_GT(layer(0).frame().center().y(), placed[0].frame.center().y() + 50) << "moved down at the square";
    tap("cutSizeBtn");
    tap("sizeTabs_0");
    tap("cutSize_1:1");
    tap("cutSizeConfirm");
    expectPlaced(moved);
}

// Takes the two most extreme shapes. Besides lying inside the window and above the bottom bar, the
// button must be the topmost widget at its centre, or a tap would reach something else.
TEST_F(EditorToolsTest, TheAddButtonStaysOnTheScreenAtAnyShape)
{
    open();
    for (const QSize size : {QSize(1, 9999), QSize(9999, 1)}) {
        typeSize(size);
        phone.screenshot(QString("editor-size-%1x%2").arg(size.width()).arg(size.height()));

        const QWidget* button = phone.find("addNewEraserBtn");
        ASSERT_TRUE(button) << size.width();
        const QRect place(button->mapTo(&phone.window(), QPoint()), button->size());
        EXPECT_TRUE(phone.window().rect().contains(place));
        EXPECT_LT(place.bottom(), phone.find("bottomBar")->y());
        EXPECT_EQ(phone.window().childAt(place.center()), button);
    }
}

TEST_F(EditorToolsTest, OnlyConfirmedLooksAreSaved)
{
    // Its saturation is (190 - 115) / 190 of 255, about 101, and its value is 190. That is far
    // enough from the limits of 5 and 130 used below for both changes to be seen.
    const QColor skin(190, 140, 115);
    pick(solidPicture({800, 1000}, skin));
    serveMask(kSubject, {800, 1000});
    open();
    const QRectF frame = layer().frame();

    tap("beautyBtn");
    slide("adjustSlider", 0.1);
    phone.screenshot("editor-adjust");
    tap("adjustCancel");
    tap("whiteningBtn");
    phone.screenshot("editor-whitening");
    tap("whiteningCancel");
    // Both panels were cancelled, the first after a real change, so neither the colour nor the
    // layer's place may differ.
    expectSavedAsShown();
    EXPECT_THAT(photos.lastSaved().pixelColor(300, 300), IsColor(skin));
    EXPECT_LT(QLineF(layer().frame().topLeft(), frame.topLeft()).length(), 1e-6);

    tap("beautyBtn");
    slide("adjustSlider", 0.1);
    tap("saturationBtn");
    slide("adjustSlider", 0);
    tap("adjustConfirm");
    expectSavedAsShown();
    const QColor dark = photos.lastSaved().pixelColor(300, 300);
    EXPECT_LT(dark.hsvSaturation(), 5);
    EXPECT_LT(dark.value(), 130);

    // Confirmed with its sliders untouched, so the starting strengths alone must brighten the
    // picture, and on top of the darkening already confirmed.
    tap("whiteningBtn");
    tap("whiteningConfirm");
    expectSavedAsShown();
    EXPECT_GT(photos.lastSaved().pixelColor(300, 300).value(), dark.value() + 5);
    // Brightness was moved twice but confirmed once, so a cancelled change is not counted.
    EXPECT_THAT(usageEvents("use_beautifyPage_brightness"), SizeIs(1));
    EXPECT_THAT(usageEvents("use_beautifyPage_saturation"), SizeIs(1));
    EXPECT_EQ(usageEvents("use_portrait_cosmetic").at(0), QJsonObject({{"_whitening_", "1"}, {"_smooth_", "1"}}));
}

TEST_F(EditorToolsTest, StrokesReachTheFileAndTheNextEdit)
{
    open();
    tap("manualBtn");
    stroke({200, 300}, {400, 300});
    tap("manualConfirm");
    QImage saved = save();
    EXPECT_EQ(saved.pixelColor(300, 300).alpha(), 0);
    EXPECT_THAT(saved.pixelColor(300, 590), IsColor(Qt::blue)) << "what has no red in it stays too";

    // This stroke is cancelled, and the blue pixel at (300, 500) shows later that it left nothing
    // behind.
    tap("manualBtn");
    stroke({200, 500}, {400, 500});
    tap("manualCancel");

    tap("manualBtn");
    // The restoring brush runs over a part that was never erased, which has to stay as it is. The
    // hole from the first stroke must survive too, as the second edit starts from the first one's
    // result.
    tap("ereaser_add");
    stroke({550, 300}, {800, 300});
    tap("manualConfirm");
    expectSavedAsShown();
    saved = photos.lastSaved();
    EXPECT_EQ(saved.pixelColor(300, 300).alpha(), 0);
    EXPECT_THAT(saved.pixelColor(300, 500), IsColor(Qt::blue));
    EXPECT_THAT(saved.pixelColor(700, 300), IsColor(Qt::green));
    // Strokes are counted as they are drawn, so the cancelled one is among the three.
    EXPECT_THAT(usageEvents("click_optimizePage_brush"), SizeIs(3));
}

// Erasing one side makes the layer's box smaller, which shifts its centre. The layer has to be
// placed again so that the remaining pixels don't move, and with a mirrored, scaled or turned
// layer that shift has to go through the same transformation.
TEST_F(EditorToolsTest, WhatARefineKeepsStaysWhereItWasHoweverTheLayerLies)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"as placed", [] {}},
        {"mirrored", [this] { tap("reverseImageBtn"); }},
        {"scaled and turned",
         [this] {
             phone.wheel(pointOf({900, 100}), 2);
             phone.wheel(pointOf({900, 100}), 6, Qt::ShiftModifier);
             runFor(1s);
         }},
    };
    for (const auto& [name, arrange] : cases) {
        SCOPED_TRACE(name);
        open();
        phone.clickAt(pointOf({350, 400}));
        arrange();
        const QImage before = save();

        // The subject's whole left side goes, so that what is left of it is cropped anew.
        tap("manualBtn");
        for (const double x : {110, 150, 190, 230})
            stroke({x, 150}, {x, 650});
        tap("manualConfirm");
        const QImage after = save();

        ASSERT_EQ(after.size(), before.size());
        int erased = 0;
        int moved = 0;
        // Looks at every fourth pixel both ways, 250 * 200 = 50,000 samples for 1000x800. A sample
        // that was opaque and is now clear counts as erased, and one that is opaque now in another
        // colour counts as moved. Half-transparent edge pixels are left out, since resampling
        // changes them anyway.
        for (int y = 0; y < after.height(); y += 4) {
            for (int x = 0; x < after.width(); x += 4) {
                const QColor now = after.pixelColor(x, y);
                if (now.alpha() == 0)
                    erased += before.pixelColor(x, y).alpha() == 255;
                else if (now.alpha() == 255 && !IsColor(before.pixelColor(x, y), 8).Matches(now))
                    ++moved;
            }
        }
        // Proves that the strokes hit the subject, as otherwise the next check would pass without
        // testing anything.
        EXPECT_GT(erased, 1000);
        EXPECT_LT(moved, 40) << "of the pixels that were kept";
        // Leaves the editor and picks the photo anew, so that the next case can begin with open()
        // on an unchanged layer.
        phone.top<QFPhotoPreViewController>()->popBackMethod();
        settle();
        pick(quadrantPicture(kPhotoSize));
    }
}

TEST_F(EditorToolsTest, TheLoupeDodgesTheFingerAndTheBrushKeepsItsSizeOnTheScreen)
{
    pick(quadrantPicture({1000, 1600}));
    serveMask({100, 100, 800, 1400}, {1000, 1600});
    open();
    tap("manualBtn");
    slide("penSizeSlider", 0.6);
    const int size = phone.find<Slider>("penSizeSlider")->value();

    phone.press(onPhoto({150, 150}));
    advance(150ms);
    phone.moveTo(onPhoto({200, 200}));
    // With the finger near the left edge the loupe sits on the right. Once the finger has come
    // over to the right, it moves to 10 from the left edge, for which it gets 300 ms.
    EXPECT_EQ(phone.find("magnifier")->geometry(), QRect(260, 57, 120, 120));
    // The ring is as wide as the slider's value in window units, however much the photo is scaled
    // down to fit the sheet.
    EXPECT_EQ(phone.find("touchView")->width(), size);
    phone.moveTo(onPhoto({500, 300}));
    phone.moveTo(onPhoto({850, 200}));
    advance(300ms);
    EXPECT_EQ(phone.find("magnifier")->x(), 10);
    phone.screenshot("editor-manual");
    phone.release(onPhoto({850, 200}));
    EXPECT_FALSE(phone.find("magnifier"));

    tap("ereaser_add");
    // Erasing and restoring keep separate brush sizes, so the change made for one shows up only
    // after switching back to it.
    EXPECT_EQ(phone.find<Slider>("penSizeSlider")->value(), 25);
    tap("ereaser_minus");
    EXPECT_EQ(phone.find<Slider>("penSizeSlider")->value(), size);
}

TEST_F(EditorToolsTest, AutomaticEraseTakesOneRegionOfTheLayersOwnPhotoAtATime)
{
    QImage photo = solidPicture(kPhotoSize, Qt::blue);
    {
        QPainter painter(&photo);
        painter.fillRect(200, 300, 100, 100, Qt::white);
        // This strip is 30 darker than the white and is taken with it, while the next one is 40
        // darker and is not. The two strips differ by only 10, so the comparison must be with the
        // tapped pixel and not with the neighbour.
        painter.fillRect(300, 300, 50, 100, QColor(225, 225, 225));
        painter.fillRect(350, 300, 50, 100, QColor(215, 215, 215));
        // Meets the white square only diagonally, (199, 400) against (200, 399).
        painter.fillRect(150, 400, 50, 50, Qt::white);
    }
    pick(photo);
    open();
    addLayer(Qt::magenta, {700, 50, 100, 100});
    // The layer added last would otherwise be the one that is refined.
    phone.clickAt(pointOf({250, 350}));
    tap("manualBtn");
    tap("automaticButton");

    // A fill is no crop, which alone logs its box.
    static QStringList logged;
    const QtMessageHandler earlier =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
    fillAt({250, 350});
    fillAt({500, 550});
    // Put back before the confirm, which does crop and may log.
    qInstallMessageHandler(earlier);
    EXPECT_THAT(logged, IsEmpty());
    // Takes back only the second fill, the one on the blue. The first must still reach the file.
    tap("undo");
    tap("manualConfirm");

    const QImage saved = save();
    EXPECT_EQ(saved.pixelColor(200, 300).alpha(), 0);
    EXPECT_EQ(saved.pixelColor(349, 399).alpha(), 0);
    EXPECT_EQ(saved.pixelColor(350, 350).alpha(), 255) << "beyond the tolerance";
    EXPECT_EQ(saved.pixelColor(199, 400).alpha(), 255) << "touches only by a corner";
    EXPECT_THAT(saved.pixelColor(500, 550), IsColor(Qt::blue));
    EXPECT_THAT(usageEvents("use_optimization_magicBrush"), SizeIs(1));
    EXPECT_THAT(usageEvents("click_optimizePage_brush"), IsEmpty());
}

// The fill covers the whole plain photo, which would leave a layer without a single pixel and no
// box to crop to. Both the sheet and the saved picture are expected to look as before.
TEST_F(EditorToolsTest, ErasingEverythingLeavesTheLayerUnchanged)
{
    pick(solidPicture(kPhotoSize, Qt::darkBlue));
    open();
    const QImage before = save();

    tap("manualBtn");
    tap("automaticButton");
    fillAt({300, 300});
    // The screenshot may have more pixels than the window has units, so it is scaled to the
    // window's size before a window position is used on it.
    EXPECT_THAT(phone.screenshot().scaled(phone.window().size()).pixelColor(onPhoto({300, 300})),
                IsColor(Qt::darkBlue));
    tap("manualConfirm");

    EXPECT_THAT(save(), LooksLike(before));
}

TEST_F(EditorToolsTest, MoreOpensTheFeedbackForm)
{
    open();
    tap("moreBtn");
    ASSERT_TRUE(FakeWebEngine::latest());
    // value(0) gives an empty entry if nothing was loaded, so the check fails without reading past
    // the list.
    EXPECT_EQ(FakeWebEngine::latest()->loads.value(0), Settings::url("pages/feedback_form_overseas"));
}
