/*
 * Drives the editor's panels as a user would, by clicks, drags and typing on a simulated phone,
 * and checks what they report back. A panel is placed on one shared screen, its callbacks append
 * strings to one list, and the test compares that list in order. Values set by code are checked to
 * show without being reported. Where pictures come from the network, scripted replies are put in
 * place before the chooser is made. Screenshots are taken along the way, in the state the panel
 * has at that moment.
 */
#include "Platform/Core/ImageCodec.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Painting/Canvas.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/View/MagnifierView.h"
#include "mattecraft/Sections/Main/Eraser/View/QFBeautyOperateView.h"
#include "mattecraft/Sections/Main/Eraser/View/QFChangeBottomView.h"
#include "mattecraft/Sections/Main/Eraser/View/QFCustomSizeAlert.h"
#include "mattecraft/Sections/Main/Eraser/View/QFCutSizeSelectedView.h"
#include "mattecraft/Sections/Main/Eraser/View/QFEraserErrrorViewController.h"
#include "mattecraft/Sections/Main/Eraser/View/QFEreaserToolsContainerView.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageBackgroundSelectedView.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageScrollView.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageSelectedCollectionViewCell.h"
#include "mattecraft/Sections/Main/Eraser/View/QFManualOperateEreaserView.h"
#include "mattecraft/Sections/Main/Template/Model/QFCubicPhotoModel.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "support/Account/AccountFixture.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using Cell = QFImageSelectedCollectionViewCell;

// The fixture is itself the delegate of the tool bar and of the whitening panel. Both write to
// `reports`, so the order between different callbacks can be checked as well.
class PanelsTest : public AccountFixture, public QFChangeBottomViewDelegate, public WhiteningDelegate {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The phone takes ownership of the screen; `screen` is just a borrowed pointer to it.
        screen = phone.push(std::make_unique<Screen>());
    }

    /// Where the editor puts a panel of that height.
    template <typename Panel>
    Panel* place(Panel* panel, int height, bool coversInset = false)
    {
        const int inset = screen->safeAreaInsets().bottom();
        // The top edge is the same either way. With an inset of 34, a bar of 54 starts 88 above
        // the bottom and is 54 tall, or 88 if it covers the inset.
        panel->setGeometry(0, screen->height() - inset - height, screen->width(), height + (coversInset ? inset : 0));
        // Qt keeps a child hidden when it is added to a parent already on view, so it has to be
        // shown explicitly.
        panel->show();
        runFor(100ms);
        return panel;
    }

    void tap(const QString& name)
    {
        phone.click(name);
        // Gives whatever the click started time to finish, so that the next lookup or tap meets a
        // settled panel.
        runFor(500ms);
    }

    void dragToEnd(const QString& slider)
    {
        // The drag starts at the slider's middle, not at its handle, so a slider may report a
        // value for the press before the one for the end.
        const QPoint middle = phone.centerOf(phone.find(slider));
        phone.drag(middle, {screen->width() - 1, middle.y()}, 1);
    }

    // Hands over the reports and leaves the list empty, so a later check sees just what came after
    // this call.
    QStringList takeReports() { return std::exchange(reports, {}); }

    QFMaterialModel material(const QString& title)
    {
        // The title doubles as the last part of the thumbnail's address, which lets a test script
        // the reply for one material, as with "thumbs/mint".
        return {.template_url = title + ".zip",
                .title = title,
                .thumbnails = QFTemplateResources{QFThumbnail{service().url("/thumbs/" + title)}}};
    }

    void actionForManual() override { reports << "manual"; }
    void actionForBackground() override { reports << "background"; }
    void actionForBeauty() override { reports << "beauty"; }
    void actionForWhitening() override { reports << "whitening"; }
    void actionForCutSize() override { reports << "size"; }
    void actionForMore() override { reports << "more"; }
    void applyWhitening(double whitening, double smoothing) override
    {
        // Both values go into one entry: whitening 100 with smoothing 20 reads "100/20".
        reports << QString("%1/%2").arg(whitening).arg(smoothing);
    }
    void whiteningDone() override { reports << "done"; }
    void whiteningCancelled() override { reports << "cancelled"; }

    TestPhotos photos;
    Screen* screen = nullptr;
    QStringList reports;
};

