/*
 * Walks through the ID photo feature on a simulated phone, from its home over the photo grid or
 * the search into the maker, with a scripted service behind it. The fixture pushes the home, and
 * its helpers add a photo, open an entry and wait for the cutout, so many tests begin in the maker
 * and then read the saved photo, the top screen, the toasts or the usage events.
 * QFEraserManager::shared() carries the picked photo into the maker and is emptied when the maker
 * is left. Derived fixtures change a device setting before the home exists. The last tests read
 * the lists of standards without a maker.
 */
#include "Platform/Core/Folders.h"
#include "Platform/Core/Json.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "QFShareLib/QFShareLib.h"
#include "mattecraft/App/Destinations.h"
#include "mattecraft/Sections/IDCardMade/QFIDCardMadeController.h"
#include "mattecraft/Sections/IDCardMade/QFIDPhotoHomeVC.h"
#include "mattecraft/Sections/IDCardMade/QFIDPhotoSearchVC.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageSelectedCollectionViewCell.h"
#include "mattecraft/Sections/Main/Home/QFHomeViewController.h"
#include "mattecraft/Sections/Main/Template/Model/QFCutTypeModel.h"
#include "mattecraft/Utils/Picker/QFPhotoViewController.h"
#include "support/Account/AccountFixture.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr QColor kBlue(0x6C, 0xB8, 0xF2);

class IDPhotoTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // The base fixture and the photo destinations come first, because the entries of the home
        // lead to those screens.
        AccountFixture::SetUp();
        installPhotoDestinations();
        home = phone.push(std::make_unique<QFIDPhotoHomeVC>());
    }

    void tap(const QString& name)
    {
        phone.click(name);
        // Half a second lets the change of screens finish, so that the next lookup meets the new
        // one. Tests that need the moment right after a click use phone.click() instead.
        runFor(500ms);
    }

    /// Takes a new photo to the maker through one of the home's entries, and returns before it is cut out.
    void pick(const QString& entry, QSize size = {300, 400})
    {
        // The photo is in the library before the grid opens, where it is expected as the first
        // cell.
        photos.add("photo.png", subjectPhoto(size));
        tap(entry);
        phone.click("photoGrid_0");
    }

    void make(const QString& entry, QSize size = {300, 400})
    {
        pick(entry, size);
        // A failing ASSERT leaves only this helper. The test that called it goes on.
        ASSERT_TRUE(runUntil([&] { return phone.find("photoArea"); }));
        runFor(500ms);
    }

    QImage save()
    {
        tap("save");
        // Null as long as nothing was saved, by which a test can tell that a save was held back.
        return photos.lastSaved();
    }

    QList<int> markedColors()
    {
        // All six cells are read, so a comparison with one index also shows that no second colour
        // is marked.
        QList<int> marked;
        for (int index = 0; index < 6; ++index) {
            if (phone.find<QFImageSelectedCollectionViewCell>(QString("idColor_%1").arg(index))->isSelected())
                marked << index;
        }
        return marked;
    }

    // Taken two pixels inside the corner, where the untouched subject leaves the background
    // visible.
    QColor previewCorner() { return phone.find("photoArea")->grab().toImage().pixelColor(2, 2); }

    QStringList matches()
    {
        QStringList titles;
        // Rows are numbered from 0, so the count of titles so far names the next row, and the
        // first number without a row ends the loop.
        while (QWidget* row = phone.find(QString("matches_%1").arg(titles.size())))
            titles << row->accessibleName();
        return titles;
    }

    TestPhotos photos;
    QFIDPhotoHomeVC* home = nullptr;
};

/// Narrow enough that the first line of the hint for no result wraps.
class NarrowIDPhotoTest : public IDPhotoTest {
protected:
    // GoogleTest calls SetUp() after the constructor, so the width is in place before the home is
    // built.
    NarrowIDPhotoTest() { Settings::set("device/width", "240"); }
};

class MainlandIDPhotoTest : public IDPhotoTest {
protected:
    // Set before SetUp() as well, since the home is built there and shows texts of the locale.
    MainlandIDPhotoTest() { Settings::set("device/locale", "zh-Hans-CN"); }
};

