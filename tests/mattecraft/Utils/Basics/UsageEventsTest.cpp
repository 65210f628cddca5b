/*
 * Logs usage events and reads them back in two places: usageEvents, which gives the parameters
 * reported under an event name, and logText, the local log. The tests compare both, since a call
 * can reach one without the other. The specialised loggers are checked by the events they end in,
 * including the calls that must leave none.
 */
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "support/Tools/ToolsFixture.h"

using UsageEventsTest = ToolsFixture;
using namespace QFEraserBehaviorLog;
using testing::ElementsAre;

TEST_F(UsageEventsTest, OnlyAnEventWithParametersReachesTheLocalLog)
{
    log(Event::click_5starPage_comment);
    log(Event::saveSucess, {});
    log(Event::click_save, {{"format", "png"}, {"size", "1:1"}});
    logThumbnailName(std::nullopt);
    logTemplateName("Beach");

    // The reported name has a space that the enumerator cannot have, so it has to be spelled out
    // here.
    EXPECT_THAT(usageEvents("click_ 5starPage_comment"), ElementsAre(QJsonObject()));
    EXPECT_THAT(usageEvents("click_save"), ElementsAre(QJsonObject{{"format", "png"}, {"size", "1:1"}}));
    EXPECT_THAT(usageEvents("click_background_thumbnailName"), ElementsAre());
    EXPECT_THAT(usageEvents("click_background_templatesName"),
                ElementsAre(QJsonObject{{"click_background_templatesName", "Beach"}}));
    // No parameter list at all keeps an event out of the local log, while an empty one, as for
    // saveSucess, leaves a line with the bare name.
    EXPECT_FALSE(logText().contains("5starPage"));
    for (const QString line : {"saveSucess", "click_save?format=png&size=1:1", "click_background_templatesNameBeach"})
        EXPECT_TRUE(logText().contains("INFO- " + line + '\n')) << line.toStdString();
}

TEST_F(UsageEventsTest, SizesAndBackgroundsAreReportedByTheirLabels)
{
    EXPECT_EQ(sizeLabel("25*35mm\n295*413px"), "一寸");
    EXPECT_EQ(sizeLabel("1:1 800*800"), "1:1");
    EXPECT_EQ(sizeLabel("480*480"), "");

    logPassportSize("51*51mm");
    logPassportSize("51*51mm\n600*600px04");
    EXPECT_EQ(usageEvents("click_resize_USpassport").size(), 0);
    EXPECT_EQ(usageEvents("click_resize_USvisa").size(), 1);

    logBackgroundType(Event::use_backgroundType, SelectBackgroundPhotoType::color, true);
    logBackgroundType(Event::use_backgroundType, SelectBackgroundPhotoType::color, false);
    // The flag decides the key: true gives _color, false gives _transparent, although the type is
    // color both times.
    EXPECT_THAT(usageEvents("use_backgroundType"), ElementsAre(QJsonObject{{"_color", "use_backgroundType"}},
                                                               QJsonObject{{"_transparent", "use_backgroundType"}}));
}

TEST_F(UsageEventsTest, AFailedLoadIsReportedUnlessItWasCancelled)
{
    constexpr Event event = Event::click_background_templatesName_failed;
    logLoadFailure(event, "Beach", std::nullopt);
    logLoadFailure(event, "Beach", Http::Failure{Http::Failure::Kind::Cancelled, "Cancelled"});
    // Of the three calls this one alone is reported. Its reason joins the name for code -1009 and
    // the message without a separator.
    logLoadFailure(event, "Beach", Error{"No network", -1009});

    EXPECT_THAT(usageEvents(eventName(event)),
                ElementsAre(QJsonObject{{"__templatesName__", "Beach"},
                                        {"__thumFailReason__", "NotConnectedToInternetNo network"},
                                        {"__networkType__", "Reachable via WiFi"}}));
}
