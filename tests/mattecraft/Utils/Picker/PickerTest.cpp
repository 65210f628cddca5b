/*
 * Takes both photo pickers through whole visits: QFAssetPickerViewController with its multiple
 * choice, and the plainer grid QFPhotoViewController. A fixture fills a photo folder with pictures
 * of known colours, opens a picker on a simulated phone and replaces the destinations it leads to,
 * so that a test can name which screen was opened with which photos. The tests cover access
 * rights, albums, selection limits, damaged files and library changes while a picker is open. For
 * the editor, the chosen photo travels through QFEraserManager::shared().
 */
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"
#include "mattecraft/Utils/Picker/QFAssetPickerViewController.h"
#include "mattecraft/Utils/Picker/QFPhotoViewController.h"
#include "mattecraft/Utils/Routes/PhotoDestinations.h"
#include "support/Phone.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"
#include "support/Tools/ToolsFixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Type = ShowPhotoToCutType;

// A screen that is also a CutoutEditor, so that the grid can find it again in the navigation
// stack.
struct Editor : Screen, CutoutEditor {};

QString namesOf(const QList<Asset>& assets)
{
    QStringList names;
    for (const Asset& asset : assets)
        names << asset.phAsset.fileName();
    return names.join(' ');
}

class PickerFixture : public ToolsFixture {
protected:
    // Each destination notes a description and hands back a blank screen. The photo for the editor
    // and the ID photo maker is read from QFEraserManager::shared() at that moment, so it must be
    // set there before the destination is called.
    PickerFixture()
    {
        PhotoDestinations& destinations = PhotoDestinations::shared();
        destinations.editor = [this](const QFEreaserPageEditOption& option) {
            m_option = option;
            return opened("editor " + pickedName());
        };
        destinations.idPhotoMaker = [this](const QFIDPhotoModel& standard) {
            return opened("id " + *standard.pxSize + ' ' + pickedName());
        };
        destinations.batch = [this](const auto&, const QList<Asset>& assets, const Type& type) {
            return opened((type == Type::mutilWhiteBackground ? "white batch " : "batch ") + namesOf(assets));
        };
        destinations.markRemoval = [this](const auto& model) { return opened("marks " + model->asset->fileName()); };
        destinations.clarity = [this](const PhotoAsset& asset) { return opened("clarity " + asset.fileName()); };
    }

    /// "0.png" is the oldest.
    QList<PhotoAsset> addPhotos(int count, const QString& folder = {})
    {
        QList<PhotoAsset> assets;
        // Created in rising order, so the newest-first grid counts down: of n photos cell i shows
        // n - 1 - i, and of 5 photos cell 3 shows 1.png.
        for (int number = 0; number < count; ++number)
            assets << m_photos.add(folder + QString::number(number) + ".png", solidPicture({40, 30}, colorOf(number)));
        return assets;
    }

    // Steps of 37 in 360 do not repeat a hue before number 360. rgb() turns the HSV colour into an
    // RGB one, since QColor compares the colour model too and would differ from the pixel.
    static QColor colorOf(int number) { return QColor::fromHsv(number * 37 % 360, 160, 230).rgb(); }
    static QString pickedName() { return QFEraserManager::shared().photoModel->asset->fileName(); }

    void tap(const QString& name)
    {
        m_phone.click(name);
        runFor(500ms);
    }

    void tapItems(const QList<int>& items)
    {
        for (const int item : items)
            tap(QString("photoGrid_%1").arg(item));
    }

    QColor colorIn(const QString& name) { return m_phone.find<ImageView>(name)->image().pixelColor(0, 0); }

    std::unique_ptr<Screen> opened(const QString& description)
    {
        m_opened << description;
        return std::make_unique<Screen>();
    }

    TestPhotos m_photos;
    Phone m_phone;
    QStringList m_opened;
    QFEreaserPageEditOption m_option;
};

class AssetPickerTest : public PickerFixture {
protected:
    void open(const Type& type)
    {
        openAssetPicker(*m_phone.push(std::make_unique<Screen>()), type);
        runFor(500ms);
    }

    // Works only while the picker is on top, so a test has to go back to it before asking.
    QString selection() { return namesOf(m_phone.top<QFAssetPickerViewController>()->manager().selectedAssets()); }
};

