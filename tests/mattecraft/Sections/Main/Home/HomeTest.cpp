/*
 * Tests the home screen from its cards to the screens they open, including photo access, the
 * network watch and the layout. The tests prepare photos and access first and call `showHome()`
 * afterwards, because the screen has to start in that state. What is opened is then read from the
 * navigation stack, whose root is the home screen.
 */
#include "Platform/Core/Reachability.h"
#include "Platform/UI/Modal.h"
#include "mattecraft/Sections/IDCardMade/QFIDPhotoHomeVC.h"
#include "mattecraft/Sections/Main/Home/HomeViews.h"
#include "mattecraft/Sections/Main/Home/QFHomeViewController.h"
#include "mattecraft/Sections/photoClear/QFPhotoClearGuideViewController.h"
#include "mattecraft/Utils/Picker/QFAssetPickerViewController.h"
#include "support/Account/AccountFixture.h"
#include "support/Photos/TestPhotos.h"
#include "support/WidePhone.h"

class HomeTest : public AccountFixture {
protected:
    void showHome()
    {
        // The phone owns the stack and the stack owns the home screen; both members are borrowed
        // pointers, valid from this call on.
        stack = phone.showRoot(std::make_unique<NavigationController>(std::make_unique<QFHomeViewController>()));
        home = phone.top<QFHomeViewController>();
    }

    TestPhotos photos;
    NavigationController* stack = nullptr;
    QFHomeViewController* home = nullptr;
};

TEST_F(HomeTest, EachCardOpensThePickerForItsWorkAndIsReported)
{
    const struct {
        QString card;
        ShowPhotoToCutType::Kind kind;
        QString event;
    } cases[] = {{"cell_0", ShowPhotoToCutType::removeBackground, "click_home_one_click_cutout"},
                 {"cell_1", ShowPhotoToCutType::whiteBackground, "click_home_one_click_white_bg"},
                 {"home_image_watermark", ShowPhotoToCutType::mosaic, "click_home_retouch_button"},
                 {"home_photo_clear", ShowPhotoToCutType::clear, "click_home_clear_portrait"}};
    showHome();
    // Uses up the guide. The same card is expected to lead straight to the picker in the loop
    // below.
    phone.click("home_photo_clear");
    EXPECT_TRUE(phone.top<QFPhotoClearGuideViewController>()) << "the guide comes first, once";

    for (const auto& [card, kind, event] : cases) {
        stack->popToRoot();
        // The card of the guide has been clicked before, so the events are counted from here
        // rather than from zero.
        const qsizetype before = usageEvents(event).size();
        phone.click(card);
        const auto* picker = phone.top<QFAssetPickerViewController>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->type.kind, kind);
        EXPECT_EQ(usageEvents(event).size(), before + 1);
    }
}

TEST_F(HomeTest, ItWatchesTheNetworkAndWritesWhenItComesOnline)
{
    showHome();
    pump();
    testing::internal::CaptureStdout();
    // Goes offline first, so that the step to wifi is a real change. Each step is captured
    // separately, which shows that the line is written by the second one.
    Reachability::shared().simulate(Reachability::Status::notReachable);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("has network"), std::string::npos);
    testing::internal::CaptureStdout();
    Reachability::shared().simulate(Reachability::Status::wifi);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("has network\n"));
}

TEST_F(HomeTest, GrantingAccessOpensThePickerOnceAndKeepsTheAlbumReady)
{
    const QImage picture = colorImage(Qt::red, {8, 8});
    photos.add("a.png", picture);
    photos.setAccess(PhotoAccess::notDetermined);
    showHome();
    settle();
    EXPECT_EQ(phone.top(), home) << "nothing is asked at launch";

    phone.click("cell_0");
    ASSERT_TRUE(runUntil([&] { return phone.top<Alert>(); }));
    phone.click("alertAction0");
    runFor(1s);
    // Home and one picker. A second picker, opened by both the click and the granted access, would
    // make it three.
    EXPECT_EQ(stack->screens().size(), 2);

    PhotoLibrary::shared().saveImage(picture, {});
    // The album is followed while the picker is open: the saved picture joins "a.png", which makes
    // two.
    ASSERT_TRUE(runUntil([&] { return home->userAlbum() && home->userAlbum()->count == 2; }));
    stack->popToRoot();
    phone.click("home_idPhoto");
    // The ID photo page is handed the updated album, not the one from before the save.
    EXPECT_EQ(phone.top<QFIDPhotoHomeVC>()->userAlbum->count, 2);
}

TEST_F(HomeTest, WithoutAccessOnlyTheSettingsAreOffered)
{
    photos.setAccess(PhotoAccess::denied);
    showHome();

    phone.click("cell_1");

    EXPECT_TRUE(phone.top<Alert>());
    // The stack still holds just the home screen: the alert lies over it and no picker was pushed.
    EXPECT_EQ(stack->screens().size(), 1);
}

TEST_F(HomeTest, TheEntranceCardsShareTheWidthAndKeepTheirTitlesShort)
{
    showHome();
    phone.screenshot("home");
    EXPECT_EQ(QFHomeEntranceTableViewCell::rowHeight(), 128);
    EXPECT_EQ(phone.find("cell_2")->height(), 128);
    QList<QRect> cards;
    for (const char* card : {"home_idPhoto", "home_image_watermark", "home_photo_clear"})
        cards << phone.find(card)->geometry();
    EXPECT_THAT(cards,
                testing::ElementsAre(QRect(16, 18, 105, 100), QRect(135, 18, 105, 100), QRect(254, 18, 105, 100)));

    const QFont font = systemFont(12);
    const QString longTitle = QString("Remove marks from photos ").repeated(6);
    const QString shown = elidedToLines(longTitle, font, 97, 3);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    // Text that is too long must fill three lines exactly, the ellipsis included; text that fits
    // comes back unchanged.
    EXPECT_EQ(textHeight(shown, font, 97), textHeight("a\nb\nc", font, 97));
    EXPECT_EQ(elidedToLines("ID photo", font, 97, 3), "ID photo");
}

using WideHomeTest = OnWidePhone<HomeTest>;

TEST_F(WideHomeTest, TheEntranceRowGrowsWithTheCards)
{
    showHome();
    phone.screenshot("home-414");
    // At 414 a card is (414 − 60) / 3 = 118 wide. Its height grows in proportion, 100 · 118 / 105
    // = 112.38, and the fixed 28 around it makes 140.38; the widgets themselves get whole pixels.
    EXPECT_NEAR(QFHomeEntranceTableViewCell::rowHeight(), 140.38, 0.005);
    EXPECT_EQ(phone.find("cell_2")->height(), 140);
    EXPECT_EQ(phone.find("home_image_watermark")->geometry(), QRect(148, 18, 118, 112));
}