TEST_F(IDPhotoTest, AStandardIsSavedAtItsSizeOnTheChosenColourAfterALogin)
{
    phone.screenshot("id-home");
    make("standards_0");
    phone.screenshot("id-maker");
    EXPECT_EQ(phone.find("widthIndicator")->accessibleName(), "295px");
    EXPECT_EQ(phone.find("heightIndicator")->accessibleName(), "413px");
    EXPECT_THAT(markedColors(), ElementsAre(0));
    EXPECT_THAT(previewCorner(), IsColor(kBlue));

    tap("idColor_2");
    EXPECT_THAT(markedColors(), ElementsAre(2));
    // Nobody is signed in yet, so this tap leads to the login and the album stays empty.
    EXPECT_TRUE(save().isNull());
    // Whatever the login put above the maker goes away without animation, so that the result below
    // arrives with the maker on top.
    if (!phone.top<QFIDCardMadeController>())
        phone.top()->dismiss(Animated::no);
    // The result of the login carries on the save that was waiting. Nothing taps the button again
    // before the album is read.
    QFShareLib::loginResultCallback(true, newAccount());
    runFor(1s);

    ASSERT_THAT(photos.saved(), SizeIs(1));
    EXPECT_TRUE(phone.shows("Saved to your album"));
    // FF D8 are the first bytes of a JPEG file. The small tolerances on colours below leave room
    // for its lossy coding.
    EXPECT_TRUE(readFile(photos.saved().first().filePath)->startsWith("\xFF\xD8"));
    const QImage saved = photos.lastSaved();
    EXPECT_EQ(saved.size(), QSize(295, 413));
    EXPECT_THAT(saved.pixelColor(5, 5), IsColor(QColor(0xE44646), 2));
    // The subject is cropped and stands on the lower edge, with its colours untouched.
    EXPECT_THAT(saved.pixelColor(147, 400), IsColor(kSubjectColor, 4));
    EXPECT_THAT(saved.pixelColor(15, 216), IsColor(kSubjectColor, 4));
    for (const char* event : {"click_photoSize", "removeSuccess_IDphoto", "click_photoEdit_save"})
        EXPECT_THAT(usageEvents(event), SizeIs(1)) << event;
    EXPECT_THAT(usageEvents("use_IDphoto_cosmetic"), IsEmpty());
}

TEST_F(IDPhotoTest, AStandardWithoutAWholeSizeOnlyChangesTheColour)
{
    photos.add("photo.png", subjectPhoto({300, 400}));
    auto grid = std::make_unique<QFPhotoViewController>();
    // The height is absent and the pixel text is no whole size, so hasSize() is false. The maker
    // must then act as for a mere change of colour, with the second colour marked and the events
    // of that entry.
    grid->type = QFIDPhotoModel{.pxSize = "295*?", .realWidth = "295"};
    phone.push(std::move(grid));
    runFor(500ms);
    phone.click("photoGrid_0");
    ASSERT_TRUE(runUntil([&] { return phone.find("photoArea"); }));
    runFor(500ms);

    EXPECT_FALSE(phone.find("widthIndicator") || phone.find("heightIndicator"));
    EXPECT_THAT(markedColors(), ElementsAre(1));
    for (const char* event : {"uploadPicture_changecolor", "removeSuccess_changecolor"})
        EXPECT_THAT(usageEvents(event), SizeIs(1)) << event;
    for (const char* event : {"uploadPicture_IDphoto", "removeSuccess_IDphoto"})
        EXPECT_THAT(usageEvents(event), IsEmpty()) << event;
}

TEST_F(IDPhotoTest, ChangingTheColourKeepsThePhotosSize)
{
    signIn();
    make("changeColor", {1200, 800});
    EXPECT_FALSE(phone.find("widthIndicator") || phone.find("heightIndicator"));
    EXPECT_THAT(markedColors(), ElementsAre(1));
    // With no standard the output keeps the photo's own 1200 by 800, whatever size the preview has
    // on the screen.
    EXPECT_EQ(save().size(), QSize(1200, 800));
    EXPECT_THAT(photos.lastSaved().pixelColor(5, 5), IsColor(Qt::white, 1));
    EXPECT_THAT(usageEvents("uploadPicture_changecolor"), ElementsAre(QJsonObject{{"_resolution_", "1200*800"}}));
    for (const char* event : {"click_changecolor", "removeSuccess_changecolor", "click_changecolor_save"})
        EXPECT_THAT(usageEvents(event), SizeIs(1)) << event;

    tap("idColor_4");
    // This choice is a gradient, so the first and the last of the 800 rows have different colours.
    const QImage graded = save();
    EXPECT_THAT(graded.pixelColor(5, 0), IsColor(QColor(0x4987DB), 3));
    EXPECT_THAT(graded.pixelColor(5, 799), IsColor(QColor(0xCDE4FB), 3));
}

