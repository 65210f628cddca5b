/*
 * Exercises the Mine tab and the pages behind its rows: signing out, deleting an account, rating,
 * the about and developer pages and the contact group. MineFixture puts the tab on screen as a
 * guest, and signInBy() signs in, stores the login type and shows the tab again so that it
 * reflects the new account. Clicks go by object name, and the outcome is read from toasts,
 * requests to the local service, its database, or the page the fake web engine was told to load.
 * Pages are also fetched from that service, so a link counts only if something answers behind it.
 */
#include "LocalService/Resources.h"
#include "MineFixture.h"
#include "Platform/Core/Http.h"
#include "Platform/Core/KeyValueCache.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Sdk/SdkJournal.h"
#include "mattecraft/Sections/Main/Common/LastLogin/LastLoginInfoController.h"
#include "mattecraft/Sections/UserCenter/Controller/QFDeleteAccountVC.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "support/FakeWebEngine.h"
#include "support/Pictures.h"
#include "support/Sandbox.h"
#include "support/ShortLines.h"
#include "support/WidePhone.h"

#include <QClipboard>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class MineTest : public MineFixture {
protected:
    // Walks mineTable_0, mineTable_1 and so on until an index has no cell. The code is the object
    // name of the first label in the cell, the same name by which the tests click a row.
    QStringList rowCodes()
    {
        QStringList codes;
        while (const QWidget* cell = phone.find("mineTable_" + QString::number(codes.size())))
            codes << cell->findChild<Label*>()->objectName();
        return codes;
    }

    // Needs a signed-in account, since the row "10" is not among the guest rows.
    void openDeletion()
    {
        phone.click("10");
        phone.screenshot("settings-sheet");
        phone.click("deleteAccount");
    }

    // The button reacts only once "agreeDelete" has been ticked. For a password account this ends
    // at the password prompt; for the others it already deletes.
    void confirmDeletion()
    {
        phone.click("confirmDelete");
        phone.click("alertAction1");
        settle();
    }

    // Reads the button itself, 30 pixels from its left edge at half height, rather than a
    // screenshot of the whole phone.
    QColor confirmColor()
    {
        const QImage picture = phone.find("confirmDelete")->grab().toImage();
        return picture.pixelColor(30, picture.height() / 2);
    }

    // The first address given to the newest engine, or an empty one if no engine has been made,
    // which then fails the comparison instead of crashing.
    QUrl loadedPage() { return FakeWebEngine::latest() ? FakeWebEngine::latest()->loads.value(0) : QUrl(); }

    /// What the service answers for a page.
    Http::Response served(const QUrl& page)
    {
        return resultOf<Http::Response>([&](auto done) { Http::Client::shared().send({.url = page}, done); });
    }

    const QStringList guestRows{"1", "2", "11", "9", "3"};
    UserCenter& account = UserCenter::shared();
};

using MainlandMineTest = MainlandMineFixture;

} // namespace

TEST_F(MineTest, HeaderAndRowsFollowTheAccount)
{
    phone.screenshot("mine-guest");
    EXPECT_EQ(rowCodes(), guestRows);
    EXPECT_TRUE(phone.find("userLoginBtn"));

    // Saved straight into the shared account, past the service, so the controller has to be told
    // to reload.
    account.saveUser(true, QFUserContent{"user,42,x", {}, QFUser{.nickname = "Ada", .user_id = 42}});
    storeLastLoginType(QFLastLoginType::pwd);
    phone.top<QFMineController>()->reloadData();
    phone.click("avatar");
    phone.screenshot("mine-signed-in");
    EXPECT_EQ(rowCodes(), guestRows + QStringList("10"));
    EXPECT_TRUE(phone.shows("Ada") && phone.shows("UID:42"));
    EXPECT_FALSE(phone.find("userLoginBtn"));

    // A guest account has no user, only the number 812, and the header labels it DID instead of
    // UID.
    account.saveUser(true, QFUserContent{"guest,812,x", 812});
    storeLastLoginType(QFLastLoginType::tourist);
    phone.top<QFMineController>()->reloadData();
    EXPECT_TRUE(phone.shows("DID:812"));
}

TEST_F(MineTest, SigningOutLeavesAGuestWhoIsOfferedTheLastLogin)
{
    signInBy(QFLastLoginType::pwd);
    phone.click("10");
    phone.click("logOut");
    settle();
    EXPECT_EQ(rowCodes(), guestRows);

    // Signing out keeps the stored login type, so the button leads to the page for the last login.
    phone.click("userLoginBtn");
    EXPECT_TRUE(phone.top<LastLoginInfoController>());
}

