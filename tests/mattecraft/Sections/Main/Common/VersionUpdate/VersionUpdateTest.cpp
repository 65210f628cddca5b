/*
 * Checks which versions count as newer, and when and how a launch offers the update dialog. Each
 * simulated launch scripts the service's answer, runs the version check with VersionUpdate's
 * handler and reports whether the dialog is there. The optional kind depends on time and on a
 * stored updateTime, so the order of launches and clock steps within a test matters. The last test
 * measures the card's shadow in a screenshot.
 */
#include "mattecraft/Sections/Main/Common/VersionUpdate/VersionUpdate.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/UserDefaults.h"
#include "QFCommonBridge/QFCommonBridge.h"
#include "support/Account/AccountFixture.h"
#include "support/Sandbox.h"

namespace {

class VersionUpdateTest : public AccountFixture {
protected:
    /// Makes the check of a launch, and tells whether the dialog came.
    bool launchOffering(const QString& version, const QJsonValue& installType, int audit = 1)
    {
        // A fresh root for each launch, so a dialog found below belongs to this check.
        phone.showRoot(std::make_unique<Screen>());
        const QJsonObject answer{{"version", version},
                                 {"install_type", installType},
                                 {"audit_status", audit},
                                 {"change_log", QJsonArray{QJsonObject{{"en", "Sharper edges."}}}}};
        script("client/updates", Script::reply(Reply::success(answer)));
        QFCommonBridge::product::versionUpdate("appStore", VersionUpdate::handleVersionContent);
        settle();
        // find() gives a null pointer if there is no dialog, which becomes false.
        return phone.find("versionView");
    }
};

} // namespace

TEST(Versions, AreComparedNumberByNumber)
{
    // Each pair is checked in both directions. In 1.10 against 1.9.1 the second parts decide, 10
    // over 9, where comparing text would put 1.9.1 first.
    for (const auto& [newer, older] :
         {std::pair{"1.10", "1.9.1"}, {"2.4", "2.3.10"}, {"1.0.1", "1"}, {"0.1", "beta"}}) {
        EXPECT_TRUE(VersionUpdate::isNewer(newer, older)) << newer;
        EXPECT_FALSE(VersionUpdate::isNewer(older, newer)) << older;
    }
    // The first two equal 1.0 once missing parts count as 0. The others hold a part that is no
    // number, nothing at all, or a number too large for 64 bits, and must not be offered.
    for (const char* version : {"1", "1.0.0.0", "2.x", "", "99999999999999999999"})
        EXPECT_FALSE(VersionUpdate::isNewer(version, "1.0")) << version;
}

TEST_F(VersionUpdateTest, AnOptionalUpdateIsOfferedOnceADay)
{
    EXPECT_FALSE(launchOffering("1.0.0", "normal"));
    EXPECT_FALSE(launchOffering("1.1", "normal", 0));
    // Launches that offer nothing must not record a time, or they would hold back the first real
    // offer.
    EXPECT_FALSE(UserDefaults::shared().contains("updateTime"));

    ASSERT_TRUE(launchOffering("1.1", "normal"));
    phone.screenshot("version-update");
    EXPECT_THAT(phone.texts(), testing::IsSupersetOf({"v1.1", "Sharper edges."}));
    const QRect versionLine = phone.frameOf(phone.find("versionLine"));
    const QRect changeLog = phone.frameOf(phone.find("changeLog"));
    // QRect::bottom() is the last row inside, so 1 is subtracted: a bottom of 199 and a top of 210
    // leave rows 200 to 209, a gap of 10.
    EXPECT_EQ(changeLog.top() - versionLine.bottom() - 1, 10);
    EXPECT_EQ(changeLog.height(), 120);
    phone.click("versionClose");
    EXPECT_FALSE(phone.find("versionView"));

    // One second short of a day nothing is offered; the next second completes the 86400. The
    // refused launch in between doesn't start the day anew.
    advance(86399s);
    EXPECT_FALSE(launchOffering("1.1", "normal"));
    advance(1s);
    EXPECT_TRUE(launchOffering("1.1", "normal"));
}

TEST_F(VersionUpdateTest, AnyOtherUpdateIsForcedAtEveryLaunch)
{
    // Only the exact text "normal" makes an update optional, so a capital letter or a null forces
    // it. The launches follow without a pause, and the dialog comes each time.
    for (const QJsonValue& installType : QJsonArray{"force", "Normal", QJsonValue()}) {
        ASSERT_TRUE(launchOffering("2.0", installType));
        EXPECT_FALSE(phone.find("versionClose"));
    }
    Settings::set("device/installed_apps", "itms-apps");
    phone.click("upgrade");
    // Neither Escape nor a tap beside the card may close a forced update, and opening the store
    // leaves it up as well.
    phone.key(Qt::Key_Escape);
    phone.clickAt({10, 100});

    EXPECT_TRUE(phone.find("versionView"));
    EXPECT_THAT(Sandbox::openedUrls(),
                testing::ElementsAre(QUrl("itms-apps://" + service().host() + "/app/id1000000482")));
}

TEST_F(VersionUpdateTest, TheCardCastsAShadowAllRound)
{
    ASSERT_TRUE(launchOffering("1.1", "normal"));
    const QImage shown = phone.screenshot("version-shadow");
    const QRect card = phone.frameOf(phone.find("versionCard"));
    const QPoint middle = card.center();
    const auto lightnessAt = [&](QPoint point) {
        return shown.pixelColor(point * shown.devicePixelRatio()).lightness();
    };
    // Far enough above the card to be free of shadow, so this is the plain dimmed screen.
    const int dimmed = lightnessAt({middle.x(), card.top() - 100});
    // How much the shadow darkens the dimmed screen at a distance from the middle of each side.
    const auto shadeAt = [&](int distance) {
        // top() and bottom() are both rows of the card itself, so the same distance on each side
        // lands equally far outside.
        const QPoint points[] = {{middle.x(), card.top() - distance},
                                 {middle.x(), card.bottom() + distance},
                                 {card.left() - distance, middle.y()},
                                 {card.right() + distance, middle.y()}};
        std::vector<int> shades;
        for (const QPoint point : points)
            shades.push_back(dimmed - lightnessAt(point));
        return shades;
    };
    // Black at 0.3 with no offset, blurred over about 18 points: alike on every side, and gone 40 points out.
    for (const int shade : shadeAt(3))
        EXPECT_GE(shade, 8);
    for (const int shade : shadeAt(11))
        EXPECT_GE(shade, 2);
    for (const int distance : {1, 5, 11}) {
        const std::vector<int> shades = shadeAt(distance);
        // An offset shadow would be stronger on one side; a spread of at most 1 leaves room for
        // rounding.
        EXPECT_LE(std::ranges::max(shades) - std::ranges::min(shades), 1) << distance;
    }
    EXPECT_THAT(shadeAt(40), testing::Each(0));
}