TEST_F(IDPhotoTest, TheSavedPhotoFollowsMovesAndPinchesOnThePage)
{
    signIn();
    make("standards_0");
    const QPoint center = phone.centerOf(phone.find("photoArea"));
    // Turning the wheel back shrinks the subject, and the drag takes it to the upper left. That
    // uncovers background on the right and below, where the samples are taken.
    phone.wheel(center, -8);
    phone.drag(center, center + QPoint(-70, -120));
    // Scaled to the size of the saved photo, so that the same three points can be checked in both
    // pictures.
    const QImage preview = phone.find("photoArea")->grab().toImage().scaled(295, 413);
    const QImage saved = save();
    for (const QImage& picture : {preview, saved}) {
        EXPECT_THAT(picture.pixelColor(79, 100), IsColor(kSubjectColor, 4));
        EXPECT_THAT(picture.pixelColor(200, 100), IsColor(kBlue, 2));
        EXPECT_THAT(picture.pixelColor(79, 260), IsColor(kBlue, 2));
    }

    const QWidget* page = phone.find("idPhotoStage");
    const QPoint below = phone.centerOf(page) + QPoint(0, page->height() / 2 + 5);
    phone.press(below - QPoint(0, 60));
    phone.moveTo(below - QPoint(0, 20));
    // The pointer is now 15 points above the lower edge of the stage. The next move ends 5 points
    // below that edge and must leave the cutout where it is.
    const QRect frame = phone.find("cutout")->geometry();
    phone.moveTo(below);
    phone.release(below);
    EXPECT_EQ(phone.find("cutout")->geometry(), frame);

    // Enlarged this far, the subject covers even the upper right corner of the saved photo, which
    // the small subject had left to the background.
    phone.wheel(center, 20);
    for (int turn = 0; turn < 30; ++turn)
        phone.wheel(center, 10);
    EXPECT_THAT(save().pixelColor(290, 5), IsColor(kSubjectColor, 4));
}

TEST_F(IDPhotoTest, BeautyStartsAtFiftyAndReachesTheSavedPhoto)
{
    signIn();
    make("standards_0");
    // Each call makes a real save and reads the green of a pixel in the middle of the subject,
    // which rises with whitening. The saves also count for the usage events below.
    const auto savedGreen = [&] { return save().pixelColor(147, 216).green(); };
    const auto slideTo = [&](int value) {
        Slider* slider = phone.find<Slider>("beautySlider");
        // Both whitening and smoothing must start at 50, as this runs once for each.
        EXPECT_EQ(slider->value(), 50);
        slider->setValue(value);
    };
    const int plain = savedGreen();
    tap("beautyTab");
    EXPECT_FALSE(phone.find("idColor_0"));
    // Opening the tab is enough to apply the starting values. The slider has not been touched yet.
    const int whitened = savedGreen();
    EXPECT_GT(whitened, plain + 5);

    slideTo(0);
    tap("dermabrasionBtn");
    slideTo(30);
    EXPECT_LT(savedGreen(), whitened - 5);
    // The save before the tab was opened sends no event. Each value is reported as used or not, so
    // whitening at 0 gives "0" and smoothing at 30 gives "1".
    EXPECT_THAT(usageEvents("use_IDphoto_cosmetic"), ElementsAre(QJsonObject{{"_whitening_", "1"}, {"_smooth_", "1"}},
                                                                 QJsonObject{{"_whitening_", "0"}, {"_smooth_", "1"}}));

    tap("colorTab");
    EXPECT_FALSE(phone.find("beautySlider"));
    tap("beautyTab");
    // The page was rebuilt or shown anew after the colours, and still has smoothing chosen with
    // its value of 30.
    EXPECT_EQ(phone.find<Slider>("beautySlider")->value(), 30);
    EXPECT_THAT(usageEvents("click_IDphoto_cosmetic"), SizeIs(2));
}