TEST_F(PanelsTest, TheBarReportsEachToolAndClosesTheGapOfWhitening)
{
    auto* bar = place(new QFChangeBottomView(screen, false), 54, true);
    // Pressed while there is no delegate yet. It must do no harm and leave no trace: the exact
    // list below has "manual" once.
    tap("manualBtn");
    bar->delegate = this;
    bar->showPopupView();
    phone.screenshot("panels-bar");
    for (const char* name : {"manualBtn", "backgroundBtn", "beautyBtn", "whiteningBtn", "cutSizeBtn", "moreBtn"})
        tap(name);
    EXPECT_THAT(reports, ElementsAre("manual", "background", "beauty", "whitening", "size", "more"));
    EXPECT_FALSE(phone.find("sizeTip"));

    bar->setWhiteningHidden(true);
    runFor(300ms);
    EXPECT_FALSE(phone.find("whiteningBtn"));
    // `QRect::right()` is the last column inside the button, so one more is the first free column.
    // Equality means that the size button has moved up with no gap.
    EXPECT_EQ(phone.find("cutSizeBtn")->x(), phone.find("beautyBtn")->geometry().right() + 1);
    bar->setWhiteningHidden(false);
    runFor(300ms);
    EXPECT_TRUE(phone.find("whiteningBtn"));
}

TEST_F(PanelsTest, OneSliderKeepsBrightnessAndSaturationApart)
{
    auto* panel = place(new QFBeautyOperateView(screen), kEditorSliderPanelHeight);
    panel->valueChanged = [this](float value, const QString& key) { reports << key + QString::number(value); };
    // Brightness is neutral at 0 and saturation at 1, so −0.3 shows as −30 and 1.25 as +25.
    // Priming and switching between the two must not call `valueChanged`.
    panel->prime({.brightness = -0.3f, .saturation = 1.25f});
    EXPECT_TRUE(phone.shows("-30"));
    tap("saturationBtn");
    EXPECT_TRUE(phone.shows("+25"));
    EXPECT_THAT(reports, IsEmpty());
    phone.screenshot("panels-adjust");

    dragToEnd("adjustSlider");
    // The far end is +100, which is 2 for saturation but 1 for brightness. A drag may report
    // several values, so the last one counts.
    EXPECT_EQ(reports.last(), "inputSaturation2");
    tap("brightnessBtn");
    // Brightness still has its primed value although the shared slider has just been dragged to
    // the end for saturation.
    EXPECT_TRUE(phone.shows("-30"));
    dragToEnd("adjustSlider");
    EXPECT_EQ(reports.last(), "inputBrightness1");
}

TEST_F(PanelsTest, AModeTakesPressesAcrossItsWholeCell)
{
    // Set before the panels are built, so that they are created with the Chinese texts.
    Settings::set("device/locale", "zh-Hans-CN");
    const std::pair<EditorPanel*, QStringList> panels[] = {
        {new QFBeautyOperateView(screen), {"brightnessBtn", "saturationBtn"}},
        {new QFEreaserToolsContainerView(screen, "美颜"), {"whitenBtn", "dermabrasionBtn"}},
        {new QFManualOperateEreaserView(screen), {"ereaser_minus", "ereaser_add"}},
    };
    for (const auto& [panel, modes] : panels) {
        place(panel, kEditorManualPanelHeight);
        phone.screenshot("panels-modes-" + panel->objectName());
        for (const QString& mode : modes) {
            // Two opposite corners of a 60 × 36 area around the centre, so a press that works just
            // on the icon or the text fails here.
            for (const QPoint offset : {QPoint(-30, -18), QPoint(30, 18)}) {
                // Selects the other mode first; otherwise the check could pass on a selection left
                // by the previous press.
                for (const QString& other : modes) {
                    if (other != mode)
                        phone.click(other);
                }
                phone.clickAt(phone.centerOf(phone.find(mode)) + offset);
                EXPECT_TRUE(phone.find<Button>(mode)->isSelected()) << mode.toStdString() << offset.x();
            }
        }
        // The next panel is placed over the same part of the screen, so this one has to go first.
        panel->hide();
    }
}

