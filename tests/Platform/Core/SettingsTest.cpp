/*
 * Writes the settings file or single settings and reads them back through DeviceProfile and
 * platformText(), checking the defaults that replace bad values.
 */
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Strings.h"
#include "support/Fixture.h"

using SettingsTest = Fixture;

TEST_F(SettingsTest, ABadValueFallsBackAndIsNamedOnce)
{
    ASSERT_TRUE(writeFile(Settings::filePath(), "[device]\nwidth=wide\nheight=667\ninstalled_apps=weixin, dingtalk\n"));

    testing::internal::CaptureStderr();
    // Only the bad width falls back; the height from the same section is kept.
    EXPECT_EQ(DeviceProfile::screenSize(), QSize(375, 667));
    EXPECT_EQ(DeviceProfile::bottomInset(), 0);
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStderr()).count("device/width"), 1);
    EXPECT_EQ(DeviceProfile::installedApps(), QStringList({"weixin", "dingtalk"}));
}

TEST_F(SettingsTest, ADamagedFileIsKeptAside)
{
    ASSERT_TRUE(writeFile(Settings::filePath(), "[device\nno value here\n"));

    // This read is what meets the damage, so it comes before the check for the file set aside.
    EXPECT_EQ(DeviceProfile::screenSize(), QSize(375, 812));
    EXPECT_TRUE(QFile::exists(Settings::filePath() + ".damaged"));
}

TEST_F(SettingsTest, LanguageAndRegionFollowTheLocale)
{
    EXPECT_EQ(DeviceProfile::languageTag(), "en-US");

    // The script picks the language of the text and the region plays no part: zh-Hans without a
    // region is still Chinese.
    const struct {
        QString tag, region, cancel;
    } cases[] = {
        {"zh-Hans-CN", "CN", "取消"}, {"zh-Hant-TW", "TW", "Cancel"}, {"zh-Hans", "", "取消"}, {"de", "", "Cancel"}};
    for (const auto& [tag, region, cancel] : cases) {
        Settings::set("device/locale", tag);
        EXPECT_EQ(DeviceProfile::regionCode(), region);
        EXPECT_EQ(platformText("cancel"), cancel);
    }
}