TEST_F(IDPhotoTest, TheSaveTitleLeansRightByItsNegativeInset)
{
    make("standards_0");
    auto* save = phone.find<Button>("save");
    EXPECT_EQ(save->size(), QSize(textWidth(save->text(), systemFont(14, QFont::Medium)) + 20, 28));
    // The title is dark here, so its ink is sought in that colour.
    const double inset = inkCentre(save, QColor(0x222222));
    save->setContentInsets({});
    // The inset widens the title's room by 3 on the right, which moves its centre by half of that.
    EXPECT_NEAR(inset - inkCentre(save, QColor(0x222222)), 1.5, 0.25);
}

TEST_F(IDPhotoTest, BackAsksBeforeLeavingAndASwipeDoesNothing)
{
    make("standards_0");
    // A drag from the left edge is the gesture for going back. Here it must neither leave nor ask.
    phone.drag({2, 680}, {340, 680});
    runFor(1s);
    ASSERT_TRUE(phone.top<QFIDCardMadeController>());

    tap("back");
    phone.screenshot("id-leave");
    // The first action stays in the maker and the second leaves it.
    tap("alertAction0");
    ASSERT_TRUE(phone.top<QFIDCardMadeController>());
    tap("back");
    tap("alertAction1");
    EXPECT_TRUE(phone.top<QFPhotoViewController>());
    // Leaving also drops the shared photo, so that it does not linger for the next screen that
    // reads the manager.
    EXPECT_FALSE(QFEraserManager::shared().photoModel);
}

TEST_F(IDPhotoTest, AfterASaveBackLeavesAtOnceUnlessSomethingChangedSince)
{
    const QString question = "Leave now? Anything you haven’t saved will be lost.";
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"colour", [&] { tap("idColor_2"); }},
        {"move",
         [&] {
             const QPoint center = phone.centerOf(phone.find("photoArea"));
             phone.drag(center, center + QPoint(30, 20));
         }},
        {"pinch", [&] { phone.wheel(phone.centerOf(phone.find("photoArea")), -2); }},
        {"beauty",
         [&] {
             tap("beautyTab");
             phone.find<Slider>("beautySlider")->setValue(20);
             runFor(500ms);
         }},
    };
    // Without a login each save would stop at the login and the changes would stay unsaved.
    signIn();
    make("standards_0");
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Saving at the start of each turn makes the change under test the only one that is not
        // saved.
        save();
        change();
        tap("back");
        EXPECT_TRUE(phone.shows(question));
        tap("alertAction0");
        // Saves the change again, so the swipe is tried with nothing left to lose. It must still
        // not leave the maker.
        save();
        phone.drag({2, 680}, {340, 680});
        runFor(1s);
        ASSERT_TRUE(phone.top<QFIDCardMadeController>());
    }
    // The last turn ended with a save and nothing has changed since, so back leaves without the
    // question.
    tap("back");
    EXPECT_FALSE(phone.shows(question));
    EXPECT_TRUE(phone.top<QFPhotoViewController>());
    EXPECT_FALSE(QFEraserManager::shared().photoModel);
}

TEST_F(IDPhotoTest, AFailedCutoutShowsItsToastAndClosesTheMaker)
{
    signIn();
    // A state of -1 in the answer makes the cutout fail after the photo was accepted.
    script("GET .*segmentation/", Script::reply(Reply::success(QJsonObject{{"state", -1}})));
    pick("standards_0");
    EXPECT_TRUE(phone.shows("Making your photo..."));
    phone.click("idColor_2");
    EXPECT_TRUE(phone.shows("换一张图试试呢～"));
    // Saving before there is a cutout must write nothing, which the empty album at the end
    // confirms.
    phone.click("save");

    ASSERT_TRUE(runUntil([&] { return phone.shows(QFLang("key_create_fail")); }));
    // The message is a view of its own, found as failureToast, and not one of the common toasts.
    EXPECT_THAT(Toast::all(), IsEmpty());
    // Still there after 1.9 seconds and gone after 2.3, so it stays for about two.
    advance(1900ms);
    phone.screenshot("id-failed");
    EXPECT_TRUE(phone.find("failureToast"));
    advance(400ms);
    EXPECT_FALSE(phone.find("failureToast"));
    phone.click("back");
    advance(600ms);
    // Back has been pressed and yet all four screens are still on the stack. The maker closes
    // within the next 600 ms with no further press.
    EXPECT_THAT(home->navigationController()->screens(), SizeIs(4));
    advance(600ms);
    EXPECT_TRUE(phone.top<QFPhotoViewController>());
    EXPECT_THAT(photos.saved(), IsEmpty());
}

