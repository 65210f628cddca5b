/*
 * Follows an install from setup() and start() through scripted service replies to the conversions
 * handed to the callback. Each test sets the device and the replies first, then lets time run,
 * because the activation request goes out only after a delay and may be repeated. Results are read
 * from three places: the requests sent, the usage events, and the journals of the analytics and
 * attribution SDKs.
 */
#include "Platform/Sdk/SdkJournal.h"
#include "Platform/UI/WebView.h"
#include "QFAppTracker/Conversion.h"
#include "QFAppTracker/QFMyFlyerTracker.h"
#include "support/FakeWebEngine.h"
#include "support/Tools/ToolsFixture.h"

using testing::ElementsAre;

namespace {

// The closing $ keeps this pattern to the activation request; action requests go on with a slash
// and an id, which kActions matches.
constexpr char kActivation[] = "attributions/client$";
constexpr char kActions[] = "attributions/client/";
constexpr char kNoIdentifier[] = "00000000-0000-0000-0000-000000000000";

// Lists one member of each entry as text, by default the name of the call. An entry without that
// member yields an empty string, so it still counts in the result.
QStringList journal(const QString& sdk, const QString& member = "call", const QString& call = {})
{
    QStringList values;
    for (const QJsonObject& entry : SdkJournal::entries(sdk, call))
        values << entry[member].toString();
    return values;
}

void logRegistration()
{
    // The underscore is needed because register is a C++ keyword.
    QFAppTracker::logEvent([](QFAppEventModel& event) { event.name = QFAppEventName::register_; });
}

} // namespace

class AttributionTest : public ToolsFixture {
protected:
    void answer(const QJsonObject& data) { script(kActivation, Script::reply(Reply::success(data))); }

    void start(Duration duration = 30s)
    {
        QFAppTracker::setup();
        // The callback may run more than once, so the conversions are collected in order instead
        // of keeping just the last.
        QFAppTracker::start("12", [this](const QFAppTrackerConversionModel& model) { conversions << model; });
        runFor(duration);
    }

    QJsonValue sentIdentifier() { return lastRequest(kActivation).json().value("identifier")["idfa"]; }

    QList<QFAppTrackerConversionModel> conversions;
};

TEST_F(AttributionTest, AnAttributedInstallIsActivatedAndRegisteredUnderItsId)
{
    Settings::set("device/install_channel", "outranked");
    answer({{"state", 1}, {"id", "t1"}, {"result", "x"}});
    // Logged while no tracker id is known. Of the two registrations in this test only one becomes
    // an action.
    logRegistration();

    start(1499ms);
    // Up to 1499 ms nothing may be sent; the activation follows within the next second.
    EXPECT_TRUE(requests().isEmpty());
    runFor(1s);
    logRegistration();
    settle();

    ASSERT_EQ(conversions.size(), 1);
    EXPECT_EQ(conversions[0].appType, "x");
    EXPECT_EQ(conversions[0].trackerId, "t1");
    EXPECT_TRUE(conversions[0].isFirstLaunch);
    // The id from the reply becomes the last path segment. The joined bodies also fix the order,
    // activation before registration.
    const auto actions = requests("^POST /base/flyer/attributions/client/t1$");
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].body + actions[1].body, R"({"action":"activate"}{"action":"register"})");
    EXPECT_EQ(sentIdentifier(), kNoIdentifier);
    // The app's name and version follow the web engine's user agent without a space.
    EXPECT_EQ(lastRequest(kActivation).json().value("identifier")["ua"],
              QString(FakeWebEngine::kUserAgent) + "Matte Craft1.0.0");
    EXPECT_THAT(usageEvents("attribution_request"), ElementsAre(QJsonObject{{"type", 1}}));
    // Whole objects are compared, so an extra field or a number in place of the text "1" in "type"
    // fails.
    EXPECT_THAT(usageEvents("attribution_response"), ElementsAre(QJsonObject{{"type", "1"},
                                                                             {"status", 1},
                                                                             {"attribute_status", 1},
                                                                             {"attribute_apptype", "x"},
                                                                             {"attribute_id", "t1"},
                                                                             {"vendor_status", 0}}));
}

TEST_F(AttributionTest, WithConsentTheLocalServiceGetsTheIdentifierAndAttributes)
{
    Settings::set("device/tracking_consent", "authorized");
    Settings::set("device/search_ads_token", "ads");

    start();

    EXPECT_NE(sentIdentifier(), kNoIdentifier);
    // The token travels at the top level of the request, beside the identifier object.
    EXPECT_EQ(lastRequest(kActivation).value("apple_ads_token"), "ads");
    EXPECT_EQ(conversions.at(0).appType, "appstore");
    // No reply is scripted here, so the local service answers itself and must have stored the
    // activation under the very id that was handed over.
    EXPECT_TRUE(service().database().row("SELECT 1 FROM attributions WHERE last_action = 'activate' AND id = ?",
                                         {conversions.at(0).trackerId.value()}));
}

