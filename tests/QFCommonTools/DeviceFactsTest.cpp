/*
 * Checks where the language, region, user agent and device id come from, which of them are kept,
 * and what is written to usage events and logs. The id has two stores, the keychain and the
 * defaults, and the keychain is asked first. A kept value hides later changes of the settings, so
 * the order of setting and reading decides what these tests see.
 */
#include "Platform/Core/Folders.h"
#include "Platform/Core/Keychain.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Sdk/SdkJournal.h"
#include "support/Tools/ToolsFixture.h"

using namespace QFCommonTools;

namespace {

constexpr char kRegionKey[] = "QFCommon_RegionCode";
constexpr char kUuidKey[] = "key.device.uuid";

} // namespace

TEST(DeviceFactsTest, LanguageCodes)
{
    // A script without a region is enough for "tw", and an empty tag counts as Chinese.
    for (const auto& [tag, code] : {std::pair("zh-Hans-CN", "zh"), {"zh-Hant", "tw"}, {"pt-BR", "pt"}, {"", "zh"}}) {
        Settings::set("device/locale", tag);
        EXPECT_EQ(QFDeviceTools::getLanguageCode(), code);
    }
    // The first of the preferred languages decides, and none at all counts as the mainland's.
    for (const auto& [languages, code] : {std::pair("yue-Hant-HK, en", "tw"), {"en-GB, zh-Hans", "en"}, {"", "zh"}}) {
        Settings::set("device/languages", languages);
        EXPECT_EQ(QFDeviceTools::getLanguageCode(), code) << languages;
    }
}

TEST(DeviceFactsTest, FactsKeepTheirFirstValue)
{
    Settings::set("device/model", "iPhone14,5");
    const QString expected = "Mozilla/5.0 (iPhone; CPU iOS 17.0) Moblie/iPhone 13 iOSmattecraft/Matte Craft QtNetwork";
    EXPECT_EQ(userAgent(), expected);
    EXPECT_EQ(deviceBattery(), -100);

    Settings::set("device/model", "unlisted");
    // The device type follows the new model, with a general name for an unlisted one, while the
    // user agent keeps its first value.
    EXPECT_EQ(QFDeviceTools::iPhoneType(), "iPhone");
    EXPECT_EQ(userAgent(), expected);
}

TEST(DeviceFactsTest, TheFirstRegionSticksUntilItIsSet)
{
    Settings::set("device/locale", "en");
    EXPECT_TRUE(isCN());
    Settings::set("device/sim_country", "us");
    // The answer was kept from before the SIM's country was known, although regionCode() already
    // gives the new one. Setting the region, even to nothing, drops the kept answer.
    EXPECT_TRUE(isCN());
    EXPECT_EQ(regionCode(), "US");
    setServiceRegion("");
    EXPECT_FALSE(isCN());
}

TEST(DeviceUuidTest, ANewOneGoesIntoBothStores)
{
    // Saved past QFCommKeychain, so it is not in the form that class reads. It counts as missing,
    // and a new id replaces it.
    Keychain::save(kUuidKey, "plain text counts as missing");

    EXPECT_THAT(deviceUUID().toStdString(), testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(QFCommKeychain::load(kUuidKey), deviceUUID());
    EXPECT_EQ(UserDefaults::shared().text(kUuidKey), deviceUUID());
}

TEST(DeviceUuidTest, TheKeychainWinsAndStaysAsItIs)
{
    QFCommKeychain::save(kUuidKey, "AB-CD");
    UserDefaults::shared().set(kUuidKey, "other");

    // The id is returned in lower case without hyphens, but the stored text is not rewritten.
    EXPECT_EQ(deviceUUID(), "abcd");
    EXPECT_EQ(QFCommKeychain::load(kUuidKey), "AB-CD");
}

TEST(DeviceUuidTest, TheDefaultsRestoreTheKeychain)
{
    UserDefaults::shared().set(kUuidKey, "AB-CD");

    EXPECT_EQ(deviceUUID(), "abcd");
    // The keychain receives the text as the defaults hold it, not the tidied form that is
    // returned.
    EXPECT_EQ(QFCommKeychain::load(kUuidKey), "AB-CD");
}

TEST(DeviceUuidTest, SavingPrintsWhatRemovingTheEarlierItemGave)
{
    testing::internal::CaptureStdout();
    QFCommKeychain::save(kUuidKey, "first");
    QFCommKeychain::save(kUuidKey, "second");
    // Each save removes the earlier item first. The first finds none and prints -25300, the second
    // removes "first" and prints 0.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "status -25300\nstatus 0\n");
    EXPECT_EQ(QFCommKeychain::load(kUuidKey), "second");
}

using SetUpToolsTest = ToolsFixture;

TEST_F(SetUpToolsTest, AnUnsetRegionComesFromTheSimElseTheServiceElseTheDevice)
{
    // Stores a region, runs the lookup to its end and returns what is stored afterwards. The inner
    // function turns the callback without arguments into the one resultOf waits for.
    const auto settled = [this](const char* stored) {
        setServiceRegion(stored);
        resultOf<Done>([](auto done) { setRegionCodeWithIP(false, [done] { done(Done()); }); });
        return UserDefaults::shared().text(kRegionKey);
    };
    // The first lookup gets a country, any later one an unreadable reply.
    script("location", Script::reply(Reply::success(QJsonObject{{"country", "cn"}})), 1);
    script("location", Script::nonsense());

    // A stored region ends the search at once. Then the service's "cn" is stored as sent, the
    // unreadable reply leads to the device's US, and the SIM's country is stored in capitals. Only
    // the second and third case send a request.
    EXPECT_EQ(settled("FR"), "FR");
    EXPECT_EQ(settled(""), "cn");
    EXPECT_EQ(settled(""), "US");
    Settings::set("device/sim_country", "de");
    EXPECT_EQ(settled(""), "DE");
    EXPECT_EQ(requests().size(), 2);
}

TEST_F(SetUpToolsTest, UsageEventsCarryTheRegionUnlessTheCallerNamesOne)
{
    putBehavior(rawValue(LoginKey::cnLoginFail), {{"a", 1}});
    putBehavior("other", {{"_country_", "FR"}});

    const auto events = QFUserBehaviorCenter::shared().postedEvents();
    EXPECT_EQ(fromRawValue<LoginKey>(events.at(0).name), LoginKey::cnLoginFail);
    // The same name must not be found among the keys of another group.
    EXPECT_EQ(fromRawValue<ADKey>(events.at(0).name), std::nullopt);
    EXPECT_EQ(events.at(0).parameters, (QJsonObject{{"_country_", "US"}, {"a", 1}}));
    // The region is only filled in where it is absent, so the caller's FR stays.
    EXPECT_EQ(events.at(1).parameters, (QJsonObject{{"_country_", "FR"}}));
    EXPECT_EQ(SdkJournal::entries("usage", "appInfo").at(0)["networkType"], "wifi");
}

TEST_F(SetUpToolsTest, TheDeviceHashIsInNoJournalOrLog)
{
    logI("started");

    const QString journal = readFile(Folders::support() + "/Sdk/usage.jsonl").valueOr({});
    // The masked form must be present as well; otherwise a text without any id field would pass
    // too.
    for (const auto& [text, masked] : {std::pair(journal, R"("uuid":"***")"), {logText(), "DeviceUUID: *** "}}) {
        EXPECT_TRUE(text.contains(masked)) << text.toStdString();
        EXPECT_FALSE(text.contains(deviceUUID())) << text.toStdString();
    }
}