TEST_F(IDPhotoTest, ADamagedPhotoCannotBeOpenedAndClosesTheMaker)
{
    // The photo is put into the manager by hand, in the place of a pick from the grid. The maker
    // reads it from there when it is pushed.
    QFEraserManager::shared().photoModel = std::make_shared<QFMediaModel>();
    // The file declares 11000 by 11000 pixels. The photo is refused on the phone, before any
    // request is sent.
    QFEraserManager::shared().photoModel->asset = photos.addFile("damaged.jpg", jpegDeclaring({11000, 11000}));
    phone.push(std::make_unique<QFIDCardMadeController>(QFIDPhotoModel{.pxSize = "295*413"}));
    ASSERT_TRUE(runUntil([&] { return phone.shows("This photo can’t be opened."); }));
    phone.screenshot("id-damaged");
    EXPECT_THAT(phone.textsWithShortLastLines(), IsEmpty());
    advance(3s);
    EXPECT_EQ(phone.top(), home);
    EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(IDPhotoTest, AFailedWriteIsLoggedAndNotCalledSaved)
{
    signIn();
    make("standards_0");
    // /dev/null is no folder, so nothing can be created below it and the write fails whatever
    // rights the test runs with.
    Settings::set("photos/folder", "/dev/null/photos");
    tap("save");
    EXPECT_THAT(Toast::all(), IsEmpty());
    EXPECT_THAT(logText().toStdString(), HasSubstr("证件照图片保存错误信息 + "));
}

TEST_F(IDPhotoTest, EntriesThatLeadNowhereSayWhy)
{
    // Taken before the tap, as the tap itself lets half a second pass.
    const Duration start = Clock::uptime();
    tap("resizeFile");
    EXPECT_TRUE(phone.shows("This isn’t available yet"));
    EXPECT_THAT(usageEvents("click_filesize"), SizeIs(1));
    // Runs only for what is left until 1.9 seconds after the start, about 1.4 seconds. The check
    // after another 200 ms then lies just beyond the two seconds.
    runFor(start + 1900ms - Clock::uptime());
    EXPECT_TRUE(phone.shows("This isn’t available yet")) << "for two seconds";
    runFor(200ms);
    EXPECT_FALSE(phone.shows("This isn’t available yet"));

    photos.setAccess(PhotoAccess::denied);
    tap("standards_1");
    EXPECT_TRUE(phone.shows(QFLang("key_no_album_access")));
    // The choice of a size is counted even though the denied access keeps the grid closed.
    EXPECT_THAT(usageEvents("click_photoSize"), SizeIs(1));
    tap("alertAction0");
    EXPECT_EQ(phone.top(), home);
}

TEST_F(IDPhotoTest, AfterAFreshGrantTheAlbumFollowsTheLibraryAndIsHandedOn)
{
    photos.setAccess(PhotoAccess::notDetermined);
    tap("standards_1");
    // Answering the question goes straight on to the grid, for the standard that was tapped before
    // it.
    tap("alertAction0");
    ASSERT_TRUE(phone.top<QFPhotoViewController>());
    EXPECT_EQ(phone.top<QFPhotoViewController>()->type.standard, hotStandards()[1]);
    tap("back");

    const PhotoAsset photo = photos.add("new.png", solidPicture({8, 8}, Qt::red));
    PhotoLibrary::shared().saveImage(solidPicture({8, 8}, Qt::blue), {});
    // One photo was added from outside and one saved through the library. The home's album must
    // reach both without the home being opened again.
    ASSERT_TRUE(runUntil([&] { return home->userAlbum && home->userAlbum->count == 2; }));

    photos.limitAccessTo({photo});
    ListView* table = phone.find<ListView>("standards");
    table->setOffset(table->maximumOffset());
    // Kept for comparison: the grid is opened from the search this time and must get the album
    // that the home holds, together with the limited access.
    const auto album = home->userAlbum;
    phone.click("moreSizes");
    phone.click("hotStandard_2");
    const auto* grid = phone.top<QFPhotoViewController>();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->qfAlbumModel, album);
    EXPECT_EQ(grid->type.standard, hotStandards()[2]);
    EXPECT_TRUE(grid->isLimited);
}