TEST_F(PanelsTest, TheWhiteningPanelTellsItsDelegate)
{
    auto* panel = place(new QFEreaserToolsContainerView(screen, "Beauty"), kEditorSliderPanelHeight);
    panel->whiteningdelegate = this;
    // Sets the second number of the report. Dragging the slider must change the first one and pass
    // this one on as it is.
    panel->beautySlider()->defaultDoubleFilterValue = 20;
    phone.screenshot("panels-whitening");
    dragToEnd("beautySlider");
    // Taking the list also clears the drag's reports, so the two buttons are checked on their own.
    EXPECT_EQ(takeReports().last(), "100/20");
    tap("whiteningConfirm");
    tap("whiteningCancel");
    EXPECT_THAT(reports, ElementsAre("done", "cancelled"));
}

TEST_F(PanelsTest, TheManualPanelReportsOnlyWhatTheUserDoes)
{
    auto* panel = place(new QFManualOperateEreaserView(screen), kEditorManualPanelHeight);
    panel->revertHandle = [this](bool isUndo) { reports << (isUndo ? "undo" : "redo"); };
    panel->selectedMinusOrAddHandle = [this](bool isErase) { reports << (isErase ? "erase" : "restore"); };
    panel->penSizeChangeHandle = [this](int size) { reports << QString::number(size); };
    panel->penSizeChangedEndHandle = [this] { reports << "released"; };
    // Moving the slider from code updates the label but must not call `penSizeChangeHandle`: no
    // "30" turns up in the list taken below.
    panel->penSizeSlider()->setValue(30);
    EXPECT_EQ(panel->penSizeValueLabel()->text(), "30");
    phone.screenshot("panels-manual");

    for (const char* name : {"undo", "redo", "ereaser_add", "automaticButton"})
        tap(name);
    EXPECT_FALSE(panel->ereaser_minus()->isSelected());
    EXPECT_TRUE(panel->automaticButton()->isSelected());
    // Unlike the slider's `setValue`, this call does report, which is the final "erase". The tap
    // on the automatic button adds nothing.
    panel->selectEraseMode();
    EXPECT_THAT(takeReports(), ElementsAre("undo", "redo", "restore", "erase"));

    dragToEnd("penSizeSlider");
    // 41 comes from the press at the slider's middle, 80 from the end of the drag, and the end
    // handler runs once, after both.
    EXPECT_THAT(reports, ElementsAre("41", "80", "released"));
}

