/*
 * Sends requests to a local service and compares what the service received with what the client
 * reported. A test scripts the service's answer first, then sends, then reads the recorded
 * request. The helper send() waits for the callback, while the cancelling test calls the client
 * directly to keep several requests open at once. Time limits and pauses are measured on the same
 * clock that after() uses.
 */
#include "Platform/Core/Http.h"

#include "Platform/Core/Folders.h"
#include "support/Service/ServiceFixture.h"

using Kind = Http::Failure::Kind;
using testing::ElementsAre;

namespace {

/// Numbers the attempts, and asks for two more, two seconds apart.
struct Persistent : Http::Interceptor {
    // Counts on across sends when one interceptor is reused.
    int attempts = 0;

    void adapt(Http::Request& request) override { request.setHeader("Attempt", QByteArray::number(++attempts)); }
    void retry(const Http::Response&, int retryCount, RetryAnswer answer) override
    {
        // retryCount starts at 0, so 0 and 1 get a pause and 2 ends it: three attempts in total.
        answer(retryCount < 2 ? std::optional(2s) : std::nullopt);
    }
};

// Empty means that the request did not fail, whatever its status.
std::optional<Kind> kindOf(const Http::Response& response)
{
    return response.failure ? std::optional(response.failure->kind) : std::nullopt;
}

} // namespace

class HttpTest : public ServiceFixture {
protected:
    // The default answer; a script given with a count returns to it when used up.
    HttpTest() { script("/echo", Script::body("{}")); }

    Http::Request echo(Http::Method method = Http::Method::Get) { return {method, QUrl(service().url("/echo"))}; }

    // Turns the callback into a return value, so the tests read in order.
    Http::Response send(const Http::Request& request, const Http::Client& client = Http::Client::shared())
    {
        return resultOf<Http::Response>([&](auto done) { client.send(request, done); });
    }
};

TEST_F(HttpTest, QueriesAndPathSegmentsAreEncoded)
{
    Http::Request request{.url = QUrl(service().url("/echo/" + *Http::pathSegment("a/b?c") + "?first=1"))};
    request.addQuery({{"big", 9007199254740993LL}, {"flag", true}, {"list", QJsonArray{1, 2}}, {"text", "a+b &中"}});

    EXPECT_EQ(kindOf(send(request)), std::nullopt);

    // The query already in the address stays in front. True becomes 1, a list repeats its key with
    // [], and + is sent as %2B because a bare plus can be read as a space.
    EXPECT_EQ(
        lastRequest().target,
        "/echo/a%2Fb%3Fc?first=1&big=9007199254740993&flag=1&list%5B%5D=1&list%5B%5D=2&text=a%2Bb%20%26%E4%B8%AD");
    // Dots need no escaping, yet as a segment they would climb a level, so there is no valid
    // result.
    EXPECT_FALSE(Http::pathSegment(".."));
}

TEST_F(HttpTest, EveryKindOfBodyArrives)
{
    // Large and not valid text, so a body cut short or converted on the way would differ.
    const QByteArray picture(300'000, '\xff');
    ASSERT_TRUE(writeFile(homePath("face.png"), picture));
    const Http::File file{homePath("face.png")};

    Http::Request request = echo(Http::Method::Delete);
    request.setJsonBody({{"id", 3}});
    send(request);
    EXPECT_EQ(lastRequest("^DELETE").body, R"({"id":3})");
    EXPECT_EQ(lastRequest().header("Content-Type"), "application/json");

    request = echo(Http::Method::Put);
    // A PUT without a body must also go through; the same request then gets the file.
    EXPECT_EQ(send(request).status, 200);
    request.body = file;
    send(request);
    EXPECT_TRUE(lastRequest("^PUT").body == picture);

    // The service takes a form apart only on a route that takes one.
    script("/api/support", Script::body("{}"));
    request = {Http::Method::Post, QUrl(service().url("/api/support"))};
    request.body = Http::Form{{"z", "中文"}, {"empty", ""}, {"file", file}};
    send(request);
    const auto parts = lastRequest("^POST").parts;
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].content, "中文");
    // A field with an empty value is still sent as a part of its own.
    EXPECT_EQ(parts[1].name, "empty");
    // Both the file name and the type are derived from the path.
    EXPECT_EQ(parts[2].fileName + ' ' + parts[2].contentType, "face.png image/png");
    EXPECT_TRUE(parts[2].content == picture);

    // The file cannot be read, which is told apart from a failure of the connection.
    request.body = Http::Form{{"file", Http::File{homePath("missing")}}};
    EXPECT_EQ(kindOf(send(request)), Kind::File);
}

TEST_F(HttpTest, AnErrorStatusFailsOnlyWhenItIsNotAccepted)
{
    // Without acceptedStatuses even a 500 counts as an answer whose body can be read. Once only
    // 200 is accepted, 201 is refused as well.
    for (const int status : {201, 400, 401, 500}) {
        script("/echo", Script::fail(status));
        Http::Request request = echo();
        const Http::Response lenient = send(request);
        EXPECT_EQ(kindOf(lenient), std::nullopt);
        EXPECT_EQ(lenient.json()["status"], status);

        request.acceptedStatuses = {200};
        EXPECT_EQ(kindOf(send(request)), Kind::RefusedStatus);
    }
}

TEST_F(HttpTest, BrokenConnectionsUntrustedServersAndLocalFilesFail)
{
    script("/echo", Script::drop(), 1);
    EXPECT_EQ(kindOf(send(echo())), Kind::Transport);
    EXPECT_EQ(kindOf(send({.url = QUrl("file://localhost/etc/passwd")})), Kind::InvalidRequest);

    // A second service with its own data folder is not one that the client trusts, so the
    // connection fails before there is any status.
    const auto stranger = LocalService::Service::start({.dataFolder = homePath("stranger")});
    EXPECT_EQ(kindOf(send({.url = QUrl((*stranger)->url("/echo"))})), Kind::Transport);
}