TEST_F(IDPhotoTest, APhotoJustSavedIsInTheNextGrid)
{
    signIn();
    photos.add("photo.png", subjectPhoto({300, 400}));
    // From the app's home, which hands on the album that it keeps.
    phone.showRoot(std::make_unique<NavigationController>(std::make_unique<QFHomeViewController>()));
    runFor(500ms);
    tap("home_idPhoto");
    tap("changeColor");
    phone.click("photoGrid_0");
    ASSERT_TRUE(runUntil([&] { return phone.find("photoArea"); }));
    runFor(500ms);
    tap("save");
    ASSERT_THAT(photos.saved(), SizeIs(1));

    // The photo is saved, so the first back leaves the maker at once and the second leaves the
    // grid.
    tap("back");
    tap("back");
    ASSERT_TRUE(phone.top<QFIDPhotoHomeVC>());
    tap("changeColor");
    phone.screenshot("id-grid-after-save");
    // Two cells mean that the saved photo has joined the picked one. The newest comes first, which
    // the file name below confirms.
    EXPECT_TRUE(phone.find("photoGrid_1"));
    phone.click("photoGrid_0");
    ASSERT_TRUE(runUntil([&] { return phone.find("photoArea"); }));
    EXPECT_EQ(QFEraserManager::shared().photoModel->asset->fileName(), photos.saved().first().fileName());
}

TEST_F(IDPhotoTest, TheSearchShowsTagsMatchesOrNoResult)
{
    tap("searchStandards");
    phone.screenshot("id-tags");
    EXPECT_TRUE(phone.find("standardQuery")->hasFocus());
    EXPECT_EQ(phone.find("hotStandard_0")->pos(), QPoint(16, 40));
    const QWidget* cloud = phone.find("hotStandards");
    // Each tag must keep 16 points from both sides of the cloud.
    for (const Button* tag : cloud->findChildren<Button*>())
        EXPECT_TRUE(cloud->rect().adjusted(16, 0, -16, 0).contains(tag->geometry())) << tag->text().toStdString();

    phone.type("standardQuery", "600*600");
    phone.screenshot("id-matches");
    // The query is compared with the sizes too, not just with the titles.
    EXPECT_THAT(matches(), ElementsAre("US passport", "US visa"));
    EXPECT_TRUE(phone.shows("600*600px | 51*51mm"));
    EXPECT_FALSE(phone.find("hotStandards") || phone.find("noResult"));
    const QWidget* list = phone.find("matches");
    // A click on the empty lower part of the list takes the focus from the field and must keep the
    // matches.
    phone.clickAt(list->mapTo(list->window(), QPoint(20, list->height() - 20)));
    EXPECT_FALSE(phone.find("standardQuery")->hasFocus());
    EXPECT_THAT(matches(), ElementsAre("US passport", "US visa"));

    // Upper and lower case differ in the search: "VI" finds nothing although "US visa" is listed.
    phone.type("standardQuery", "VI");
    phone.screenshot("id-no-result");
    EXPECT_TRUE(phone.find("noResult"));
    EXPECT_THAT(matches(), IsEmpty());
    tap("standardQueryClear");
    EXPECT_TRUE(phone.find("hotStandards") && !phone.find("noResult"));
    // The search runs for each typed letter, so "V" and "VI" are two events without a result.
    // Emptying the field adds none.
    EXPECT_THAT(usageEvents("enter_search_noresult_size"),
                ElementsAre(QJsonObject{{"text", "V"}}, QJsonObject{{"text", "VI"}}));

    // This query is a size in millimetres. It leads to the standard whose height is 827 pixels.
    phone.type("standardQuery", "50*70");
    tap("matches_0");
    EXPECT_EQ(phone.top<QFPhotoViewController>()->type.standard.realHeight, "827");
    tap("back");
    phone.type("standardQuery", "Schengen");
    EXPECT_THAT(matches(), ElementsAre("Schengen visa"));
    tap("cancelSearch");
    EXPECT_EQ(phone.top(), home);
}

