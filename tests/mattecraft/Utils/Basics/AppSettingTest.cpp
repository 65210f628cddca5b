/*
 * Checks the app's settings helpers against stored values: the rating record, the tests for the
 * device's language and the addresses that depend on the service region. Each test writes a
 * setting first and then asks the helper.
 */
#include "Platform/Core/KeyValueCache.h"
#include "QFCommonTools/DeviceFacts.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"
#include "support/Service/ServiceFixture.h"

using AppSettingTest = ServiceFixture;
using namespace QFAppSetting;

TEST_F(AppSettingTest, TheRatingRecordIsFilledButNeverReset)
{
    KeyValueStore& record = KeyValueCache::named("kCommentAlertShowInfo");
    record.set("showedTimes", 2);
    // Adds the entries that are missing, such as canShowAlert, and leaves the count of 2 alone.
    prepareRatingInfo();

    EXPECT_TRUE(record.flag("canShowAlert"));
    EXPECT_EQ(record.integer("showedTimes"), 2);
}

TEST_F(AppSettingTest, EachLanguageTestLooksForItsLettersInTheFirstPreferredLanguage)
{
    // The letters are matched as they are written, so some tests never meet a standard tag.
    const struct {
        const char* languages;
        bool (*test)();
        bool expected;
    } cases[] = {
        {"de-CH, ja-JP", isGerman, true},
        {"en-GB, de-DE", isGerman, false},
        {"ja-JP", isJapanese, false},
        {"xx-jp", isJapanese, true},
        {"ko-KR", isKorean, false},
        {"xx-kr", isKorean, true},
        {"zh-Hant-TW", isTraditionalChinese, false},
        {"zh-tw", isTraditionalChinese, true},
        {"id-ID", isIndonesian, true},
        {"", isEnglish, false},
    };
    for (const auto& [languages, test, expected] : cases) {
        // Only the first entry counts: "en-GB, de-DE" is not German although German comes second.
        // Case counts too, so "zh-tw" matches where "zh-Hant-TW" does not.
        Settings::set("device/languages", languages);
        EXPECT_EQ(test(), expected) << languages;
    }

    // Japanese is known by "jp" in the language code, which is "ja".
    Settings::set("device/languages", "ja-JP");
    EXPECT_FALSE(isChineseOrJapanese());
}

TEST_F(AppSettingTest, AddressesFollowTheRegionWhileTheFlagKeepsItsFirstValue)
{
    EXPECT_FALSE(kQFIsCN());
    EXPECT_EQ(termsUrl().path(), "/terms");

    // The flag was already read above and stays false after the change, while termsUrl looks at
    // the region on each call.
    QFCommonTools::setServiceRegion("CN");
    EXPECT_FALSE(kQFIsCN());
    EXPECT_EQ(termsUrl().path(), "/matte-craft-terms");
}