TEST_F(MineTest, APasswordAccountIsDeletedWithItsPicturesAfterAgreementAndPassword)
{
    const qint64 id = *signInBy(QFLastLoginType::pwd).user->user_id;
    // The owner is spelled as the service spells it for this caller; rows stored under another
    // spelling would not be found when the account is deleted.
    const QString owner = LocalService::Caller{id}.owner();
    LocalService::Users(service()).setPassword(id, "secret12");
    // Three files with different ties to the account: the first is a resource of its own, the
    // other two are reached only through the row in tasks added next.
    const QStringList files{addResource(service(), owner, "a.jpg", "photo").file, service().storeFile("mask", "png"),
                            service().storeFile("thumbnail", "png")};
    service().database().execute("INSERT INTO tasks (owner, answer, thumbnail) VALUES (?, ?, ?)",
                                 {owner, files[1], files[2]});

    openDeletion();
    phone.screenshot("delete-account");
    EXPECT_FALSE(phone.find("confirmDelete")->isEnabled());
    EXPECT_THAT(confirmColor(), IsColor(0xE0E0E0));
    phone.click("agreeDelete");
    EXPECT_THAT(confirmColor(), IsColor(0x00CC8F));

    confirmDeletion();
    phone.click("deletePassword");
    // Return with an empty field must act like the disabled button: the prompt stays open and
    // nothing is sent. The single DELETE counted further down is the one with the wrong password.
    phone.key(Qt::Key_Return);
    phone.screenshot("delete-password");
    EXPECT_FALSE(phone.find("alertAction1")->isEnabled());
    phone.type("deletePassword", "wrong");
    phone.click("alertAction1");
    settle();
    phone.screenshot("delete-wrong-password");
    EXPECT_EQ(takeToasts(), toastOf("key_deletePasswordWrong"));
    EXPECT_EQ(requests("^DELETE").size(), 1);
    EXPECT_TRUE(account.isLogin);

    // The password is right this time, but the service fails, so the general message has to
    // appear.
    script("^DELETE", Script::fail(), 1);
    confirmDeletion();
    phone.type("deletePassword", "secret12");
    phone.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(takeToasts(), toastOf("key_failedDelete")) << "only the service's own refusal blames the password";

    confirmDeletion();
    phone.type("deletePassword", "secret12");
    phone.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(lastRequest("^DELETE").path, "/base/passport/v1/api/users/" + QString::number(id));
    EXPECT_EQ(takeToasts(), toastOf("key_accountDeleted"));
    // The page stays for 3000 ms after the deletion: at 2999 it is still on top, and one more
    // millisecond brings back the guest's tab.
    runFor(2999ms);
    EXPECT_TRUE(phone.top<QFDeleteAccountVC>());
    runFor(1ms);
    EXPECT_EQ(rowCodes(), guestRows);

    // Both tables must be empty altogether, which also catches rows left under any other owner.
    EXPECT_THAT(service().database().rows("SELECT owner FROM tasks UNION SELECT owner FROM resources"), IsEmpty());
    for (const QString& file : files)
        EXPECT_FALSE(QFile::exists(service().filePath(file)));
}

TEST_F(MineTest, OtherAccountsSendNoPasswordAndGuestsNoRequest)
{
    // The guest is deleted on the device alone, while the Google account sends a request with an
    // empty password. That makes one DELETE after both rounds.
    for (const QFLastLoginType type : {QFLastLoginType::tourist, QFLastLoginType::Google}) {
        signInBy(type);
        openDeletion();
        phone.click("agreeDelete");
        confirmDeletion();
        // Leaving does not keep the account signed in.
        phone.click("back");
        // The same three seconds as when the page is left open; the sign-out must come although
        // the page is gone.
        runFor(3s);
        EXPECT_FALSE(account.isLogin);
        EXPECT_EQ(rowCodes(), guestRows);
    }
    ASSERT_EQ(requests("^DELETE").size(), 1);
    EXPECT_EQ(lastRequest("^DELETE").json()["password"], "");
}

