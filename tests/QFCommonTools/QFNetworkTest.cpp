/*
 * Sends requests through the shared network object to a local service and checks the URL, headers
 * and body that arrive, and the result that comes back. Two helpers wait for one reply, either as
 * a typed model or as a plain JSON object, so that a case can compare both readings of the same
 * answer. Scripted replies stand in for broken bodies and failed connections, and the logs are
 * counted afterwards. The last case uses a plainer fixture in order to ask before set-up.
 */
#include "QFCommonTools/Futures.h"
#include "support/Tools/ToolsFixture.h"

#include <thread>

using enum QFCommonDomainType;
using enum QFErrorType;

namespace {

// The smallest typed model: a reply that lacks a text country cannot become a Place.
struct Place {
    QString country;
    MC_JSON_FIELDS(country)
};

const QFApiProtocol kLocation{QFBaseDomainType::common(support), {"location"}};

} // namespace

class QFNetworkTest : public ToolsFixture {
protected:
    QFResult<Place> model(const QFApiProtocol& api = kLocation)
    {
        return resultOf<QFResult<Place>>([&](auto done) { QFNetwork::shared().request<Place>(api, done); });
    }

    // Asks without a model type, so the data is not checked against any fields and more replies
    // count as a success than with model().
    QFResult<QJsonObject> dictionary(const QFApiProtocol& api = kLocation)
    {
        return resultOf<QFResult<QJsonObject>>([&](auto done) { QFNetwork::shared().request(api, done); });
    }
};

TEST_F(QFNetworkTest, HostsFollowTheTestFlagAndTheRegion)
{
    // Each host setting holds its own name, so the resulting URL shows which setting was chosen.
    for (const char* name : {"test", "test_mainland", "global", "mainland", "mainland_account"})
        Settings::set(QString("hosts/%1_gateway").arg(name), name);
    for (const char* name : {"test", "mainland", "global"})
        Settings::set(QString("urls/member_%1").arg(name), QString("https://member/%1").arg(name));
    // Runs set-up again for the given flag and region, then lists the base URLs of glimmer, user,
    // Ads, support and member in that order. Scheme and common path endings are cut off to keep
    // the expected texts short.
    const auto roots = [](bool isTest, const char* region) {
        QFCommonTools::setup(1, isTest, {}, {});
        QFCommonTools::setServiceRegion(region);
        QString urls = QFBaseDomainType::glimmer().baseUrl();
        for (const QFCommonDomainType type : {user, Ads, support, member})
            urls += ' ' + QFBaseDomainType::common(type).baseUrl();
        return urls.remove("https://").remove("/base").remove("/app");
    };

    EXPECT_EQ(roots(false, "US"), "global/glimmer/ global/passport/ mainland/flyer/ global/support/ member/global/");
    EXPECT_EQ(roots(false, "CN"),
              "mainland/glimmer/ mainland_account/passport/ mainland/flyer/ global/support/ member/mainland/");
    // A lowercase region does not count as CN: glimmer goes to the test host here, but to
    // test_mainland in the next check. Ads keeps the mainland host in all four combinations.
    EXPECT_EQ(roots(true, "cn"), "test/glimmer/ test/passport/ mainland/flyer/ test/support/ member/test/");
    EXPECT_EQ(roots(true, "CN"), "test_mainland/glimmer/ test/passport/ mainland/flyer/ test/support/ member/test/");
}

TEST_F(QFNetworkTest, ARequestIsBuiltFromItsEndpoint)
{
    QFApiProtocol api = kLocation;
    EXPECT_EQ(model(api)->country, "US");
    EXPECT_EQ(lastRequest().target, "/base/support/location");
    EXPECT_EQ(lastRequest().bearerToken(), bearerToken());
    EXPECT_EQ(lastRequest().header("User-Agent"), QFCommonTools::userAgent());

    api.requestModel.method = Http::Method::Delete;
    dictionary(api);
    // A Delete without parameters still sends an empty JSON object as its body.
    EXPECT_EQ(lastRequest().body, "{}");

    // Replaces path, method and parameters together. The path starts with a slash on purpose,
    // because joining does not merge it with the one before.
    api.requestModel = {"/location", Http::Method::Get, {{"language", "own"}, {"page", 2}}};
    // On a name clash the common parameter wins, so "own" is replaced by "common" while page is
    // kept.
    api.commonParameters = {{"language", "common"}};
    // An endpoint's own headers take the place of the default ones, which is why Authorization is
    // empty below.
    api.headers = Http::Headers{{"X-Own", "1"}};
    dictionary(api);
    EXPECT_EQ(lastRequest().target, "/base/support//location?language=common&page=2");
    EXPECT_EQ(lastRequest().header("X-Own"), "1");
    EXPECT_EQ(lastRequest().header("Authorization"), "");
}

