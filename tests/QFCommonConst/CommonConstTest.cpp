/*
 * Checks the small shared helpers: texts, device facts, colours, formatting, indexes, folders and
 * round pictures. Several facts are read once and then kept, so a test must make its device
 * settings before the first call that reads them.
 */
#include "Platform/Core/Folders.h"
#include "Platform/UI/View.h"
#include "QFCommonConst/AppFacts.h"
#include "QFCommonConst/AppFolders.h"
#include "QFCommonConst/Conversions.h"
#include "QFCommonConst/QFCommonConst.h"
#include "QFCommonConst/ViewHelpers.h"
#include "support/Fixture.h"

using CommonConst = Fixture;

TEST_F(CommonConst, TextsFollowTheLanguageAndMissingOnesStandOut)
{
    EXPECT_EQ(QFLang("key_guest"), "Guest");
    // A missing text comes back as its key between two # signs, so an empty key leaves just the
    // signs.
    EXPECT_EQ(QFLang("key_no_such_text"), "#key_no_such_text#");
    EXPECT_EQ(QFLang(""), "##");

    Settings::set("device/locale", "zh-Hans-CN");
    EXPECT_EQ(QFLang("key_guest"), "游客");
    EXPECT_EQ(QFCurrentLunge(), "zh_CN");
    Settings::set("device/locale", "zh-Hant-TW");
    // Only simplified Chinese gives zh_CN; traditional Chinese falls back to English.
    EXPECT_EQ(QFCurrentLunge(), "en");
}

TEST_F(CommonConst, FactsAndMeasuresAreReadOnceButHeightTestsAfresh)
{
    Settings::set("device/name", "Ada's phone");
    Settings::set("device/width", "414");
    Settings::set("device/height", "896");
    EXPECT_EQ(kQFAppVersion(), "Matte Craft");
    EXPECT_EQ(kQFPhoneName(), "Ada's phone");
    // The measure is rounded up before it is scaled by 414/375 = 1.104, so 99.2 becomes 100 and
    // then 110.4. The tiny excess over 100 in the next line must not lift it to 101.
    EXPECT_DOUBLE_EQ(QFAdaptedWidth(99.2), 110.4);
    EXPECT_DOUBLE_EQ(QFAdaptedWidth(100.00000001), 110.4);

    Settings::set("device/name", "Renamed");
    Settings::set("device/height", "667");
    EXPECT_EQ(kQFPhoneName(), "Ada's phone");
    // 88 belongs to the height of 896 and stays after the change, while QFiPhone6() already sees
    // 667.
    EXPECT_EQ(kQFNavBarHeight(), 88);
    EXPECT_TRUE(QFiPhone6());
}

TEST_F(CommonConst, OtherTallScreensDoNotCountAsNotched)
{
    // 844 is taller than 667 but gets the bar heights of a screen without a notch, and no bottom
    // inset.
    Settings::set("device/height", "844");
    EXPECT_EQ(QList({kQFNavBarHeight(), kQFStatusBarHeight(), kQFTabBarHeight(), kQFSafeAreaBottomHeight()}),
              QList({64, 20, 49, 0}));
}

TEST_F(CommonConst, ColoursAreReadAndWrittenAsHex)
{
    // The first character is dropped whatever it is, so "666666" loses a digit. Short values are
    // filled with zeros on the left, not doubled. Eight digits lose the leading alpha, nine
    // overflow and give white, and reading stops at the first character that is no hex digit.
    const std::pair<QString, QString> cases[] = {
        {"#00cc8F", "00CC8F"},    {"666666", "066666"}, {"#fff", "000FFF"},   {"#80112233", "112233"},
        {"#100000000", "FFFFFF"}, {"#x1", "000000"},    {"#12 34", "000012"}, {"", "000000"}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(QFColorString(QFRGBDesignHexColor(text)), expected);

    EXPECT_EQ(QFRGBHexColor(0x7F00CC8F), QColor(0, 204, 143));
    // A channel above 255 is kept beyond 1 in the colour and is limited only when written as hex,
    // where 300 becomes FF and -4 becomes 00.
    EXPECT_GT(QFRGBColor(300, 0, 0).redF(), 1);
    EXPECT_EQ(QFColorString(QFRGBAColor(300, 127.5, -4, 0.2)), "FF8000");
}

TEST_F(CommonConst, NumbersAddressesAndTimesBecomeText)
{
    EXPECT_EQ(clearZeroString(-2.0), "-2");
    // The float has to be formatted as a float; widened to double it would show more digits.
    EXPECT_EQ(clearZeroString(0.1F), "0.1");
    EXPECT_EQ(clearZeroString(1e20), "100000000000000000000");

    EXPECT_TRUE(isValidateEmail("a.b+c@mail.example.info"));
    // The endings show the limits: six letters are too many, a digit is refused, and the whole
    // text must match, even without a trailing line break.
    for (const char* text : {"a@b.museum", "a@b.c1", "see a@b.cn", "a@b.cn\n"})
        EXPECT_FALSE(isValidateEmail(text)) << text;

    // This day lies in the first week of 2025.
    Clock::freeze({{2024, 12, 30}, {8, 5, 9}});
    // A year taken from the week would read 2025 here.
    EXPECT_EQ(QFCurrentTimeToString(), "2024-12-30_08:05:09");
    EXPECT_EQ(timeStampToString(Clock::now().toSecsSinceEpoch()), "2024-12-30");
}

TEST_F(CommonConst, ABadIndexYieldsNoneAndAWarning)
{
    const QList<int> numbers = {4, 5};
    testing::internal::CaptureStdout();
    EXPECT_EQ(objectAt(numbers, 1), 5);
    EXPECT_EQ(objectAt(numbers, 2), std::nullopt);
    EXPECT_EQ(objectAt(numbers, -1), std::nullopt);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("object index:'2' out of bunds (0 , 2)"));
}

TEST_F(CommonConst, OnlyTheFolderOfAPathIsMade)
{
    EXPECT_EQ(QFTempAppWithFileName("a.png"), Folders::caches() + "/temp/a.png");
    EXPECT_TRUE(QFileInfo(Folders::caches() + "/temp").isDir());
    // Asking for a path creates the folder but not the file; the document path below does not even
    // create a missing parent.
    EXPECT_FALSE(QFile::exists(QFDownloadAppWithFileName("a.png")));
    EXPECT_FALSE(QFile::exists(QFDocumentAppPathDirector("missing/parent")));
}

TEST_F(CommonConst, PicturesAreCutToCircles)
{
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QImage round = isCircleImage(wide);
    // The picture doubles in size and the circle has radius 20 around (40, 20). The point (40, 3)
    // is 17 away and stays red, while (15, 20) is 25 away and is cut off.
    EXPECT_EQ(round.size(), QSize(80, 40));
    EXPECT_EQ(round.pixelColor(40, 3), QColor(Qt::red));
    EXPECT_EQ(round.pixelColor(15, 20).alpha(), 0);

    ImageView view(nullptr, wide);
    view.setGeometry(10, 20, 40, 20);
    // Centre 50 less half the width of 40 gives x = 30.
    setCenterX(&view, 50);
    circleImage(&view);
    pump();
    EXPECT_EQ(view.geometry(), QRect(30, 20, 40, 20));
    // Here the rounding spans the view's whole width, so the point that was cut off above stays
    // red and only the corners go.
    EXPECT_EQ(view.image().pixelColor(15, 20), QColor(Qt::red));
    EXPECT_EQ(view.image().pixelColor(1, 1).alpha(), 0);
}