TEST_F(HttpTest, AFailedConnectionIsToldInTheAppsOwnWordsAndLoggedInTheSystems)
{
    const auto stranger = LocalService::Service::start({.dataFolder = homePath("stranger")});
    const QUrl untrusted((*stranger)->url("/echo"));
    const QUrl address = echo().url;
    const struct {
        const char* name;
        std::function<void()> arrange;
        QUrl url;
        QString english;
        QString chinese;
    } cases[] = {
        {"dropped", [&] { script("/echo", Script::drop(), 2); }, address,
         "The server cannot be reached. Check your connection and try again.", "无法连接服务器，请检查网络后重试。"},
        {"untrusted", [] {}, untrusted, "A secure connection to the server could not be made.",
         "无法与服务器建立安全连接。"},
        {"refused", [&] { stopService(); }, address,
         "The server cannot be reached. Check your connection and try again.", "无法连接服务器，请检查网络后重试。"},
    };
    for (const auto& each : cases) {
        each.arrange();
        for (const auto& [locale, expected] : {std::pair{"en-US", each.english}, {"zh-Hans-CN", each.chinese}}) {
            Settings::set("device/locale", locale);
            const Http::Response response = send({.url = each.url});
            ASSERT_EQ(kindOf(response), Kind::Transport) << each.name;
            EXPECT_EQ(response.failure->message, expected) << each.name << ' ' << locale;
            // The message is for the user and follows the locale; the detail keeps the underlying
            // cause and must also reach the description.
            EXPECT_FALSE(response.failure->detail.isEmpty()) << each.name;
            EXPECT_TRUE(response.description().contains(response.failure->detail)) << each.name;
        }
    }
}

TEST_F(HttpTest, EachAttemptIsAdaptedAndHasItsOwnTimeLimit)
{
    // The third attempt gets the default answer.
    script("/echo", Script::stall(), 2);
    int monitored = 0;
    const Http::Client client({.timeLimit = 20s, .monitor = [&](const Http::Response&) { ++monitored; }});
    Http::Request request = echo();
    request.interceptor = std::make_shared<Persistent>();
    const Duration start = Clock::uptime();

    EXPECT_EQ(send(request, client).status, 200);

    // Two attempts of 20 s, each followed by a pause of 2 s, make 44 s. A limit over the whole
    // request would have ended it at 20 s.
    EXPECT_EQ(Clock::uptime() - start, 44s);
    EXPECT_EQ(lastRequest().header("Attempt"), "3");
    // The monitor hears of the finished request, not of its attempts.
    EXPECT_EQ(monitored, 1);

    // Without a count the stall lasts, so all three attempts run out of time and the total becomes
    // 3 + 3.
    script("/echo", Script::stall());
    EXPECT_EQ(kindOf(send(request, client)), Kind::TimedOut);
    EXPECT_EQ(requests().size(), 6);
}

TEST_F(HttpTest, CancellingReachesOnlyTheRequestsMeant)
{
    script("/echo", Script::stall());
    std::vector<std::optional<Kind>> outcomes;
    const auto record = [&](const Http::Response& response) { outcomes.push_back(kindOf(response)); };
    const Http::Client other;
    const Http::Task task = other.send(echo(), record);
    other.send(echo(), record);
    Http::Client::shared().send(echo(), record);
    // Lets the requests get under way before any is cancelled.
    settle();

    task.cancel();
    // Takes the second request, which belongs to the same client; the one on the shared client
    // goes on and succeeds once the service is released.
    other.cancelAll();
    scripting().release();
    settle();
    // Cancelling a finished task must not call its callback again, which would add a fourth
    // outcome.
    task.cancel();

    EXPECT_THAT(outcomes, ElementsAre(Kind::Cancelled, Kind::Cancelled, std::nullopt));
}

TEST_F(HttpTest, OfflineARequestFailsOrWaitsForTheNetwork)
{
    Settings::set("device/network", "none");
    EXPECT_EQ(kindOf(send(echo())), Kind::Offline);

    const Http::Client patient({.timeLimit = 20s, .waitsForConnectivity = true});
    // Waiting for the network counts against the time limit, so it ends after 20 s.
    EXPECT_EQ(kindOf(send(echo(), patient)), Kind::TimedOut);
    // The network returns after 5 s, well within the limit, and the waiting request goes on by
    // itself.
    after(5s, qApp, [] { Settings::set("device/network", "wifi"); });
    EXPECT_EQ(send(echo(), patient).status, 200);
}

TEST_F(HttpTest, ADownloadReplacesTheFileOnlyWhenItSucceeds)
{
    // The folders do not exist yet, so the download has to create them.
    const QString path = homePath("new/folder/package.zip");
    const QByteArray package(500'000, 'z');
    std::pair<qint64, qint64> progress;
    const auto download = [&](const QString& name) {
        const Http::Request request{.url = QUrl(service().fileUrl(name)),
                                    .downloadProgress = [&](qint64 done, qint64 total) {
                                        progress = {done, total};
                                    }};
        return resultOf<Http::Response>([&](auto done) { Http::Client::shared().download(request, path, done); });
    };

    EXPECT_EQ(kindOf(download(service().storeFile(package, "zip"))), std::nullopt);
    EXPECT_EQ(progress, std::pair(package.size(), package.size()));
    // Unlike a plain send, a download fails on an error status by default, since the body would
    // otherwise be saved as the file.
    EXPECT_EQ(kindOf(download("0.zip")), Kind::RefusedStatus);
    // The earlier package must still be whole after the failed download to the same path.
    EXPECT_TRUE(*readFile(path) == package);
}