TEST_F(PanelsTest, PaintLandsUnderThePointerAtAnyZoomAndShowsInTheLoupe)
{
    Canvas canvas({1000, 800});
    canvas.currentBrush()->color = Qt::red;
    canvas.currentBrush()->setPointSize(30);
    auto* view = new QFImageScrollView(screen, solidPicture({1000, 800}, Qt::blue), &canvas);
    view->setGeometry(50, 200, 250, 200);
    view->show();
    pump();
    // The picture starts out fitted to the view: 250 / 1000 and 200 / 800 are both 0.25.
    EXPECT_DOUBLE_EQ(view->zoomScale(), 0.25);
    // The wheel asks for far more than is allowed, and the zoom stops at 5.
    phone.wheel({100, 250}, 100);
    EXPECT_NEAR(view->zoomScale(), 5, 1e-9);
    view->setZoom(4);

    // The canvas point under (100, 100) of the view. The view sits at (50, 200), so on the phone
    // that is (150, 300), halfway along the stroke drawn next.
    const QPointF spot = QPointF(100, 100) - view->contentFrame().topLeft();
    phone.press({120, 300});
    advance(150ms);
    for (int x = 130; x <= 180; x += 10)
        phone.moveTo({x, 300});
    phone.release({180, 300});
    EXPECT_THAT(*canvas.colorAt(spot), IsColor(Qt::red));
    // A brush of 30 reaches 15 to either side of its path, so 25 below the path must be unpainted.
    EXPECT_THAT(*canvas.colorAt(spot + QPointF(0, 25)), IsColor(Qt::transparent));
    // The way back from canvas to view must end at the starting point, give or take rounding.
    EXPECT_LT((view->mapFromCanvas(spot) - QPointF(100, 100)).manhattanLength(), 2);

    MagnifierView loupe(nullptr, {0, 0, 120, 120});
    loupe.renderView = view;
    const auto loupeColor = [&](QPoint point) {
        // Points are given in the loupe's own units, while the image has `devicePixelRatio()`
        // pixels for each of them.
        return loupe.image().pixelColor(point * loupe.image().devicePixelRatio());
    };
    loupe.renderPoint = QPointF(100, 100);
    loupe.refresh();
    // The middle of the 120 × 120 loupe shows `renderPoint`; 30 below it lies outside the stroke,
    // where the blue picture shows through.
    EXPECT_THAT(loupeColor({60, 60}), IsColor(Qt::red));
    EXPECT_THAT(loupeColor({60, 90}), IsColor(Qt::blue));
    loupe.renderPoint = QPointF(50, 100);
    loupe.refresh();
    // The loupe's x = 5 is 55 left of its middle, which is −5 in the view and thus beyond its
    // edge. x = 110 is 50 to the right, back at 100 on the stroke.
    EXPECT_THAT(loupeColor({5, 60}), IsColor(Qt::transparent));
    EXPECT_THAT(loupeColor({110, 60}), IsColor(Qt::red));
}

TEST_F(PanelsTest, SizePresetsFollowTheRegionAndAreKnownToTheUsageEvents)
{
    auto* chooser = place(new QFCutSizeSelectedView(screen, false), kEditorBackgroundPanelHeight, true);
    QFCutImageTypesCollectionView* list = chooser->cutsTypeCollectionView();
    std::optional<QFCutTypeModel::SizeSpec> spec;
    const auto remember = [&](const QFCutTypeModel& preset) { spec = preset.sizeSpec(); };
    // Assigned after construction, so `spec` is empty until a preset is tapped.
    list->selecteCutTypeModelReturn = remember;
    EXPECT_EQ(list->selectedCellIdentidier, "key_customize");
    phone.screenshot("panels-ratios");
    tap("cutSize_3:4");
    EXPECT_EQ(spec, (QFCutTypeModel::SizeSpec{7500, 10000}));

    tap("sizeTabs_2");
    tap("cutSize_key_size_USpassport");
    phone.screenshot("panels-id-sizes");
    EXPECT_EQ(spec, (QFCutTypeModel::SizeSpec{600, 600, QFCutTypeModel::SizeSpec::smallPixels}));
    // Ties the two lists together: the identifier that the chooser hands out must be one that the
    // usage log can turn into an event.
    QFEraserBehaviorLog::logPassportSize(list->selectedCellIdentidier);
    EXPECT_THAT(usageEvents("click_resize_USpassport"), SizeIs(1));
    chooser->reset();
    EXPECT_EQ(list->selectedCellIdentidier, "key_customize");
    // The 1:1 preset can be found again, so the reset has left the passport tab as well as the
    // passport size.
    EXPECT_TRUE(phone.find("cutSize_1:1"));

    // The second chooser uses the same names for its controls, so the first is hidden before they
    // are looked up again.
    chooser->hide();
    QFCommonTools::setServiceRegion("CN");
    list = place(new QFCutSizeSelectedView(screen, true), kEditorBackgroundPanelHeight, true)->cutsTypeCollectionView();
    EXPECT_EQ(list->selectedCellIdentidier, "");
    EXPECT_TRUE(phone.find("cutSize_key_size_standard"));
    tap("sizeTabs_2");
    // This list has no `selecteCutTypeModelReturn`; a tap must still select the preset.
    tap("cutSize_key_size_1inch");
    EXPECT_EQ(QFEraserBehaviorLog::sizeLabel(list->selectedCellIdentidier), "一寸");
}