TEST_F(MineTest, RatingOpensTheStoreOrElseAsksForTheReviewPrompt)
{
    // A reference to the live store, so each check below sees what the latest click wrote.
    const KeyValueStore& record = KeyValueCache::named("kCommentAlertShowInfo");
    // Without a store host there is no page to open, so the review prompt is requested and the
    // flag stays set. With a host the review page opens and the flag is cleared. Both ways count
    // as a click in the usage events.
    Settings::set("store/host", "");
    phone.click("9");
    EXPECT_EQ(SdkJournal::entries("store", "requestReview").size(), 1);
    EXPECT_TRUE(record.flag("canShowAlert"));

    Settings::set("store/host", "store.test");
    phone.click("9");
    EXPECT_EQ(loadedPage(), QUrl("https://store.test/app/id1000000482?action=write-review"));
    EXPECT_FALSE(record.flag("canShowAlert"));
    EXPECT_EQ(usageEvents("click_myPage_comment").size(), 2);
}

TEST_F(MineTest, TheAboutPageLeadsToTheStoreTheLegalPagesAndSharing)
{
    phone.click("3");
    phone.screenshot("about");
    EXPECT_TRUE(phone.shows("v1.0.0"));
    const QWidget* header = phone.find("aboutHeader");
    // The header is 220 high in a parent of 250, which leaves a strip of 30. The pixel 15 below
    // the header's bottom lies in the middle of that strip and must have the background colour.
    EXPECT_EQ(header->height(), 220);
    EXPECT_EQ(header->parentWidget()->height(), 250);
    const QRect frame = phone.frameOf(header);
    EXPECT_EQ(phone.screenshot().pixelColor(10, frame.bottom() + 15), QColor(0xF2F2F7));
    for (const auto& [control, path] : {std::pair{"6", "/cn/app/1000000482"},
                                        {"serviceButton", "/terms"},
                                        {"privacyButton", "/matte-craft-privacy"}}) {
        phone.click(control);
        EXPECT_EQ(loadedPage(), QUrl(service().url(path)));
        // Closes the page again, so that the next control can be reached.
        phone.key(Qt::Key_Escape);
    }
    // The first choice of the sharing sheet copies a text that ends with the address.
    phone.click("7");
    phone.click("alertAction0");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(service().url("/matte-craft")));
}

TEST_F(MineTest, EveryLinkOfTheDeveloperPageOpensAPageThatIsServed)
{
    phone.click("11");
    phone.screenshot("developer-api");
    const QStringList rows{"checkEraserRow", "checkRemoveRow", "checkEnhancerRow"};
    for (qsizetype index = 1; index < rows.size(); ++index) {
        const QRect above = phone.frameOf(phone.find(rows[index - 1]));
        // bottom() of a QRect is its last row, not the one after it. A row from 100 with height 50
        // has bottom 149, so a next row at 180 gives 180 - 149 - 1 = 30.
        EXPECT_EQ(phone.frameOf(phone.find(rows[index])).top() - above.bottom() - 1, 30);
    }
    const QRect text = phone.frameOf(phone.find("checkRemoveRow"));
    const QRect check = phone.frameOf(phone.find("checkRemove"));
    EXPECT_EQ(check.center().y(), text.center().y());
    // right() is likewise the last column, so the mark ends at 351 on a screen 375 wide.
    EXPECT_EQ(check.right() + 1, 375 - 24);
    for (const auto& [button, path] : {std::pair{"checkPrice", "/haki"},
                                       {"checkEraser", "/laj6"},
                                       {"checkRemove", "/ecqs"},
                                       {"checkEnhancer", "/rql9"}}) {
        phone.click(button);
        const QUrl page = loadedPage();
        // Only the path is compared, leaving the query free, and the whole address is then
        // fetched.
        EXPECT_EQ(page.path(), path);
        EXPECT_EQ(served(page).status, 200);
        phone.click("browserDone");
    }
}