TEST_F(IDPhotoTest, ATagIsAsWideAsItsTitleWrappedInTwoHundredPoints)
{
    const QFont font = systemFont(14);
    const QString first = "Passport photo for the";
    const QString second = "Republic of Example";
    // Too long for one line, it wraps after the first part.
    ASSERT_GT(textWidth(first + " Republic", font), 200);
    ASSERT_LE(textWidth(first, font), 200);
    // The frame is as wide as the longer of the two lines, plus 20 points of margin, and not the
    // full 220.
    const int wrapped = std::max(textWidth(first, font), textWidth(second, font)) + 20;
    const int letter = textWidth("W", font);
    const struct {
        QString text;
        int narrowest;
        int widest;
    } cases[] = {
        {"US visa", textWidth("US visa", font) + 19, textWidth("US visa", font) + 21},
        {first + ' ' + second, wrapped - 1, wrapped + 1},
        // One word longer than the box is broken where the box ends.
        {QString("W").repeated(30), 220 - letter, 220},
    };
    for (const auto& [text, narrowest, widest] : cases) {
        const int width = hotTagFrame({}, text).width();
        EXPECT_TRUE(width >= narrowest && width <= widest) << text.toStdString() << ": " << width;
    }
}

TEST_F(NarrowIDPhotoTest, TheNoResultHintKeepsItsLineSpacingWhereALineWraps)
{
    tap("searchStandards");
    phone.type("standardQuery", "VI");
    phone.screenshot("id-no-result-narrow");
    const QWidget* view = phone.find("noResult");
    QList<QRect> lines = phone.inkLines(view, QColor(0x999999));
    // The soft edges of the title above have some of that grey too.
    const auto titles = view->findChildren<Label*>();
    const auto title = std::ranges::find(titles, QFLang("key_not_found"), &Label::text);
    ASSERT_NE(title, titles.end());
    // Drops the lines that belong to the title, so that the distances are measured within the hint
    // alone.
    lines.removeIf([&](const QRect& line) { return line.top() <= (*title)->geometry().bottom(); });
    // The loop below begins with the third line, so with fewer it would check nothing.
    ASSERT_GE(lines.size(), 3);
    // Every line starts with capitals or quotes, so that each lies a line of the font and 10 points below the last,
    // whether the text wraps there or breaks.
    const int pitch = lines[1].top() - lines[0].top();
    EXPECT_GE(pitch, QFontMetrics(systemFont(14)).height() + 10);
    for (qsizetype i = 2; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i].top() - lines[i - 1].top(), pitch, 2) << i;
}

TEST_F(MainlandIDPhotoTest, TagsShowTheRawTitlesAndTheSearchReachesTheFullList)
{
    phone.screenshot("id-home-zh");
    EXPECT_TRUE(phone.shows("一寸照"));
    tap("searchStandards");
    phone.screenshot("id-tags-zh");
    // The tag has the bare title, while the home shows the same standard as 一寸照.
    EXPECT_EQ(phone.find<Button>("hotStandard_0")->text(), "一寸");
    phone.type("standardQuery", "53*35");
    EXPECT_THAT(matches(), ElementsAre("结婚登记照"));
}

TEST_F(MainlandIDPhotoTest, EveryListedStandardIsTranslatedAndAgreesWithItself)
{
    for (const char* list : {"hotIDPhotoStandards", "hotIDPhotoStandardsForeigner", "allIDPhotoStandards"}) {
        const IDPhotoStandards standards = readIDPhotoStandards(list);
        EXPECT_THAT(standards, Not(IsEmpty())) << list;
        for (const QFIDPhotoModel& standard : standards) {
            SCOPED_TRACE(standard.title.value().toStdString());
            EXPECT_FALSE(rowTitle(standard).contains('#'));
            // The pixel text repeats the two sides and must agree with them, as in 600*600px.
            EXPECT_EQ(standard.pxSize, standard.realWidth.value() + '*' + standard.realHeight.value() + "px");
            // Cuts off "mm" and splits the rest, so 51*51mm gives 51 and 51. The ratio of the
            // sides may differ from that of the pixels by 0.01, as pixels are whole numbers.
            const QStringList millimetres = standard.physicalSize.value().chopped(2).split('*');
            EXPECT_NEAR(standard.realWidth->toDouble() / standard.realHeight->toDouble(),
                        millimetres.first().toDouble() / millimetres.last().toDouble(), 0.01);
        }
    }
}