TEST_F(PanelsTest, ACustomSizeNeedsTwoPositiveNumbers)
{
    screen->present(std::make_unique<QFCustomSizeAlert>())->completeHandle = [this](int width, int height) {
        reports << QString("%1x%2").arg(width).arg(height);
    };
    runFor(500ms);
    // Characters other than digits are dropped, which leaves 600. The second field keeps the first
    // four digits of 123456, hence 1234.
    phone.type("customWidth", "-6a00");
    phone.type("customHeight", "0");
    // A lone zero counts as no size, so the alert cannot be confirmed although both fields are
    // filled in.
    EXPECT_FALSE(phone.find("customSizeConfirm")->isEnabled());
    phone.type("customHeight", "123456");
    phone.screenshot("panels-custom-size");
    // The Return key confirms like the button, and the alert closes itself.
    phone.key(Qt::Key_Return);
    runFor(500ms);
    EXPECT_THAT(reports, ElementsAre("600x1234"));
    EXPECT_EQ(phone.top(), screen);
}

TEST_F(PanelsTest, TheChooserKeepsAColourOnlyWhenItIsConfirmed)
{
    auto* chooser = place(new QFImageBackgroundSelectedView(screen, false), kEditorBackgroundPanelHeight);
    QFImageSelectedView* list = chooser->imageCollectionView();
    list->selectedColorReturn = [this](const QColor& color) { reports << color.name(); };
    // Cancelling calls this handler too. At that moment the pick still stands, so the entry after
    // "#000000" is "picked"; the flag is cleared afterwards, and the last confirmation finds it
    // "untouched".
    chooser->selectedSureHandle = [&](bool) { reports << (list->selectedCustomColor ? "picked" : "untouched"); };

    tap("color_e50b1a");
    phone.screenshot("panels-colours");
    EXPECT_TRUE(phone.find<Cell>("color_e50b1a")->isSelected());
    tap("backgroundConfirm");
    tap("color_000000");
    EXPECT_FALSE(phone.find<Cell>("color_e50b1a")->isSelected());
    tap("backgroundCancel");
    tap("backgroundConfirm");
    EXPECT_THAT(reports, ElementsAre("#e50b1a", "picked", "#000000", "picked", "untouched"));
    // Cancelling black brings back the last confirmed colour, in the chooser and in its list
    // alike.
    EXPECT_EQ(chooser->selectedColor, QColor(0xE50B1A));
    EXPECT_EQ(list->selectedColor, QColor(0xE50B1A));
}

TEST_F(PanelsTest, TheClearColoursCaptionIsItsOwnSizeInTheMiddle)
{
    for (const char* locale : {"en-US", "zh-Hans-CN"}) {
        Settings::set("device/locale", locale);
        auto* chooser = place(new QFImageBackgroundSelectedView(screen, false), kEditorBackgroundPanelHeight);
        phone.screenshot(QString("panels-clear-colour-") + locale);
        const auto* caption = phone.find<QLabel>("clearColorCaption");
        ASSERT_TRUE(caption) << locale;
        const QRect shown = phone.frameOf(caption);
        const QFontMetrics metrics(caption->font());
        EXPECT_EQ(caption->text(), QFLang("key_transparent"));
        // Whole, on two lines at most, no wider than its text and no more than 54 by 54.
        EXPECT_GE(shown.height(), caption->heightForWidth(shown.width())) << locale;
        // Two lines of the label's own font, but never above 54, so a large font cannot push the
        // caption past the limit.
        EXPECT_LE(shown.height(), std::min(2 * metrics.lineSpacing(), 54)) << locale;
        EXPECT_LE(shown.width(), std::min(textWidth(caption->text(), caption->font()) + 1, 54)) << locale;
        const QPoint offCentre = shown.center() - phone.frameOf(phone.find("color_clear")).center();
        // `QRect::center()` rounds to whole pixels, so a caption may be off by one and still count
        // as centred.
        EXPECT_LE(offCentre.manhattanLength(), 1) << locale;
        // Removed before the next round, so that the caption found there belongs to the chooser in
        // the new language.
        delete chooser;
    }
}

