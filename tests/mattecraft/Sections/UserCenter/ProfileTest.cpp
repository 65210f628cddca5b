/*
 * Covers editing the profile, meaning nickname, avatar and guest limits, and the list of the
 * user's files with its paging and deletion. ProfileTest signs in and pushes the profile page,
 * while MyFilesTest first stores files for the account on the local service and then opens the
 * list. Replies that should fail are scripted before the action that asks for them, often for one
 * request, so that the next try shows the recovery. Results are compared on screen, in the caches
 * on the device and in what the service recorded.
 */
#include "LocalService/Resources.h"
#include "MineFixture.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Reachability.h"
#include "Platform/UI/Lists.h"
#include "mattecraft/Sections/Files/QFMyFilePreViewController.h"
#include "mattecraft/Sections/UserCenter/Controller/QFChangeNickNameController.h"
#include "mattecraft/Sections/UserCenter/Controller/QFEditUserProfileViewController.h"
#include "mattecraft/Sections/UserCenter/Controller/QFMyPhotoFileViewController.h"
#include "mattecraft/Utils/Account/DBManager.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/Network/QFEraserNetwork.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The distances from each outer edge to the matching inner one. Right and bottom are both last
// pixels, so no correction by 1 is needed: an outer right of 115 and an inner one of 105 give 10.
QMargins insetsWithin(const QRect& outer, const QRect& inner)
{
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

class ProfileTest : public MineFixture {
protected:
    void openProfile(QFLastLoginType type = QFLastLoginType::pwd)
    {
        QFEraserNetwork::shared().startMonitoring();
        signInBy(type);
        phone.push(std::make_unique<QFEditUserProfileViewController>());
    }

    // Opens the nickname page only if it is not on top already, so it works both after a save that
    // returned to the profile and after a refusal that left the page open. The toasts it returns
    // are hidden, so each call reports its own.
    QStringList saveNickname(const QString& nickname)
    {
        if (!phone.top<QFChangeNickNameController>())
            phone.click("profile_0");
        phone.type("nicknameText", nickname);
        phone.click("saveNickname");
        settle();
        return takeToasts();
    }

    QStringList changeAvatar()
    {
        phone.click("changeIconBtn");
        pickPhotos(1);
        return takeToasts();
    }

    // Taken from the image the view holds, not from the screen, so scaling and rounded corners do
    // not matter. It works on any page that has an "avatar".
    QColor avatarColor() { return phone.find<ImageView>("avatar")->image().pixelColor(20, 20); }

    TestPhotos photos;
};

class MyFilesTest : public MineFixture {
protected:
    /// The newest, "<count>.png", comes first.
    void openWithFiles(int count)
    {
        // Files are stored oldest first while their ids are put in front, so ids[n] belongs to the
        // row files_n. With 13 files, ids[0] is "13.png" and ids[12] is "1.png". Each file also
        // gets a task that names it as result and thumbnail.
        const QString owner = LocalService::Caller{*signIn().user->user_id}.owner();
        for (int number = 1; number <= count; ++number) {
            const QByteArray png = ImageCodec::encodePng(subjectPhoto({40, 40}));
            const LocalService::Resource file = addResource(service(), owner, QString::number(number) + ".png", png);
            service().database().execute("INSERT INTO tasks (owner, result_id, thumbnail) VALUES (?, ?, ?)",
                                         {owner, file.id, file.file});
            ids.prepend(file.id);
        }
        phone.push(std::make_unique<QFMyPhotoFileViewController>());
        settle();
    }

    void pullUp()
    {
        phone.drag({190, 600}, {190, 200});
        runFor(1s);
    }

    // The first click on the button starts the selection, the second asks for confirmation. An
    // index given twice is tapped twice, which takes its mark off again.
    void deleteItems(const QList<int>& indexes)
    {
        phone.click("deleteBtn");
        for (const int index : indexes)
            phone.click("files_" + QString::number(index));
        phone.screenshot("files");
        phone.click("deleteBtn");
        phone.click("alertAction1");
        settle();
    }

    qsizetype shownCount() { return phone.find<ListView>("files")->visibleItems().size(); }

    QStringList ids;
};

} // namespace

TEST_F(ProfileTest, ANewNicknameIsKeptEverywhereThreeTimesADay)
{
    openProfile();
    phone.screenshot("profile");
    // The failed save must not use up one of the three changes: three more succeed after it, and
    // only the fourth is refused until a day has passed.
    script("^PUT", Script::fail(), 1);
    EXPECT_EQ(saveNickname("Nope"), toastOf("key_edit_error"));
    phone.screenshot("nickname");
    for (const char* nickname : {"Anne", "Beth", "Cleopatra_the_Seventh"})
        EXPECT_EQ(saveNickname(nickname), toastOf("key_edit_success"));

    // The name has 21 characters and is cut to 20. The cut form has to reach the screen, the
    // cached user, the device's database and the service alike.
    const QString cut = "Cleopatra_the_Sevent";
    EXPECT_TRUE(phone.shows(cut));
    EXPECT_EQ(UserCenter::cachedUser()->nickname, cut);
    EXPECT_EQ(DBManager::shared().selectLoggedInUser()->user.nickname, cut);
    EXPECT_EQ(LocalService::Users(service()).record(*UserCenter::cachedUser()->user_id)->value("nickname"), cut);

    EXPECT_EQ(saveNickname("Dora"), toastOf("key_info_nickNameThreeTimes"));
    advance(24h);
    EXPECT_EQ(saveNickname("Dora"), toastOf("key_edit_success"));
}

