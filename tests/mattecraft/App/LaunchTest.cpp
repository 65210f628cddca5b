/*
 * Launches the app against a scripted service and follows it from the launch screen through the
 * agreement to the working tabs. The tests look at the effects from outside: files, recorded
 * requests, journal entries and widget frames. Time moves by explicit steps of the test clock, so
 * an animation can be examined just before its end. Settings, damaged files and scripted failures
 * have to be in place before the launch they are meant to affect.
 */
#include "LocalService/Database.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Sdk/SdkJournal.h"
#include "QFShareLib/Configuration.h"
#include "mattecraft/App/QFLaunchViewController.h"
#include "mattecraft/Sections/Main/Home/QFHomeViewController.h"
#include "mattecraft/Sections/Main/Template/QFTemplateController.h"
#include "mattecraft/Sections/UserCenter/QFMineController.h"
#include "support/App/AppFixture.h"
#include "support/FakeWebEngine.h"

namespace {

class LaunchTest : public AppFixture {
protected:
    // Expects the home screen on top at the start and ends on the user centre.
    void expectWorkingTabs()
    {
        EXPECT_TRUE(phone.top<QFHomeViewController>());
        phone.click("template");
        EXPECT_TRUE(phone.top<QFTemplateController>());
        phone.click("My");
        EXPECT_TRUE(phone.top<QFMineController>());
    }

    QRect dialogFrame() { return phone.find("consentDialog")->geometry(); }

    /// The title spans the dialog, the text and the buttons keep their own distance from its sides.
    void expectRowInsets()
    {
        const QRect dialog = phone.frameOf(phone.find("consentDialog"));
        const std::pair<const char*, int> rows[] = {
            {"consentTitle", 0}, {"consentText", 10}, {"agree", 10}, {"disagree", 5}};
        for (const auto& [name, inset] : rows) {
            ASSERT_TRUE(phone.find(name)) << name;
            const QRect row = phone.frameOf(phone.find(name));
            EXPECT_EQ(row.left() - dialog.left(), inset) << name;
            // QRect::right() is one less than left plus width. Both sides of the subtraction carry
            // that offset, so it cancels out and the inset is exact.
            EXPECT_EQ(dialog.right() - row.right(), inset) << name;
        }
        EXPECT_EQ(phone.frameOf(phone.find("consentTitle")).top() - dialog.top(), 5);
        EXPECT_EQ(dialog.bottom() - phone.frameOf(phone.find("disagree")).bottom(), 10);
    }
};

} // namespace

TEST_F(LaunchTest, TheFirstLaunchMakesItsFilesAndItsThreeRequests)
{
    launch();

    const QString database = Folders::documents() + "/glimmer.sqlite3";
    EXPECT_EQ(LocalService::Database(database).rows("PRAGMA table_info(users)").size(), 11);
    // Sections count from zero, so this is the second line of the log.
    EXPECT_TRUE(logText().section('\n', 1, 1).contains("INFO- DeviceName: "));

    ASSERT_EQ(requests("login$").size(), 1);
    EXPECT_EQ(lastRequest("login$").json()["type"], 27);
    EXPECT_TRUE(UserCenter::shared().guestToken);
    EXPECT_EQ(requests("collections$").size(), 1);
    EXPECT_EQ(usageEvents("installation_response").value(0).value("status"), 1);
    ASSERT_EQ(requests("updates/").size(), 1);
    EXPECT_EQ(lastRequest("updates/").value("apptype"), "appStore");
    EXPECT_EQ(QFShareLibConfigMaker::shared().privacyURL, service().url("/matte-craft-privacy"));
}

TEST_F(LaunchTest, TheAgreementStaysUntilItIsAccepted)
{
    launch();
    ASSERT_TRUE(phone.find("consentDialog"));
    phone.screenshot("agreement");
    EXPECT_EQ(dialogFrame().x(), 40);
    EXPECT_EQ(dialogFrame().width(), 295);
    expectRowInsets();

    // The point lies left of the dialog, which begins at 40. Neither a click beside it nor Escape
    // may count as an answer.
    phone.clickAt({10, 100});
    phone.key(Qt::Key_Escape);
    ASSERT_TRUE(phone.find("consentDialog"));

    // To the text, its first link, and its second.
    for (int step = 0; step < 3; ++step)
        phone.key(Qt::Key_Tab);
    // Focus is now on the second link, and Return opens it. The path checked below tells it apart
    // from the first.
    phone.key(Qt::Key_Return);
    EXPECT_TRUE(phone.shows("Privacy Policy"));
    ASSERT_TRUE(FakeWebEngine::latest());
    EXPECT_EQ(FakeWebEngine::latest()->loads.value(0).path(), "/matte-craft-privacy");
    phone.key(Qt::Key_Escape);

    phone.click("agree");
    EXPECT_EQ(UserDefaults::shared().text("service"), "1");
    expectWorkingTabs();
}