TEST_F(PanelsTest, AnOwnPhotoIsAddedOnceAndReplacesTheEarlierPick)
{
    photos.add("beach.png", solidPicture({60, 40}, Qt::cyan));
    auto* chooser = place(new QFImageBackgroundSelectedView(screen, false), kEditorBackgroundPanelHeight);
    QFImageSelectedView* list = chooser->imageCollectionView();
    list->selectedImagePhotoModelReturn = [this](const QFMediaModel& photo) { reports << photo.asset->fileName(); };
    // A colour is picked first, so that the photo has an earlier choice to replace;
    // `selectedCustomColor` must be false at the end.
    tap("color_ffffff");
    tap("backgroundTabs_1");
    // Picks the same photo twice. Both picks are reported, yet the shared list of own backgrounds
    // keeps a single entry.
    for (int time = 0; time < 2; ++time) {
        for (const char* name : {"addPhoto", "photoGrid_0", "pickerDone"})
            tap(name);
    }
    phone.screenshot("panels-photos");
    EXPECT_THAT(reports, ElementsAre("beach.png", "beach.png"));
    EXPECT_THAT(QFEraserManager::shared().customImageBackgoundList, SizeIs(1));
    EXPECT_THAT(phone.find<Cell>("photo_0")->selectedImageView()->image().pixelColor(5, 5), IsColor(Qt::cyan));
    EXPECT_EQ(chooser->selectedCurrentThemeType(), QFSelectedCurrentThemeType::mine);
    EXPECT_EQ(list->selectedCustomAlbumImage, true);
    EXPECT_FALSE(list->selectedCustomColor);
}

TEST_F(PanelsTest, TemplatesLoadWithTheirTabAndAFailedRowCanBeRetried)
{
    // The `$` ends the pattern here, so it does not also answer "categories/7/templates".
    script("categories$",
           Script::reply(Reply::success(QJsonArray{QJsonObject{{"category_id", 7}, {"title", "Studio"}}})));
    // Fails one request only; the retry is then answered by the script below it.
    script("categories/7/templates$", Script::fail(), 1);
    const QJsonValue items = Json::encode(QList{material("mint"), material("lost")});
    script("categories/7/templates$", Script::reply(Reply::success(QJsonObject{{"items", items}})));
    script("thumbs/mint",
           Script::reply(Reply::content(ImageCodec::encodePng(solidPicture({9, 9}, Qt::green)), "image/png")));
    auto* chooser = place(new QFImageBackgroundSelectedView(screen, false), kEditorBackgroundPanelHeight);
    chooser->imageCollectionView()->selecteMaterialReturn = [this](const auto& picked) { reports << *picked.title; };

    tap("backgroundTabs_2");
    phone.screenshot("panels-templates-failed");
    // The failed row's message is the retry button. Without this tap there would be no
    // `material_0` to press.
    tap("backgroundStatus");
    tap("material_0");
    EXPECT_THAT(reports, ElementsAre("mint"));
    EXPECT_EQ(chooser->selectedCurrentThemeType(), QFSelectedCurrentThemeType::material);
    EXPECT_THAT(phone.find<Cell>("material_0")->selectedImageView()->image().pixelColor(4, 4), IsColor(Qt::green));
    // No reply is scripted for the thumbnail of "lost", so its load fails and must be logged once,
    // under its own title.
    ASSERT_THAT(usageEvents("click_background_thumbnailName_failed"), SizeIs(1));
    EXPECT_EQ(usageEvents("click_background_thumbnailName_failed")[0]["__templatesName__"], "lost");
}

