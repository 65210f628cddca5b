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
    prepareRatingInfo();

    EXPECT_TRUE(record.flag("canShowAlert"));
    EXPECT_EQ(record.integer("showedTimes"), 2);
}

TEST_F(AppSettingTest, EachLanguageTestKnowsItsOwnTagOnly)
{
    const std::pair<QString, bool (*)()> languages[] = {
        {"ja-JP", isJapanese}, {"ko-KR", isKorean}, {"zh-Hant-TW", isTraditionalChinese}, {"de-CH", isGerman}};
    for (const auto& [tag, own] : languages) {
        Settings::set("device/locale", tag);
        for (const auto& [other, test] : languages)
            EXPECT_EQ(test(), tag == other) << tag.toStdString();
    }
    Settings::set("device/locale", "ja-JP");
    EXPECT_TRUE(isChineseOrJapanese());

    // The first of the preferred languages decides, whatever the locale, and none makes every test false.
    Settings::set("device/languages", "de-CH, ja-JP");
    EXPECT_TRUE(isGerman());
    EXPECT_FALSE(isJapanese());
    Settings::set("device/languages", "");
    EXPECT_FALSE(isJapanese());
}

TEST_F(AppSettingTest, AddressesFollowTheRegionWhileTheFlagKeepsItsFirstValue)
{
    EXPECT_FALSE(kQFIsCN());
    EXPECT_EQ(termsUrl().path(), "/terms");

    QFCommonTools::setServiceRegion("CN");
    EXPECT_FALSE(kQFIsCN());
    EXPECT_EQ(termsUrl().path(), "/matte-craft-terms");
}