TEST_F(MainlandIDPhotoTest, AStandardHasOneSizeInTheMakerAndInTheEditor)
{
    // The sizes by which usage events know the editor's presets, and the list that the search of the editor's region
    // reads.
    const struct {
        const char* editorList;
        const char* preset;
        const char* standard;
        QSize size;
    } standards[] = {
        {"QFCutSizes", "key_size_1inchSmall", "小一寸", {259, 377}},
        {"QFCutSizes", "key_size_1inch", "一寸", {295, 413}},
        {"QFCutSizes", "key_size_2inchSmall", "小二寸", {413, 531}},
        {"QFCutSizes", "key_size_2inch", "二寸", {413, 579}},
        {"QFCutSizes", "key_size_social", "社保卡", {358, 441}},
        {"QFCutSizesForeign", "key_size_USpassport", "美国护照", {600, 600}},
        {"QFCutSizesForeign", "key_size_UKpassport", "英国护照", {466, 600}},
        {"QFCutSizesForeign", "key_size_JApassport", "日本护照", {466, 600}},
        {"QFCutSizesForeign", "key_size_UKvisa", "英国签证", {466, 600}},
        {"QFCutSizesForeign", "key_size_USvisa", "美国签证", {600, 600}},
    };
    for (const auto& [editorList, preset, standard, size] : standards) {
        SCOPED_TRACE(preset);
        const auto presets =
            Json::fromText<QList<QFCutTypeModel>>(readFile(QString(":/data/%1.json").arg(editorList)).valueOr({}));
        // Names are optional in the model, so the key is wrapped in an optional of the same type
        // for the comparison.
        const auto found = std::ranges::find(presets.value(), std::optional<QString>(preset), &QFCutTypeModel::name);
        ASSERT_NE(found, presets->end());
        EXPECT_EQ(QSizeF(found->realWidth.value(), found->realHeight.value()), QSizeF(size));

        // A standard may stand in several lists and has to have the same size in each. The count
        // keeps a title that is in none of them from passing unnoticed.
        int listings = 0;
        for (const char* list : {"hotIDPhotoStandards", "hotIDPhotoStandardsForeigner", "allIDPhotoStandards"}) {
            for (const QFIDPhotoModel& model : readIDPhotoStandards(list)) {
                if (model.title == standard) {
                    EXPECT_EQ(QSize(model.realWidth->toInt(), model.realHeight->toInt()), size) << list;
                    ++listings;
                }
            }
        }
        EXPECT_GT(listings, 0);

        // Each editor list is paired with the list of standards that its search reads, so a preset
        // must also be found there by its title.
        const char* searched =
            QString(editorList) == "QFCutSizes" ? "allIDPhotoStandards" : "hotIDPhotoStandardsForeigner";
        EXPECT_THAT(matchingStandards(readIDPhotoStandards(searched), standard),
                    Contains(Field(&QFIDPhotoModel::title, std::optional<QString>(standard))))
            << "not found in " << searched;
    }
}

TEST_F(MainlandIDPhotoTest, ABadEntryKeepsItsPlaceAndABadFileGivesNoStandards)
{
    // An unknown key is ignored and a null title counts as none. A number where a text is expected
    // empties the whole entry, title included, but the entry stays so that the others keep their
    // index.
    const IDPhotoStandards standards = parseIDPhotoStandards(
        R"({"cutTypes": [{"title": "", "other": 1}, {"title": "b", "realWidth": 295}, {"pxSize": "1*2", "title": null}]})");
    ASSERT_THAT(standards, ElementsAre(QFIDPhotoModel{.title = ""}, QFIDPhotoModel(), QFIDPhotoModel{.pxSize = "1*2"}));
    // With an empty title both kinds of title fall back on a size in millimetres.
    EXPECT_EQ(rowTitle(standards[0]), "35*45mm");
    EXPECT_EQ(tagTitle(standards[0]), "35*45mm");

    testing::internal::CaptureStdout();
    // These are all valid JSON of another shape, and they give an empty list without any output. A
    // single element that is no object, like the 2, is enough to refuse the whole list.
    for (const char* json :
         {"[]", "{}", R"({"cutTypes": 1})", R"({"cutTypes": [{}, 2]})", "12", R"("cutTypes")", "null"})
        EXPECT_THAT(parseIDPhotoStandards(json), IsEmpty()) << json;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Text that cannot be parsed as JSON also gives an empty list, but this time with a message.
    testing::internal::CaptureStdout();
    EXPECT_THAT(parseIDPhotoStandards("{"), IsEmpty());
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("读取本地数据出现错误! "));
}

} // namespace