TEST_F(QFNetworkTest, RepliesThatAreNoSuccessBecomeServerErrors)
{
    struct Case {
        QByteArray body;
        QFError model;
        // Empty where the plain request succeeds although the typed one fails, as when the status
        // is 200 but the data does not fit the model.
        std::optional<QFError> dictionary;
    };
    const QFError unreadableModel{"服务器出错", 500, serverError};
    const QFError unreadableDictionary{"服务端出错", 500, serverError};
    // A status must be a number: the text "200" is as unreadable as HTML. Without a status the
    // code becomes 500, yet the message is kept.
    const Case cases[] = {
        {"<html>", unreadableModel, unreadableDictionary},
        {"[200]", unreadableModel, unreadableDictionary},
        {R"({"status":"200","data":{"country":"US"}})", unreadableModel, unreadableDictionary},
        {R"({"message":"m"})", {"m", 500, serverError}, QFError{"m", 500, serverError}},
        {R"({"status":-205,"message":"m"})", {"m", -205, serverError}, QFError{"m", -205, serverError}},
        {R"({"status":200,"message":"m"})", {"m", 200, serverError}, std::nullopt},
        {R"({"status":200,"message":"m","data":{"country":1}})", unreadableModel, std::nullopt},
    };
    for (const Case& reply : cases) {
        SCOPED_TRACE(reply.body.toStdString());
        script("location", Script::body(reply.body));
        EXPECT_EQ(model().error(), reply.model);
        const QFResult<QJsonObject> whole = dictionary();
        // Turns a success into an empty optional, so both outcomes can be compared with the
        // expected one in a single check.
        EXPECT_EQ(whole ? std::nullopt : std::optional(whole.error()), reply.dictionary);
    }
    // Seven replies, each asked for twice, once per helper, make 14 entries.
    EXPECT_EQ(logText("NetLog").count("] Net- "), 14);
    EXPECT_EQ(logText().count("] ERROR- "), 2);
}

TEST_F(QFNetworkTest, TransportFailuresBecomeNetErrors)
{
    // Checks the error type on the way and hands back just the code. It reads error() directly, so
    // the request must fail.
    const auto code = [this](const QFApiProtocol& api = kLocation) {
        const QFError error = model(api).error();
        EXPECT_EQ(error.errorType, netError);
        return error.code;
    };
    // The body is that of a success, but an HTTP status of 201 is still a failure and becomes the
    // error code.
    script("location", Script::reply({.httpStatus = 201, .body = Reply::success().body}), 1);
    EXPECT_EQ(code(), 201);

    script("location", Script::stall(), 1);
    const Duration start = Clock::uptime();
    EXPECT_EQ(code(), 404);
    // A silent service is given up after exactly 20 seconds, with the same code 404 as a refused
    // connection.
    EXPECT_EQ(Clock::uptime() - start, 20s);

    Settings::set("hosts/global_gateway", "127.0.0.1:1");
    EXPECT_EQ(code(), 404);
    // The path cannot form a valid URL, which must end as an ordinary error in the callback.
    EXPECT_EQ(code({QFBaseDomainType::glimmer(), {"not a path %"}}), 404);
    EXPECT_EQ(logText().count("] ERROR- "), 3);
}

TEST_F(QFNetworkTest, AnyThreadMayAskAndAFutureHearsBack)
{
    QFuture<QFResult<Place>> future;
    // The asking thread has already ended when the wait begins, so the answer cannot depend on
    // that thread's event loop.
    std::thread([&] { future = QFCommonTools::Futures::request<Place>(kLocation); }).join();

    ASSERT_TRUE(waitFor([&] { return future.isFinished(); }));
    EXPECT_EQ(future.result()->country, "US");
}

using QFNetworkBeforeSetUpTest = ServiceFixture;

// ToolsFixture is left out here because the request has to be made before the tools are set up.
TEST_F(QFNetworkBeforeSetUpTest, ARequestFailsUnsent)
{
    const auto result =
        resultOf<QFResult<QJsonObject>>([](auto done) { QFNetwork::shared().request(kLocation, done); });

    EXPECT_EQ(result.error(), (QFError{"网络断开", 404, netError}));
    EXPECT_TRUE(requests().isEmpty());
}
