/*
 * Checks what an app launch reports to the collections service and to the attribution SDK, and how
 * logins and the temporary folder are handled. The stored defaults decide the course: with a kept
 * app type the launch counts as a later one and reports once, without it the attribution runs and
 * a second report follows. Tests therefore write the defaults before setUpBridge(), then read the
 * encrypted report, the usage events and the tracker's journal.
 */
#include "Platform/Core/Folders.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Sdk/SdkJournal.h"
#include "QFCommonBridge/InstallReport.h"
#include "QFCommonBridge/QFAppDelegate.h"
#include "QFCommonBridge/QFCommonBridge.h"
#include "mattecraft/Utils/Settings/CommonConfig.h"
#include "support/Account/AccountFixture.h"

using testing::ElementsAre;

namespace {

class BridgeTest : public AccountFixture {
protected:
    // Leaves out the account fixture's own preparation, so that a test starts before any launch.
    // The login test calls AccountFixture::SetUp() itself.
    void SetUp() override {}

    void setUpBridge()
    {
        QFCommonBridge::setup(Settings::integer("app/product_id", 0), false, nullptr, std::make_shared<CommonConfig>());
        settle();
    }

    // Takes only the "event" entries, because the attribution journal also holds calls such as
    // "start".
    static QStringList trackerEvents()
    {
        QStringList names;
        for (const QJsonObject& entry : SdkJournal::entries("attribution", "event"))
            names << entry["name"].toString();
        return names;
    }

    QJsonObject lastReport()
    {
        // The body is encrypted with the app's key. If it cannot be decrypted or is no JSON
        // object, value() throws and the test fails.
        const auto text = QFCommonTools::aesDecrypt(lastRequest("collections").body, CommonConfig().aesKey());
        return QFCommonTools::jsonToDic(text.value()).value();
    }

    KeyValueStore& defaults = UserDefaults::shared();
};

} // namespace

TEST_F(BridgeTest, AFirstLaunchReportsAndThenReportsAgainUnderTheAttributedChannel)
{
    Settings::set("device/family", "iPad");
    Settings::set("device/install_channel", "poster");
    script("attributions/client$",
           Script::reply(Reply::success(QJsonObject{{"id", "77"}, {"result", "poster"}, {"state", 1}})));
    setUpBridge();
    // The second report waits for the attribution, so the test runs until both are there instead
    // of for a fixed time.
    ASSERT_TRUE(runUntil([] { return usageEvents("installation_response").size() == 2; }));

    EXPECT_THAT(trackerEvents(), ElementsAre("af_first_install"));
    // The first report does not wait and goes out under "appstore"; the second repeats it under
    // the attributed channel, with type 2 and user 0. The device family is appended to both.
    EXPECT_THAT(usageEvents("installation_response"),
                ElementsAre(QJsonObject{{"apptype", "appstore-iPad"}, {"type", 1}, {"status", 1}, {"user", 1}},
                            QJsonObject{{"apptype", "poster-iPad"}, {"type", 2}, {"status", 1}, {"user", 0}}));
    EXPECT_EQ(lastReport()["apptype"], "poster-iPad");
    // The channel is stored without the "-iPad" suffix, which is added only for the report.
    EXPECT_EQ(defaults.text("QFCommonBridge_attributeAppType"), "poster");
    EXPECT_EQ(defaults.text("QFCommonBridge_attributeIdForMyFlyer"), "77");
}

TEST_F(BridgeTest, ALaterLaunchReportsOnceWithThePreviousRunsTimes)
{
    const qint64 launchTime = Clock::now().toSecsSinceEpoch();
    // Plays an earlier run of 90 s, whose start and end are stored for the next launch. The hour
    // after it keeps the end apart from the current time.
    QFAppDelegate previousRun;
    previousRun.willFinishLaunching();
    advance(90s);
    previousRun.willTerminate();
    advance(1h);
    // A stored app type marks the install as attributed already, so one report is the only
    // request.
    defaults.set("QFCommonBridge_attributeAppType", "poster");
    script("collections", Script::fail());

    setUpBridge();
    runFor(5s);

    // The report fails, but within these 5 s it is not sent again; the usage event tells of the
    // failure with status 0 and an error.
    EXPECT_EQ(requests().size(), 1);
    EXPECT_EQ(lastReport()["apptype"], "poster");
    EXPECT_EQ(lastReport()["start_time"], launchTime);
    EXPECT_EQ(lastReport()["end_time"], launchTime + 90);
    const QJsonObject event = usageEvents("installation_response").value(0);
    EXPECT_EQ(event["status"], 0);
    EXPECT_TRUE(event.contains("error"));
}