TEST_F(ProfileTest, ANicknameThatCannotBeSavedSaysWhy)
{
    openProfile();
    for (const auto& [nickname, key] : {std::pair{"", "key_info_commitNickName"},
                                        {"Ada B", "key_info_commitCorrextNickName"},
                                        {"Ad😀", "key_info_nickNameLengthIncorrect"}})
        EXPECT_EQ(saveNickname(nickname).last(), QFLang(key));
    // The emoji takes two UTF-16 units, so "Ad😀" counts as 4 of 20.
    EXPECT_THAT(phone.find<Label>("indicatorLabel")->text().toStdString(), testing::EndsWith(">4</span>/20"));

    // With no user in memory the save fails with a toast; without a network it brings up the alert
    // about the settings instead. Neither these nor the refused names above send a request.
    UserCenter::shared().userInfo.reset();
    EXPECT_EQ(saveNickname("Anne"), toastOf("key_edit_error"));
    Reachability::shared().simulate(Reachability::Status::notReachable);
    saveNickname("Anne");
    EXPECT_TRUE(phone.shows(QFLang("key_alert_gotosetting")));
    EXPECT_THAT(requests("^PUT"), IsEmpty());
}

TEST_F(ProfileTest, TheNicknameSitsInItsBoxAboveTheCounter)
{
    openProfile();
    phone.click("profile_0");
    phone.screenshot("nickname-box");
    auto* text = phone.find<QPlainTextEdit>("nicknameText");
    const QRect box = phone.frameOf(text->parentWidget());
    // A margin of 16 on both sides, whatever the width. The top is compared with itself, so only
    // the left edge and the size are checked.
    EXPECT_EQ(box, QRect(16, box.top(), phone.window().width() - 32, 104));
    // The 22 below the text leave it 104 - 3 - 22 = 79 high and make room for the counter.
    EXPECT_EQ(insetsWithin(box, phone.frameOf(text)), QMargins(3, 3, 3, 22));
    const QRect counter = phone.frameOf(phone.find("indicatorLabel"));
    EXPECT_EQ(counter.size(), QSize(45, 20));
    EXPECT_EQ(insetsWithin(box, counter).right(), 10);
    EXPECT_EQ(insetsWithin(box, counter).bottom(), 7);

    // No inset inside the text view either: its first character starts at its left edge.
    QTextCursor start = text->textCursor();
    start.setPosition(0);
    EXPECT_EQ(text->cursorRect(start).left(), 0);

    // Puts the caret behind the last character, so that its middle shows the caret's own colour
    // and no letter.
    phone.key(Qt::Key_End);
    EXPECT_EQ(caretColorOf(phone.find<TextView>("nicknameText")), kQFThemeGreen);
}

TEST_F(ProfileTest, APickedAvatarIsReducedAndStoredOrElseTakenBack)
{
    photos.add("me.png", solidPicture({1400, 700}, Qt::red));
    openProfile();
    // Only the first upload fails, after which the picture shown must not stay red. The second try
    // uses the same photo.
    script("avatar$", Script::fail(), 1);
    EXPECT_EQ(changeAvatar(), toastOf("key_edit_error"));
    EXPECT_THAT(avatarColor(), testing::Not(IsColor(Qt::red)));

    EXPECT_EQ(changeAvatar(), toastOf("key_edit_success"));
    // 1400 by 700 is reduced to a quarter on each side, which keeps the proportions.
    EXPECT_EQ(ImageCodec::sizeOf(lastRequest("avatar$").part("file")->content), QSize(350, 175));
    // Saving takes two requests: the file is uploaded first, then a PUT sends the avatar's value,
    // which the device must store too.
    EXPECT_EQ(DBManager::shared().selectLoggedInUser()->user.avatar, lastRequest("^PUT").value("avatar"));

    phone.click("back");
    settle();
    ASSERT_TRUE(phone.top<QFMineController>());
    // The Mine tab has an avatar of its own and must have picked up the change on returning.
    EXPECT_THAT(avatarColor(), IsColor(Qt::red));
}