TEST_F(AssetPickerTest, OpensAfterThePromptNewestFirstWithTheTipOnce)
{
    addPhotos(12);
    m_photos.setAccess(PhotoAccess::notDetermined);
    open(Type::removeBackground);
    tap("alertAction0");
    runFor(500ms);

    EXPECT_EQ(colorIn("photoGrid_0"), colorOf(11));
    EXPECT_EQ(colorIn("photoGrid_11"), colorOf(0));
    // The fourth photo starts a new row at x 10, so the grid has three columns.
    EXPECT_EQ(m_phone.find("photoGrid_3")->x(), 10);
    EXPECT_TRUE(m_phone.shows("Recents"));
    m_phone.screenshot("picker-tip");
    tap("tipClose");
    EXPECT_FALSE(m_phone.find("leftTitleTip"));

    // The second picker must know that the tip was already shown.
    open(Type::removeBackground);
    EXPECT_TRUE(m_phone.find("multipleChoice"));
    EXPECT_FALSE(m_phone.find("leftTitleTip"));
}

TEST_F(AssetPickerTest, RefusedAccessOffersTheSettings)
{
    m_photos.setAccess(PhotoAccess::notDetermined);
    open(Type::removeBackground);
    // Refusing at the prompt ends there; the alert that leads to the settings comes with the next
    // opening.
    tap("alertAction2");
    EXPECT_FALSE(m_phone.find("alert"));

    open(Type::removeBackground);
    m_phone.screenshot("picker-refused");
    tap("alertAction1");
    EXPECT_THAT(Sandbox::openedUrls(), ElementsAre(OpenUrl::settingsUrl()));
    EXPECT_FALSE(m_phone.top<QFAssetPickerViewController>());

    // Settings that nothing opens.
    OpenUrl::setOpener([](const QUrl&, const Action& didFail) {
        postToMain(didFail);
        return true;
    });
    open(Type::removeBackground);
    tap("alertAction1");
    m_phone.screenshot("picker-settings-unopened");
    EXPECT_TRUE(m_phone.shows("The settings couldn’t be opened.")) << m_phone.texts().join(" | ").toStdString();
}

TEST_F(AssetPickerTest, TheChineseNoteOnRefusedAccessLeavesNoCharacterAloneOnALine)
{
    Settings::set("device/locale", "zh-Hans-CN");
    m_photos.setAccess(PhotoAccess::denied);
    open(Type::removeBackground);
    // Asserted, because without the alert the last check could pass without having looked at its
    // text.
    ASSERT_TRUE(m_phone.find("alert"));
    m_phone.screenshot("picker-refused-zh");
    EXPECT_THAT(m_phone.textsWithShortLastLines(), IsEmpty());
}

TEST_F(AssetPickerTest, AccessGrantedInTheSettingsOpensOnePickerAtOnce)
{
    // Two visits to the settings leave two openers waiting; the grant must bring up a single
    // picker.
    m_photos.setAccess(PhotoAccess::denied);
    open(Type::removeBackground);
    tap("alertAction1");
    open(Type::removeBackground);
    tap("alertAction1");
    EXPECT_FALSE(m_phone.top<QFAssetPickerViewController>());

    // As the settings page does.
    m_photos.setAccess(PhotoAccess::authorized);
    PhotoLibrary::shared().setLimitedSelection({});
    runFor(2s);
    const auto pickers = [&] {
        return std::ranges::count_if(m_phone.top()->navigationController()->screens(), [](Screen* screen) {
            return qobject_cast<QFAssetPickerViewController*>(screen) != nullptr;
        });
    };
    ASSERT_TRUE(m_phone.top<QFAssetPickerViewController>());
    EXPECT_EQ(pickers(), 1);
    // A later change of the library must not open a second one.
    PhotoLibrary::shared().setLimitedSelection({});
    runFor(2s);
    EXPECT_EQ(pickers(), 1);
}

TEST_F(AssetPickerTest, EverySingleTapOpensThatPhotoAlone)
{
    addPhotos(2);
    open(Type::removeBackground);
    // The same photo twice: had the first tap left it selected, the second would deselect it
    // instead of opening it.
    for (const int item : {0, 0, 1}) {
        tapItems({item});
        tap("back");
    }
    EXPECT_THAT(m_opened, ElementsAre("editor 1.png", "editor 1.png", "editor 0.png"));
    EXPECT_FALSE(m_option.defaultContainerColor);
    for (const char* event : {"click_portrait_number", "click_album_ok_all", "upload_photos_one_click_cutout"})
        EXPECT_EQ(usageEvents(event).size(), 3) << event;
}