TEST_F(BridgeTest, RetentionIsCountedInWholeDays)
{
    // No first install is stored yet, which gives -1 and not 0 days.
    EXPECT_EQ(QFCommonBridge::daysSinceFirstInstall(), -1);
    Clock::freeze({{2026, 6, 30}, {12, 0}});
    defaults.set("QFCommonBridge_attributeAppType", "appstore");
    setUpBridge();

    // Whole periods of 24 hours count, not calendar dates. From 12:00:01 the day before, 23:59:59
    // have passed, which is day 0 and gives no event; one second more makes day 1. June 23 is 7
    // days back and still d1, June 22 is 8 and w1, June 16 is 14 and w1, June 15 is 15 and gives
    // nothing. A time that does not parse gives nothing either.
    const std::pair<QString, QString> cases[] = {{"2026-06-29_12:00:01", ""},
                                                 {"2026-06-29_12:00:00", "af_d1_retention"},
                                                 {"2026-06-23_09:00:00", "af_d1_retention"},
                                                 {"2026-06-22_09:00:00", "af_w1_retention"},
                                                 {"2026-06-16_09:00:00", "af_w1_retention"},
                                                 {"2026-06-15_09:00:00", ""},
                                                 {"yesterday", ""}};
    for (const auto& [firstInstall, event] : cases) {
        // The journal keeps growing, so only the events after this position belong to the current
        // case.
        const qsizetype before = trackerEvents().size();
        defaults.set("QFCommonBridge_getFirstInstallAppTime", firstInstall);
        QFCommonBridge::reportInstall(QFCommonTools::productID());
        EXPECT_EQ(trackerEvents().mid(before).join(','), event) << firstInstall.toStdString();
    }
}

TEST_F(BridgeTest, OnlyTheLatestLoginHearsTheResultAndOnlyANewAccountIsTracked)
{
    AccountFixture::SetUp();
    QList<bool> results;
    // The component starts nothing for this type, which leaves the results to the test.
    QFCommonBridge::account::loginWithLastType("QQ", "", "", nullptr, [](bool, auto) { FAIL(); });
    QFCommonBridge::account::loginWithLastType("QQ", "", "", nullptr,
                                               [&](bool isSuccess, auto) { results << isSuccess; });

    QFShareLib::loginResultCallback(false, std::nullopt);
    // The creation and last login times differ, which marks an account that existed before: the
    // login succeeds but is not tracked as a registration.
    QFShareLib::loginResultCallback(true, QFUserContent{.user = QFUser{.created_at = 1, .last_login_time = 2}});
    EXPECT_EQ(trackerEvents().count("af_complete_registration"), 0);
    QFShareLib::loginResultCallback(true, newAccount());
    EXPECT_EQ(trackerEvents().count("af_complete_registration"), 1);
    // The callback stays in place after a result, so all three reach it.
    EXPECT_THAT(results, ElementsAre(false, true, true));
}

TEST_F(BridgeTest, ALaunchEmptiesTheTemporaryFolderButNotWhatItLinksTo)
{
    const QString folder = Folders::temporary();
    ASSERT_TRUE(writeFile(folder + "/old/.hidden", "x"));
    ASSERT_TRUE(writeFile(homePath("photos/kept.jpg"), "x"));
    // The link leads out of the temporary folder. Emptying must remove the link itself and not
    // follow it to the photos.
    ASSERT_TRUE(QFile::link(homePath("photos"), folder + "/link"));

    QFAppDelegate().willFinishLaunching();

    // Hidden entries are listed too, so the .hidden file and its folder must be gone; "." and ".."
    // are part of any such listing.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), QStringList({".", ".."}));
    EXPECT_TRUE(QFile::exists(homePath("photos/kept.jpg")));
}