TEST_F(MineTest, NoPageLeavesOneOrTwoCharactersAloneOnALastLine)
{
    // Each entry is a chain of clicks that starts at the Mine tab and ends on a web page.
    const QList<QStringList> routes{{"1"},
                                    {"1", "secondBtn"},
                                    {"11", "checkPrice"},
                                    {"11", "checkEraser"},
                                    {"11", "checkRemove"},
                                    {"11", "checkEnhancer"},
                                    {"3", "6"},
                                    {"3", "serviceButton"},
                                    {"3", "privacyButton"}};
    for (const char* locale : {"en-US", "zh-Hans-CN"}) {
        // Set before the tab is shown, so that the screens and the addresses they build use this
        // language.
        Settings::set("device/locale", locale);
        QList<QUrl> pages;
        for (const QStringList& route : routes) {
            showMine();
            for (const QString& control : route) {
                phone.click(control);
                advance(600ms);
            }
            pages << loadedPage();
        }
        showMine();
        phone.click("qqButton");
        // Two pages that no route covers: the group link leaves the app through the system's
        // opener, and the feedback form is taken from the settings. With the nine routes that
        // makes eleven pages per language.
        pages << Sandbox::openedUrls().last() << Settings::url("pages/feedback_form_overseas");
        for (const QUrl& page : pages) {
            const Http::Response shown = served(page);
            ASSERT_EQ(shown.status, 200) << page.toString().toStdString();
            // The two screen widths used in these tests; a paragraph that wraps well on one may
            // end badly on the other.
            for (const int width : {375, 414}) {
                EXPECT_THAT(pageParagraphsEndingShort(QString::fromUtf8(shown.body), width), IsEmpty())
                    << locale << ' ' << page.toString().toStdString() << " at " << width;
            }
        }
    }
}

using WideMineTest = OnWidePhone<MineTest>;

TEST_F(WideMineTest, TheAboutHeaderAndTheDeveloperRowsKeepTheirPoints)
{
    phone.click("3");
    // Without the wider screen the checks below would only repeat those made at 375.
    ASSERT_EQ(phone.top()->width(), 414);
    const QWidget* header = phone.find("aboutHeader");
    // The sizes stay at the points they have on the narrow phone, rather than growing with the
    // width. Only the right margin moves the mark, to end at 390.
    EXPECT_EQ(header->height(), 220);
    EXPECT_EQ(header->parentWidget()->height(), 250);
    phone.key(Qt::Key_Escape);

    phone.click("11");
    phone.screenshot("developer-api-414");
    const QRect eraser = phone.frameOf(phone.find("checkEraserRow"));
    const QRect remove = phone.frameOf(phone.find("checkRemoveRow"));
    EXPECT_EQ(remove.top() - eraser.bottom() - 1, 30);
    const QRect check = phone.frameOf(phone.find("checkRemove"));
    EXPECT_EQ(check.center().y(), remove.center().y());
    EXPECT_EQ(check.right() + 1, 414 - 24);
}

TEST_F(MineTest, TheOverseasGroupIsASettingThatLeadsToTheLocalService)
{
    phone.click("qqButton");
    ASSERT_THAT(Sandbox::openedUrls(),
                ElementsAre(QUrl("https://" + service().host() + "/groups/matte-craft?locale=en_US")));
    const QUrl page = Sandbox::openedUrls().first();
    EXPECT_EQ(served(page).status, 200);

    // Without a browser, as the desktop says at once or once it has tried.
    OpenUrl::setOpener([](const QUrl&, const Action&) { return false; });
    phone.click("qqButton");
    phone.screenshot("mine-group-unopened");
    EXPECT_THAT(takeToasts(), ElementsAre("The link couldn’t be opened. Is a web browser installed?"));
    // This one accepts the link and reports the failure later through the main queue. pump() lets
    // that call run, and the toast must be the same. takeToasts() has hidden the earlier one, so
    // it cannot be mistaken for this.
    OpenUrl::setOpener([](const QUrl&, const Action& didFail) {
        postToMain(didFail);
        return true;
    });
    phone.click("qqButton");
    pump();
    EXPECT_THAT(takeToasts(), ElementsAre("The link couldn’t be opened. Is a web browser installed?"));

    // A setting that is no address leads nowhere and stays silent, unlike a link that fails to
    // open.
    Settings::set("contact/facebook_group", "no address");
    phone.click("qqButton");
    EXPECT_THAT(takeToasts(), IsEmpty());
}

TEST_F(MainlandMineTest, TheGroupButtonNeedsQQ)
{
    phone.screenshot("mine-mainland");
    phone.click("qqButton");
    EXPECT_THAT(takeToasts(), ElementsAre("跳转失败，请检查是否安装QQ"));

    // With the app marked as installed the button opens its address instead, and the group key
    // "ab12" from the settings appears there as "key".
    Settings::set("device/installed_apps", "mqqapi");
    Settings::set("contact/qq_group_key", "ab12");
    phone.click("qqButton");
    EXPECT_THAT(Sandbox::openedUrls(),
                ElementsAre(QUrl("mqqapi://card/show_pslcard?src_type=internal&version=1&uin=000000002"
                                 "&key=ab12&card_type=group&source=external")));
}