TEST_F(AssetPickerTest, WhiteBackgroundGoesToTheEditorOrTheBatchScreen)
{
    addPhotos(5);
    open(Type::whiteBackground);
    tap("multipleChoice");
    // With a single photo, even multiple choice leads to the editor, which gets a white 800 x 800
    // container.
    tapItems({3});
    tap("pickerDone");
    EXPECT_EQ(m_option.defaultContainerWidth, 800);
    EXPECT_EQ(m_option.defaultContainerHeight, 800);
    EXPECT_EQ(m_option.defaultContainerColor, QColor(Qt::white));

    tap("back");
    // The choice of 1.png outlives the way back, so these add to it. The batch gets the photos in
    // the order of choosing, and a tap on the tick counts like one on the cell.
    tapItems({0, 4});
    m_phone.click(m_phone.find("photoGrid_2")->findChild<QWidget*>("assetSelect"));
    tap("pickerDone");
    EXPECT_THAT(m_opened, ElementsAre("editor 1.png", "white batch 1.png 4.png 0.png 2.png"));
}

TEST_F(AssetPickerTest, RetouchTakesOnePhotoAndEmptiesTheSelection)
{
    addPhotos(2);
    for (const Type::Kind kind : {Type::mosaic, Type::clear}) {
        open(kind);
        EXPECT_FALSE(m_phone.find("multipleChoice"));
        tapItems({1});
        tap("back");
        EXPECT_EQ(selection(), "");
    }
    EXPECT_THAT(m_opened, ElementsAre("marks 0.png", "clarity 0.png"));
}