TEST_F(AttributionTest, ThreeRepeatsAreFollowedByTheFingerprint)
{
    // State 0 with a retry value asks for another attempt, and this reply is given each time.
    answer({{"state", 0}, {"retry", 1}, {"id", "t1"}});
    script("client/info", Script::reply(Reply::success(QJsonObject{{"apptype", "web"}})));

    start(10499ms);
    // One first request and two repeats fit into 10499 ms. The third repeat comes later and makes
    // four, after which client/info supplies the app type "web".
    EXPECT_EQ(requests(kActivation).size(), 3);
    EXPECT_TRUE(conversions.isEmpty());
    runFor(30s);

    EXPECT_EQ(requests(kActivation).size(), 4);
    // The replies do carry the id "t1", but without an attribution no action may be sent for it.
    EXPECT_TRUE(requests(kActions).isEmpty());
    // Four replies count as one outcome: repeats are not reported one by one.
    EXPECT_EQ(usageEvents("attribution_response").size(), 1);
    ASSERT_EQ(conversions.size(), 1);
    EXPECT_TRUE(conversions[0].isOrganic);
    EXPECT_EQ(conversions[0].appType, "web");
    EXPECT_EQ(lastRequest("client/info").query.size(), 9);
    EXPECT_TRUE(lastRequest("client/info").target.contains("&tz=" + QFCommonTools::currentTimeToString("ZZZ")));
}

TEST_F(AttributionTest, WhenEverySourceFailsItStillCompletesAndLateDataHandsOverAgain)
{
    script(kActivation, Script::fail());
    // The status is the text "200" and not a number, so this reply counts as a failure and "web"
    // must not turn up among the app types.
    script("client/info", Script::body(R"({"status":"200","data":{"apptype":"web"}})"));
    QFAppTracker::setAttribution("restored", "t0");

    start();
    // The first element names its type because the list's type is deduced from it; the braces
    // after it are converted to that type.
    for (const QJsonObject& data : {QJsonObject{{"af_status", "Non-organic"}},
                                    {{"af_status", "paid"}, {"media_source", "source"}},
                                    {{"af_status", "ORGANIC"}, {"af_channel", "ignored"}}})
        QFAttributionManager::shared().handleConversionData(data);

    std::vector<std::optional<QString>> appTypes;
    for (const auto& conversion : conversions)
        appTypes.push_back(conversion.appType);
    // The hand-over after the failures has no app type. Non-organic data without a media source
    // gives "appstore", the paid one gives its source, and the organic one leaves that source in
    // place, so "ignored" does not appear.
    EXPECT_THAT(appTypes, ElementsAre(std::nullopt, "appstore", "source", "source"));
    EXPECT_TRUE(logText().contains("获取归因结果出错："));
}

TEST_F(AttributionTest, ASuccessWithoutARecordFailsQuietlyAndKeepsWhatWasHandedOver)
{
    // The status reports success, but there is no data member to take a result from.
    script(kActivation, Script::body(R"({"status": 200})"));
    QFAppTracker::setAttribution("restored", "t0");

    start();

    // An empty result is final: it is neither asked for again nor reported as a usage event, and
    // it gets a log line of its own, different from that of a failed request.
    EXPECT_EQ(requests(kActivation).size(), 1);
    EXPECT_TRUE(logText().contains("ERROR- 归因结果为空"));
    EXPECT_FALSE(logText().contains("获取归因结果出错"));
    EXPECT_TRUE(usageEvents("attribution_response").isEmpty());
    // The id set before the start survives, since the empty result has nothing to replace it with.
    EXPECT_EQ(QFMyFlyerTracker::shared().trackerContent->id, "t0");
    EXPECT_EQ(conversions.size(), 1);
}

TEST_F(AttributionTest, AnOldSystemAsksNoConsentAndTakesTheSearchAdvertOnceTheLaunchIsOver)
{
    Settings::set("device/system_version", "13.5");
    Settings::set("device/search_ads", "attributed");
    Settings::set("device/search_ads_token", "ads");
    Settings::set("device/install_channel", "outranked");
    // The service attributes nothing and even asks for a repeat, yet the search advert settles the
    // result with a single conversion.
    answer({{"state", 0}, {"retry", 2}});

    // The report waits for the web engine, which the launch does not start.
    start(0s);
    EXPECT_TRUE(requests(kActivation).isEmpty());
    // The limit is counted in uptime, so the time already used is subtracted. The run stops 1 ms
    // short of it, and the next millisecond lets the request out.
    runFor(WebView::kUserAgentNotBefore - Clock::uptime() - 1ms);
    EXPECT_TRUE(requests(kActivation).isEmpty());
    runFor(1ms);
    settle();

    ASSERT_EQ(conversions.size(), 1);
    EXPECT_EQ(conversions[0].appType, "ads-apple-flyer");
    // The same token is sent in the consent test above; on this system version it must stay out of
    // the request.
    EXPECT_FALSE(lastRequest(kActivation).json().contains("apple_ads_token"));
    EXPECT_EQ(usageEvents("attribution_response").at(0), (QJsonObject{{"type", "0"},
                                                                      {"attribute_apptype", "ads-apple-flyer"},
                                                                      {"attribute_status", 1},
                                                                      {"status", 1},
                                                                      {"firstDownlaod", true}}));
}