TEST_F(LaunchTest, DecliningFadesOutAndEndsTheProgram)
{
    Settings::set("device/width", "414");
    Settings::set("device/locale", "zh-Hans-CN");
    launch();
    phone.screenshot("agreement-zh");
    EXPECT_EQ(dialogFrame().x(), 66);
    expectRowInsets();
    const QWidget* text = phone.find("consentText");
    // The label must be at least as high as its wrapped text needs at this width, or the last
    // lines would be cut off.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));

    phone.click("disagree");
    // Stops 10 ms before the end of the fade: the window is almost invisible but the program has
    // not ended yet.
    advance(490ms);
    EXPECT_LT(phone.window().windowOpacity(), 0.1);
    // The last step is posted, so it runs once exec has started the event loop. Taken directly,
    // the request to quit would come before there is a loop to end.
    postToMain([] { Clock::advance(10ms); });
    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_FALSE(UserDefaults::shared().contains("service"));
    EXPECT_TRUE(UserDefaults::shared().contains("appTerminateTime"));
}

TEST_F(LaunchTest, ItStartsWithoutTheServiceAndWithADamagedDatabase)
{
    // These 800 bytes are no SQLite database, and they are in place before the app opens the file.
    ASSERT_TRUE(writeFile(Folders::documents() + "/glimmer.sqlite3", QByteArray("rubbish ").repeated(100)));
    // The pattern matches every request, so no answer from the service reaches the app.
    script(".", Script::drop());

    launchAgreed();

    EXPECT_FALSE(phone.find("consentDialog"));
    expectWorkingTabs();
}

TEST_F(LaunchTest, IncomingAddressesReachTheTrackerOnceAndOnlyUniversalLinksAreAlwaysTaken)
{
    launchAgreed();

    // Neither address is known to the app. The custom scheme is then refused while the https link
    // is still accepted, and each leaves one entry of its own kind.
    EXPECT_FALSE(OpenUrl::receive(QUrl("mattecraft://unknown")));
    EXPECT_TRUE(OpenUrl::receive(QUrl("https://example.com/unknown")));

    EXPECT_EQ(SdkJournal::entries("attribution", "openUrl").size(), 1);
    EXPECT_EQ(SdkJournal::entries("attribution", "userActivity").size(), 1);
}

TEST_F(LaunchTest, TheLaunchScreenDissolvesAndTakesNoClickMeanwhile)
{
    launchAgreed();
    showLaunchScreen();
    // The guarded pointer turns null if the screen is deleted, so the later check holds whether
    // the screen is hidden or destroyed.
    const QPointer<QWidget> screen = phone.window().findChild<QWidget*>("launchScreen");
    ASSERT_TRUE(screen && screen->isVisible());
    EXPECT_TRUE(screen->findChild<ImageView*>("launchPicture"));
    // Looks up the widget that a click at the centre would reach. It must not belong to the launch
    // screen, although that is still visible.
    EXPECT_FALSE(screen->isAncestorOf(phone.window().childAt(phone.window().rect().center())));

    advance(400ms);

    EXPECT_FALSE(screen && screen->isVisible());
    expectWorkingTabs();
}

TEST_F(LaunchTest, TheLaunchScreenFindsThePictureOfItsSize)
{
    const auto* screen = phone.showRoot(std::make_unique<QFLaunchViewController>());
    phone.screenshot("launch");

    EXPECT_FALSE(phone.find<ImageView>("launchPicture")->image().isNull());
    EXPECT_EQ(screen->launchImageName(Qt::PortraitOrientation), "launch_tall");
    // There is no picture for landscape, and the answer is an empty optional and not a name that
    // cannot be loaded.
    EXPECT_EQ(screen->launchImageName(Qt::LandscapeOrientation), std::nullopt);
}