TEST_F(AssetPickerTest, TheLimitStopsSelectingButNotDeselecting)
{
    addPhotos(30);
    open(Type::mutilPeople);
    // Ten taps with a limit of nine: the last one is refused with a message and one event.
    tapItems({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_TRUE(m_phone.shows("You can select up to 9 photos"));
    EXPECT_EQ(usageEvents("appear_limit_of_photos").size(), 1);
    m_phone.screenshot("picker-limit");

    // Cells 0 to 8 are selected. Seven taps deselect 0 to 6, which makes room for cell 9, so cells
    // 7, 8 and 9 remain: 29 - 7 = 22, then 21 and 20.
    tapItems({0, 1, 2, 3, 4, 5, 6, 9});
    EXPECT_EQ(selection(), "22.png 21.png 20.png");
    tap("cancelChoice");
    EXPECT_EQ(selection(), "");
    EXPECT_FALSE(m_phone.find("assetSelect"));
}

TEST_F(AssetPickerTest, SwitchingAlbumsEmptiesTheSelectionAndDisablesDone)
{
    addPhotos(2, "Trips/");
    addPhotos(3);
    // An album with no picture in it must not be offered.
    m_photos.addFile("Films/only.mp4", "film");
    open(Type::mutilObject);
    tapItems({0});
    tap("titleView");
    m_phone.screenshot("picker-albums");
    EXPECT_FALSE(m_phone.shows("Films"));
    tap("albumList_1");

    EXPECT_EQ(m_phone.find<Button>("titleView")->text(), "Trips");
    EXPECT_FALSE(m_phone.find("photoGrid_2"));
    EXPECT_EQ(selection(), "");
    EXPECT_FALSE(m_phone.find("pickerDone")->isEnabled());
}

TEST_F(AssetPickerTest, AnAlbumChosenWhileTheLibraryChangesStaysShown)
{
    addPhotos(2, "Trips/");
    addPhotos(3);
    open(Type::removeBackground);
    tap("titleView");
    // The picker fetches its album again, and before that comes the user chooses another.
    const QObject observer;
    bool chosen = false;
    // The library may signal more than once, and the tap must be made just the first time.
    QObject::connect(&PhotoLibrary::shared(), &PhotoLibrary::changed, &observer, [&] {
        if (!std::exchange(chosen, true))
            m_phone.click("albumList_1");
    });
    m_photos.add("9.png", solidPicture({40, 30}, Qt::red));
    EXPECT_TRUE(runUntil([&] { return chosen; }));
    runFor(2s);

    EXPECT_EQ(m_phone.find<Button>("titleView")->text(), "Trips");
    // Trips holds 0.png and 1.png; a late answer for Recents would show 9.png first.
    EXPECT_EQ(colorIn("photoGrid_0"), colorOf(1));
    EXPECT_FALSE(m_phone.find("photoGrid_2"));
}

TEST_F(AssetPickerTest, AnEmptyLibraryShowsTheHeaderUntilAPhotoIsSaved)
{
    open(Type::removeBackground);
    m_phone.screenshot("picker-empty");
    EXPECT_TRUE(m_phone.shows("No photos"));
    EXPECT_TRUE(m_phone.find("morePhotos"));
    EXPECT_FALSE(m_phone.find("titleView"));
    tap("accessHeader");
    EXPECT_THAT(Sandbox::openedUrls(), ElementsAre(OpenUrl::settingsUrl()));

    PhotoLibrary::shared().saveImage(solidPicture({40, 30}, Qt::red), {});
    // The open picker must turn from the empty state to the grid by itself: the header and its
    // button go, and the title appears.
    runFor(2s);
    EXPECT_EQ(colorIn("photoGrid_0"), QColor(Qt::red));
    EXPECT_FALSE(m_phone.shows("No photos"));
    EXPECT_FALSE(m_phone.find("accessHeader"));
    EXPECT_FALSE(m_phone.find("morePhotos"));
    EXPECT_TRUE(m_phone.find("titleView"));
}

TEST_F(AssetPickerTest, WithNoPhotoToSelectNeitherSelectNorItsTipShowsUntilOneComes)
{
    // The two ways to have nothing to select: no photo at all, and limited access with none
    // chosen. In the second case the photo saved by the first exists but stays out of sight.
    const struct {
        const char* name;
        std::function<void()> access;
        std::function<void()> photoComes;
    } cases[] = {
        {"empty", [] {},
         [] {
             PhotoLibrary::shared().saveImage(solidPicture({40, 30}, Qt::red), {});
         }},
        {"none-chosen", [this] { m_photos.limitAccessTo({}); }, [this] { m_photos.limitAccessTo(addPhotos(1)); }}};
    for (const auto& [name, access, photoComes] : cases) {
        // The tip is shown once only, so its flag is cleared for each case.
        UserDefaults::shared().remove("hasShowMoreEditTips");
        access();
        open(Type::removeBackground);
        m_phone.screenshot(QString("picker-nothing-to-select-") + name);
        EXPECT_TRUE(m_phone.shows("No photos")) << name;
        EXPECT_FALSE(m_phone.find("multipleChoice")) << name;
        EXPECT_FALSE(m_phone.find("leftTitleTip")) << name;

        photoComes();
        runFor(2s);
        EXPECT_FALSE(m_phone.shows("No photos")) << name;
        EXPECT_TRUE(m_phone.find("multipleChoice")) << name;
        EXPECT_TRUE(m_phone.find("leftTitleTip")) << name;
        // Drops the picker, so that the next case starts without it.
        m_phone.window().setRootScreen(std::make_unique<Screen>());
    }
}

TEST_F(AssetPickerTest, TheChineseEmptyLibraryLeavesNoCharacterAloneOnALine)
{
    Settings::set("device/locale", "zh-Hans-CN");
    open(Type::removeBackground);
    ASSERT_TRUE(m_phone.shows(QFLang("key_noPhotoOperation")));
    m_phone.screenshot("picker-empty-zh");
    EXPECT_THAT(m_phone.textsWithShortLastLines(), testing::IsEmpty());
}

TEST_F(AssetPickerTest, TheNoteOnLimitedAccessStaysInSightAndGoesWithFullAccess)
{
    m_photos.limitAccessTo(addPhotos(3).first(2));
    open(Type::removeBackground);
    m_phone.screenshot("picker-limited-tip");
    const QWidget* header = m_phone.find("accessHeader");
    ASSERT_TRUE(header);
    const QWidget* tip = m_phone.find("leftTitleTip");
    ASSERT_TRUE(tip);
    // It points at Select from just below it, and the note's text keeps clear of it.
    const QRect select = m_phone.frameOf(m_phone.find("multipleChoice"));
    const QRect bubble = m_phone.frameOf(tip);
    // QRect::bottom() is the last row inside, so this counts the free pixels between Select and
    // the bubble.
    EXPECT_EQ(bubble.top() - select.bottom() - 1, 4);
    EXPECT_GT(select.center().x(), bubble.left());
    // contentsRect() is in the header's own coordinates and has to be moved to those of the phone
    // before the two can be compared.
    const QRect text = header->contentsRect().translated(m_phone.frameOf(header).topLeft());
    EXPECT_LE(text.right(), bubble.left() - 16);
    EXPECT_GE(m_phone.frameOf(header).bottom(), bubble.bottom() - 12);
    EXPECT_FALSE(m_phone.find("photoGrid_2"));
    // Taken while the tip narrows the text, which then needs more height than after the tip is
    // closed.
    const int withTip = header->height();
    tap("tipClose");
    // A right margin of 16: the last column inside is width - 1 - 16.
    EXPECT_EQ(header->contentsRect().right(), header->width() - 17) << "the whole width again";
    EXPECT_LT(header->height(), withTip);

    m_photos.setAccess(PhotoAccess::authorized);
    PhotoLibrary::shared().setLimitedSelection({});
    runFor(2s);
    m_phone.screenshot("picker-full-access");
    EXPECT_EQ(colorIn("photoGrid_2"), colorOf(0));
    EXPECT_FALSE(m_phone.find("accessHeader"));
    EXPECT_FALSE(m_phone.find("morePhotos"));
    EXPECT_TRUE(m_phone.find("multipleChoice"));
    EXPECT_TRUE(m_phone.find("titleView"));
}

TEST_F(AssetPickerTest, LimitedAccessFollowsTheUsersChoice)
{
    m_photos.limitAccessTo(addPhotos(4).first(3));
    open(Type::mutilPeople);
    tap("tipClose");
    // Selects 0.png, 1.png and 2.png in that order. The grid for limited access lists all four,
    // newest first, so the taps there add 3.png and take away 1.png, which must then leave the
    // selection while the others keep their order.
    tapItems({2, 1, 0});
    tap("morePhotos");
    tap("limitedGrid_0");
    tap("limitedGrid_2");
    tap("limitedDone");
    runFor(1s);
    EXPECT_EQ(selection(), "0.png 2.png");
    EXPECT_EQ(colorIn("photoGrid_0"), colorOf(3));
}

TEST_F(AssetPickerTest, WithLimitedAccessOnlyTheWorkOnSeveralPhotosOffersSelect)
{
    m_photos.limitAccessTo(addPhotos(3).first(2));
    const struct {
        const char* name;
        Type::Kind kind;
        bool offersSelect;
        const char* opens;
    } cases[] = {{"clarity", Type::clear, false, "clarity 0.png"},
                 {"marks", Type::mosaic, false, "marks 0.png"},
                 {"cut-out", Type::removeBackground, true, "editor 0.png"}};
    for (const auto& [name, kind, offersSelect, opens] : cases) {
        // Emptied for each case, since ElementsAre compares the whole list.
        m_opened.clear();
        open(kind);
        m_phone.screenshot(QString("picker-limited-") + name);
        ASSERT_TRUE(m_phone.find("accessHeader")) << name;
        EXPECT_TRUE(m_phone.find("morePhotos")) << name;
        EXPECT_EQ(m_phone.find("multipleChoice") != nullptr, offersSelect) << name;
        EXPECT_EQ(m_phone.find("leftTitleTip") != nullptr, offersSelect) << name;
        if (offersSelect)
            tap("tipClose");
        // Out of multiple choice, a tap is the whole choice.
        tapItems({1});
        EXPECT_THAT(m_opened, ElementsAre(opens)) << name;
        m_phone.window().setRootScreen(std::make_unique<Screen>());
    }
}

TEST_F(AssetPickerTest, AttachmentsGoToTheOpenerWithoutEvents)
{
    addPhotos(3);
    QString picked;
    openAttachmentPicker(*m_phone.push(std::make_unique<Screen>()), 2,
                         [&](const QList<Asset>& assets) { picked = namesOf(assets); });
    runFor(500ms);
    // The limit is 2, so the third tap is ignored: cells 2 and 0 of three photos are 0.png and
    // 2.png.
    tapItems({2, 0, 1});
    m_phone.screenshot("picker-attachments");
    tap("pickerDone");
    EXPECT_EQ(picked, "0.png 2.png");
    EXPECT_FALSE(m_phone.top<QFAssetPickerViewController>());
    EXPECT_THAT(usageEvents("click_album_ok_all"), IsEmpty());
    EXPECT_THAT(usageEvents("appear_limit_of_photos"), IsEmpty());
}

TEST_F(AssetPickerTest, AChangeOfSizeBringsTheMiddlePhotoBackToTheCentre)
{
    addPhotos(60);
    open(Type::clear);
    auto* const grid = m_phone.find<ListView>("photoGrid");
    grid->setOffset(600);
    const int middle = grid->visibleItems().at(grid->visibleItems().size() / 2);
    NotificationCenter::shared().post(kContainerSizeDidChange);
    // Moves away by hand, so that the return to the middle photo 200 ms after the notice can be
    // seen.
    grid->setOffset(0);
    advance(199ms);
    EXPECT_EQ(grid->offset(), 0);
    advance(1ms);
    // Compared by row of three, as centring a row cannot tell its photos apart.
    EXPECT_EQ(grid->visibleItems().at(grid->visibleItems().size() / 2) / 3, middle / 3);
}

TEST_F(AssetPickerTest, AFinishedDownloadRepeatsTheTapOfASingleTapPicker)
{
    addPhotos(5);
    const auto manager = std::make_shared<PickerManager>(
        PickerSettings{.selectLimit = 1, .selectsOnSingleTap = true, .orderByDate = Sort::newestFirst});
    auto picker = std::make_unique<QFAssetPickerViewController>(manager);
    picker->type = Type::mutilPeople;
    m_phone.push(std::move(picker));
    runFor(500ms);
    tapItems({1});
    // This notice must leave the selection as it is.
    NotificationCenter::shared().post(kDidSyncAsset, 3);
    ASSERT_EQ(selection(), "3.png");

    // A copy marked as a cloud photo makes requestData() download it. When that ends the picker
    // repeats the tap, and a second tap on a selected photo deselects it.
    PhotoAsset inCloud = manager->selectedAssets().first().phAsset;
    inCloud.isCloudPlaceholder = true;
    PhotoImageManager::shared().requestData(inCloud, true, {});
    runFor(1s);
    EXPECT_EQ(selection(), "");
}

TEST_F(AssetPickerTest, CancellingTheAttachmentSheetHandsNothingOver)
{
    addPhotos(1);
    Screen* opener = m_phone.push(std::make_unique<Screen>());
    // Fails the test if the callback is run at all.
    openAttachmentPicker(*opener, 2, [](const QList<Asset>&) { ADD_FAILURE(); });
    runFor(500ms);
    tapItems({0});
    tap("cancelPicking");
    EXPECT_EQ(m_phone.top(), opener);
}

TEST_F(AssetPickerTest, DamagedFilesAreRefusedWithAnError)
{
    QByteArray huge = ImageCodec::encodeJpeg(noisePicture({64, 64}), 0.9);
    m_photos.addFile("truncated.jpg", huge.chopped(500));
    // Five bytes after the start of the JPEG frame header come two for the height and two for the
    // width; 0xF0F0 is 61680. replace() changes huge itself, so the truncated copy has to be taken
    // first.
    m_photos.addFile("huge.jpg", huge.replace(huge.indexOf("\xFF\xC0") + 5, 4, "\xF0\xF0\xF0\xF0"));
    m_photos.addFile("empty.png", {});
    m_photos.addFile("text.jpg", "no picture");
    m_photos.addCloudOnly("cloud.png", solidPicture({8, 8}, Qt::red));
    open(Type::clear);
    // Newest first: 1 is text.jpg, 2 empty.png, 3 huge.jpg and 4 truncated.jpg.
    for (const int item : {1, 2, 3, 4}) {
        // Clears the last message, or it could answer for this tap.
        Toast::hideAll();
        tapItems({item});
        // Its header declares 61680 × 61680, which is more than is decoded.
        const bool isHuge = item == 3;
        EXPECT_TRUE(m_phone.shows(isHuge ? "This photo is too large to open." : "This photo can’t be opened.")) << item;
    }
    m_phone.screenshot("picker-damaged");
    tapItems({0});
    EXPECT_THAT(m_opened, ElementsAre("clarity cloud.png"));
}

TEST_F(AssetPickerTest, APictureTooLargeToOpenSaysSoInItsTileAndWhenTapped)
{
    // A scan at a bit a pixel is small as a file, but would take 576 MB decoded.
    QImage scan(12000, 12000, QImage::Format_Mono);
    scan.fill(1);
    m_photos.addFile("scan.png", ImageCodec::encodePng(scan));
    open(Type::clear);
    const auto* tile = m_phone.find<ImageView>("photoGrid_0");
    ASSERT_TRUE(tile);
    EXPECT_THAT(tile->image(), LooksLike(imageNamed("platform_photo_too_large")));
    tapItems({0});
    m_phone.screenshot("picker-too-large");
    EXPECT_TRUE(m_phone.shows("This photo is too large to open."));
    EXPECT_THAT(m_opened, IsEmpty());
}

TEST_F(AssetPickerTest, ADamagedFileIsNotTickedInAnyMultipleChoiceAndSaysWhy)
{
    addPhotos(1);
    m_photos.addFile("truncated.jpg", ImageCodec::encodeJpeg(noisePicture({64, 64}), 0.9).chopped(500));
    // Three ways into multiple choice: a type that starts in it, the Select button, and
    // attachments.
    const struct {
        const char* name;
        std::function<void()> open;
    } pickers[] = {
        {"several", [&] { open(Type::mutilObject); }},
        {"select", [&] { open(Type::removeBackground), tap("multipleChoice"); }},
        {"attachment", [&] { openAttachmentPicker(*m_phone.push(std::make_unique<Screen>()), 2, {}), runFor(500ms); }},
    };
    for (const auto& [name, openPicker] : pickers) {
        openPicker();
        // The cell and its tick are tried separately, as either can select.
        for (const bool onTheTick : {false, true}) {
            Toast::hideAll();
            QWidget* cell = m_phone.find("photoGrid_0");
            ASSERT_TRUE(cell) << name;
            m_phone.click(onTheTick ? cell->findChild<QWidget*>("assetSelect") : cell);
            runFor(500ms);
            EXPECT_EQ(selection(), "") << name << ' ' << onTheTick;
            EXPECT_TRUE(m_phone.shows("This photo can’t be opened.")) << name << ' ' << onTheTick;
        }
        m_phone.window().setRootScreen(std::make_unique<Screen>());
    }
}

class PhotoGridTest : public PickerFixture {
protected:
    void open(const Type& type, bool isNewEraser = false, ManualChooseBlock block = {})
    {
        auto grid = std::make_unique<QFPhotoViewController>(std::move(block));
        grid->type = type;
        grid->isNewEraser = isNewEraser;
        m_phone.push(std::move(grid));
        runFor(500ms);
    }
};

TEST_F(PhotoGridTest, TheTypeDecidesKindEventAndScreen)
{
    addPhotos(1);
    m_photos.add("moving.GIF", solidPicture({8, 8}, Qt::red));
    m_photos.addFile("film.mov", "film");
    // Cell 0 is 0.png although it is the oldest, since neither the GIF nor the film is shown for
    // these types.
    const struct {
        Type type;
        int kind;
        const char* event;
        const char* opens;
    } cases[] = {
        {Type::object, 1, "click_others_number", "editor 0.png"},
        {Type::mutilPeople, 0, "click_portrait_number", "editor 0.png"},
        {Type::stamp, 2, "click_stamp_number", "editor 0.png"},
        {Type::clear, 2, "click_portrait_number", "editor 0.png"},
        {QFIDPhotoModel{.pxSize = "295*413", .realWidth = "295", .realHeight = "413"}, 0, "uploadPicture_IDphoto",
         "id 295*413 0.png"},
        {QFIDPhotoModel{.pxSize = "0*0"}, 0, "uploadPicture_changecolor", "id 0*0 0.png"},
        // Without a positive width and height the maker changes the colour only, and so the event says.
        {QFIDPhotoModel{.pxSize = "295*?", .realWidth = "295"}, 0, "uploadPicture_changecolor", "id 295*? 0.png"},
        {QFIDPhotoModel{.pxSize = "0*413", .realWidth = "0", .realHeight = "413"}, 0, "uploadPicture_changecolor",
         "id 0*413 0.png"},
    };
    for (const auto& [type, kind, event, opens] : cases) {
        // Cases share event names, so the count is compared with the one before.
        const qsizetype before = usageEvents(event).size();
        open(type);
        tapItems({0});
        EXPECT_EQ(QFEraserManager::shared().type, kind) << event;
        EXPECT_EQ(usageEvents(event).size(), before + 1) << event;
        EXPECT_THAT(std::exchange(m_opened, {}), ElementsAre(opens));
    }
    EXPECT_EQ(usageEvents("uploadPicture_changecolor").value(0).value("_resolution_"), "40*30");
}

TEST_F(PhotoGridTest, ALayerFromAnotherAlbumGoesBackToTheEditorThatAsked)
{
    addPhotos(3, "Trips/");
    addPhotos(5);
    // Two editors are open; the layer must come back to the upper one, which the grid was opened
    // from.
    m_phone.push(std::make_unique<Editor>());
    Screen* const editor = m_phone.push(std::make_unique<Editor>());
    QStringList added;
    NotificationCenter::shared().observe("addNewEraser", editor, [&] { added << pickedName(); });
    open(Type::people, true);
    m_phone.screenshot("grid");
    tap("gridRight");
    m_phone.screenshot("grid-albums");

    const auto pile = m_phone.find("albumTable_1")->findChildren<ImageView*>();
    // The last view holds the newest photo of the album and the one before it the next.
    EXPECT_EQ(pile[2]->image().pixelColor(0, 0), colorOf(2));
    EXPECT_EQ(pile[1]->image().pixelColor(0, 0), colorOf(1));
    EXPECT_EQ(pile[0]->image(), imageNamed("imageDefault3"));
    tap("albumTable_1");
    EXPECT_FALSE(m_phone.find("gridRight"));
    tapItems({0});
    // The photo reaches the editor by notification; no new screen is opened.
    EXPECT_THAT(added, ElementsAre("2.png"));
    EXPECT_THAT(m_opened, IsEmpty());
    EXPECT_EQ(m_phone.top(), editor);
}

TEST_F(PhotoGridTest, AReplacementGoesBackToTheLowestEditor)
{
    addPhotos(1);
    Screen* const lowest = m_phone.push(std::make_unique<Editor>());
    m_phone.push(std::make_unique<Editor>());
    QString chosen;
    // Given a block, the grid returns to the lowest editor, not to the nearest as above, and the
    // manager already has the photo when the block runs.
    open(Type::people, true, [&](QFEraserManager&) { chosen = pickedName(); });
    tapItems({0});
    EXPECT_EQ(chosen, "0.png");
    EXPECT_EQ(m_phone.top(), lowest);
}

TEST_F(PhotoGridTest, ALibraryChangeKeepsTheAlbumUntilItIsGone)
{
    addPhotos(1, "Trips/");
    addPhotos(3);
    open(Type::people);
    tap("gridRight");
    tap("albumTable_1");
    // Changes the album on show: the grid must grow to two photos and stay in Trips.
    addPhotos(2, "Trips/");
    runFor(1s);
    EXPECT_EQ(m_phone.top()->navigationBar().title(), "Trips");
    EXPECT_THAT(m_phone.find<ListView>("photoGrid")->visibleItems(), ElementsAre(0, 1));

    // With the folder goes the album, and the grid falls back to Recents with its three photos.
    QDir(m_photos.folder() + "/Trips").removeRecursively();
    runFor(1s);
    EXPECT_EQ(m_phone.top()->navigationBar().title(), "Recents");
    EXPECT_THAT(m_phone.find<ListView>("photoGrid")->visibleItems(), ElementsAre(0, 1, 2));
}

TEST_F(PhotoGridTest, FullAccessGrantedWhileItIsOpenEndsTheNoteOnLimitedAccess)
{
    m_photos.limitAccessTo(addPhotos(3).first(1));
    open(Type::idCard);
    EXPECT_TRUE(m_phone.find("accessHeader"));
    // The same button depends on access: it offers more photos while access is limited and the
    // albums once it is full.
    EXPECT_EQ(m_phone.find<Button>("gridRight")->text(), "More photos");
    EXPECT_THAT(m_phone.find<ListView>("photoGrid")->visibleItems(), ElementsAre(0));

    m_photos.setAccess(PhotoAccess::authorized);
    PhotoLibrary::shared().setLimitedSelection({});
    runFor(2s);
    EXPECT_FALSE(m_phone.find("accessHeader"));
    EXPECT_EQ(m_phone.find<Button>("gridRight")->text(), "Albums");
    EXPECT_THAT(m_phone.find<ListView>("photoGrid")->visibleItems(), ElementsAre(0, 1, 2));
}

TEST_F(PhotoGridTest, ALateThumbnailNeverLandsInAReusedCell)
{
    addPhotos(90);
    open(Type::people);
    auto* const grid = m_phone.find<ListView>("photoGrid");
    // These requests are still under way when the cells go back to photos that are in memory.
    grid->setOffset(grid->maximumOffset());
    grid->setOffset(0);
    settle();
    // Cell i must show photo 89 - i, whichever answer came last.
    for (const int item : grid->visibleItems())
        EXPECT_EQ(colorIn(QString("photoGrid_%1").arg(item)), colorOf(89 - item));
}

} // namespace