TEST_F(AttributionTest, WithoutAStoreIdTheSdkNeverAnswers)
{
    Settings::set("info/AttributionAppID", "");

    start();

    EXPECT_TRUE(conversions.isEmpty());
    // The SDK gets its key and is started, but no call for the app id is journalled, and even 30 s
    // bring no conversion.
    EXPECT_THAT(journal("attribution"), ElementsAre("developerKey", "start"));
}

TEST_F(AttributionTest, ATrackerIdCannotLeaveItsPathSegment)
{
    // The ids "." and ".." would change the path as whole segments, so nothing is sent for them.
    // In the third the slash, space and question mark are escaped, which keeps it one segment:
    // "../a b?c" becomes "..%2Fa%20b%3Fc".
    for (const char* id : {"..", ".", "../a b?c"}) {
        QFAppTracker::setAttribution("x", id);
        logRegistration();
    }
    settle();

    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(lastRequest().target, "/base/flyer/attributions/client/..%2Fa%20b%3Fc");
}

TEST_F(AttributionTest, OnlyAnActionThatTheServiceTakesCompletes)
{
    QStringList takenUnder;
    const auto note = [&](const QFMyFlyerTrackerContent& content) { takenUnder << content.id.value_or(""); };
    // Only the id "t1" has a scripted reply. The other action goes to the local service, which
    // does not know it, so its callback must stay silent.
    script("client/t1$", Script::body(R"({"status": 200, "data": {"id": "t1"}})"));

    for (const char* id : {"unknown", "t1"})
        QFMyFlyerTracker::sendAction(myFlyerActionOf("register").value(), id, note);
    settle();

    EXPECT_THAT(takenUnder, ElementsAre("t1"));
    EXPECT_EQ(lastRequest("client/t1$").json()["action"], "register");
    // The lookup is case sensitive.
    EXPECT_EQ(myFlyerActionOf("Register"), std::nullopt);
}

TEST_F(AttributionTest, EachSdkGetsEventsInItsOwnWords)
{
    // An event without a name is only told on standard output.
    testing::internal::CaptureStdout();
    // Neither an absent function nor one that sets no name may reach an SDK; each prints the same
    // line.
    QFAppTracker::logEvent({});
    QFAppTracker::logEvent([](QFAppEventModel&) {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[QFAppTracker / AppEvent] missing event name\n[QFAppTracker / AppEvent] missing event name\n");
    QFAppTracker::logEvent([](QFAppEventModel& event) { event.name = QFAppEventName::isFirstLaunch; });
    QFAppTracker::logEvent([](QFAppEventModel& event) {
        event.name = QFAppEventName::custom("saved");
        // This custom name is also the one the attribution SDK uses for userId. There the later
        // "42" replaces the 1, while analytics keeps both under separate names.
        event.addParam(QFAppEventParam::custom("af_customer_user_id", 1));
        event.addParam(std::nullopt);
        event.addParam(QFAppEventParam::userId("42"));
        // Without an argument addParam() gives back what was added last. Passing nullopt empties
        // that, but the parameters added before stay in the event.
        EXPECT_EQ(event.addParam()->value, "42");
        event.addParam(std::nullopt);
        EXPECT_FALSE(event.addParam().has_value());
    });

    // The empty entry belongs to isFirstLaunch, which analytics records without a name and
    // attribution calls af_first_install.
    EXPECT_THAT(journal("analytics", "name"), ElementsAre("", "saved"));
    EXPECT_THAT(journal("attribution", "name"), ElementsAre("af_first_install", "saved"));
    EXPECT_EQ(SdkJournal::entries("analytics").last()["parameters"],
              (QJsonObject{{"af_customer_user_id", 1}, {"userId", "42"}}));
    EXPECT_EQ(SdkJournal::entries("attribution").last()["parameters"], (QJsonObject{{"af_customer_user_id", "42"}}));
}

TEST_F(AttributionTest, TheDelegatesEventsReachTheRightSdks)
{
    const QUrl url("mattecraft://oauth?code=secret");
    bool isSessionHandled = false;

    QFAppTracker::openURL(url, {});
    QFAppTracker::openURLWithSourceApplication(url, {}, {});
    // An activity without an address comes first and one with an address second. Both SDKs hear of
    // both, but universalLink appears once.
    QFAppTracker::continueUserActivity({});
    QFAppTracker::continueUserActivity(url);
    QFAppTracker::handlePushNotification({});
    QFAppTracker::handleBackgroundSession("id", [&] { isSessionHandled = true; });
    settle();

    // The two lists show the split: push notifications and the source application go to
    // attribution alone, background sessions and universal links to analytics alone.
    EXPECT_EQ(journal("analytics").join(' '), "openUrl userActivity userActivity universalLink backgroundSession");
    EXPECT_EQ(journal("attribution").join(' '),
              "openUrl openUrlFromApplication userActivity userActivity pushNotification");
    // The query is cut off before journalling, so the code in it is not written down.
    EXPECT_THAT(journal("analytics", "url", "openUrl"), ElementsAre("mattecraft://oauth"));
    EXPECT_TRUE(isSessionHandled);
}