TEST_F(ProfileTest, WithAccessDeniedTheAvatarChoiceOpensThePickerThatSaysSo)
{
    photos.add("me.png", solidPicture({40, 40}, Qt::red));
    photos.setAccess(PhotoAccess::denied);
    openProfile();
    phone.click("changeIconBtn");
    settle();
    phone.screenshot("profile-picker-denied");

    EXPECT_TRUE(phone.find("photoGrid"));
    EXPECT_TRUE(phone.shows(QFLang("key_no_album_access")));
    EXPECT_FALSE(phone.find("alert")) << "the picker opens in place of the alert that offers the settings";
    EXPECT_TRUE(phone.find("emptyAction")) << "it offers them itself";
    EXPECT_FALSE(phone.find("titleView")) << "there are no albums to choose among";
    EXPECT_FALSE(phone.find("accessHeader"));
}

TEST_F(ProfileTest, AGuestCanOnlySignOut)
{
    openProfile(QFLastLoginType::tourist);
    // Tapping the nickname and then the avatar leaves a single toast up, with the same refusal for
    // both.
    phone.click("profile_0");
    phone.click("avatar");
    EXPECT_EQ(takeToasts(), toastOf("key_no_change_profile"));
    EXPECT_FALSE(phone.find("moreBtn"));

    phone.click("logOut");
    EXPECT_TRUE(phone.find("userLoginBtn"));
}

TEST_F(MyFilesTest, AFailedPageIsAskedForAgain)
{
    openWithFiles(13);
    EXPECT_EQ(shownCount(), 10);
    // The first page holds 10 of the 13 files. The second page fails once, is asked for again by
    // the next pull, and completes the list, so the third pull asks for nothing: pages 1, 2, 2.
    script("my/resources", Script::fail(), 1);
    pullUp();
    EXPECT_EQ(takeToasts(), toastOf("key_alert_nonetwork"));
    pullUp();
    pullUp();

    EXPECT_EQ(shownCount(), 13);
    QStringList pages;
    for (const LocalService::Request& request : requests("my/resources"))
        pages << request.value("page");
    EXPECT_THAT(pages, ElementsAre("1", "2", "2"));
    phone.click("files_12");
    EXPECT_EQ(phone.top<QFMyFilePreViewController>()->photoFileModel->resource_id, ids[12]);
}

TEST_F(MyFilesTest, DeletingSendsTheSelectionAndLeavesNoMarks)
{
    openWithFiles(4);
    script("^DELETE", Script::fail(), 1);
    deleteItems({3});
    EXPECT_THAT(takeToasts(), ElementsAre("The pictures couldn’t be deleted"));
    EXPECT_FALSE(phone.find("selectedMark"));

    // Item 1 is tapped twice and drops out. The request lists the rest in the order of tapping, 2
    // before 0, and two of the four files remain.
    deleteItems({2, 1, 0, 1});
    EXPECT_EQ(lastRequest("^DELETE").json()["ids"], QJsonArray({ids[2], ids[0]}));
    EXPECT_EQ(shownCount(), 2);
    EXPECT_FALSE(phone.find("selectedMark"));
}

TEST_F(MyFilesTest, TheDeleteTitleLeansPastTheRightOfItsSquare)
{
    openWithFiles(1);
    auto* button = phone.find<Button>("deleteBtn");
    EXPECT_EQ(button->size(), QSize(44, 44));
    const QImage bar = phone.screenshot();
    const QRect frame = phone.frameOf(button);
    // Scans the columns from left to right and keeps the last one with a pixel darker than middle
    // grey. The scan runs up to 9 columns past the button but stays inside the picture. If no ink
    // is found, -1 fails the check.
    int rightmostInk = -1;
    for (int x = frame.left(); x < std::min(frame.right() + 10, bar.width()); ++x) {
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            if (qGray(bar.pixel(x, y)) < 0x80)
                rightmostInk = x;
        }
    }
    // Aligned right, with a content inset of -3 there.
    EXPECT_GE(rightmostInk, frame.right());
}

TEST_F(MyFilesTest, AFailedFirstPageLeavesAMessage)
{
    // Scripted without a count and before the list opens, so the first page cannot be read
    // although a file is stored.
    script("my/resources", Script::nonsense());
    openWithFiles(1);
    EXPECT_TRUE(phone.shows("No files yet"));
}

TEST_F(MyFilesTest, InChineseItsMessagesAreTheServicesOwnWords)
{
    // The language has to be set before the list is built.
    Settings::set("device/locale", "zh-Hans-CN");
    script("my/resources", Script::nonsense(), 1);
    openWithFiles(2);
    phone.screenshot("files-empty-zh");
    EXPECT_TRUE(phone.shows("暂无数据"));

    // Opens the list afresh. The unreadable reply was for one request only, so the files now load
    // and there is something to delete.
    phone.click("back");
    phone.push(std::make_unique<QFMyPhotoFileViewController>());
    settle();
    script("^DELETE", Script::fail(), 1);
    deleteItems({0});
    EXPECT_THAT(takeToasts(), ElementsAre("删除失败"));
}