TEST_F(PanelsTest, AReusedCellDropsThePictureThatItWasWaitingFor)
{
    // Without a closing `$`, this answers for any thumbnail.
    script("thumbs/",
           Script::reply(Reply::content(ImageCodec::encodePng(solidPicture({9, 9}, Qt::green)), "image/png")));
    QFMediaModel photo;
    photo.asset = photos.add("late.png", solidPicture({60, 40}, Qt::cyan));
    QFCubicPhotoModel cubic{.layers = {{QFLayer{.path = photo.asset->filePath, .type = "background"}}}};
    Cell cell;
    cell.resize(60, 60);
    const auto shown = [&] { return cell.selectedImageView()->image().pixelColor(4, 4); };

    // One load for each source a cell can show: an asset, a thumbnail from the network and a
    // layer's file. Their pictures are cyan or green, so a late one would show up against the red.
    const QList<Action> loads{[&] { cell.setPhotoModel(&photo); }, [&] { cell.setMaterial(material("late")); },
                              [&] { cell.setCubic(cubic); }};
    for (const Action& load : loads) {
        load();
        cell.setImageColor(Qt::red);
        // Leaves time for the abandoned picture to arrive, since checking at once would prove
        // nothing.
        runFor(2s);
        EXPECT_THAT(shown(), IsColor(Qt::red));
    }

    cell.setImageColor(QFClear_Color);
    // The cell is never put on screen, so `isVisible()` would be false in any case; `isHidden()`
    // tells whether the label itself was hidden.
    EXPECT_FALSE(cell.clearColorTextLabel()->isHidden());
    cell.setCubic(cubic);
    settle();
    // Shows that a load left alone does arrive, so the red above is not just the result of loads
    // that never finish.
    EXPECT_THAT(shown(), IsColor(Qt::cyan));
    EXPECT_TRUE(cell.clearColorTextLabel()->isHidden());
}

TEST_F(PanelsTest, OnlyGoingBackFromTheFailureForgetsThePhoto)
{
    // The manager and the test share one model, so a change made through the manager can be read
    // from `photo`.
    const auto photo = QFEraserManager::shared().photoModel = std::make_shared<QFMediaModel>();
    photo->asset = PhotoAsset();
    // Retry comes first because it must leave the asset in place; going back clears it.
    for (const bool isBack : {false, true}) {
        auto page = std::make_unique<QFEraserErrrorViewController>();
        // Set while `page` still owns the controller, which is moved into the navigation stack on
        // the next line.
        page->closeHandle = [this](bool wentBack) { reports << (wentBack ? "back" : "retry"); };
        screen->present(std::make_unique<NavigationController>(std::move(page)), Animated::no);
        phone.screenshot("panels-failure");
        tap(isBack ? "errorBack" : "errorRetry");
        EXPECT_EQ(phone.top(), screen);
        EXPECT_EQ(photo->asset.has_value(), !isBack);
    }
    EXPECT_THAT(reports, ElementsAre("retry", "back"));
}

TEST_F(PanelsTest, TheChineseFailureLeavesNoCharacterAloneOnALine)
{
    Settings::set("device/locale", "zh-Hans-CN");
    screen->present(std::make_unique<NavigationController>(std::make_unique<QFEraserErrrorViewController>()),
                    Animated::no);
    // Without the text on screen, the empty list below would pass for no reason.
    ASSERT_TRUE(phone.shows(QFLang("key_cutoutFailed_detail")));
    phone.screenshot("panels-failure-zh");
    EXPECT_THAT(phone.textsWithShortLastLines(), IsEmpty());
}

} // namespace
