#include "Platform/Core/Folders.h"
#include "Platform/Core/Http.h"
#include "support/Service/ServiceFixture.h"

using LocalService::Caller;
using LocalService::Service;

class ServiceTest : public ServiceFixture {
protected:
    Http::Response get(const QString& url)
    {
        return resultOf<Http::Response>([&](auto done) { Http::Client::shared().send({.url = QUrl(url)}, done); });
    }
};

TEST_F(ServiceTest, ARestartKeepsTheAddressTheCertificateAndTheState)
{
    const LocalService::Options options{.dataFolder = homePath("second")};
    auto service = std::move(*Service::start(options));
    const QByteArray settings = *readFile(service->settingsPath());
    Settings::load(service->settingsPath());
    const QString url = service->fileUrl(service->storeFile("kept", "txt"));
    service->tokens().add("token", {.id = 42});
    EXPECT_EQ(get(url).body, "kept");

    service.reset();
    service = std::move(*Service::start(options));

    EXPECT_EQ(*readFile(service->settingsPath()), settings);
    EXPECT_EQ(get(url).body, "kept");
    EXPECT_EQ(service->tokens().callerOf("token"), Caller{.id = 42});
}

TEST_F(ServiceTest, TheSettingsNameAPageThatEchoesTheCallersAddress)
{
    EXPECT_EQ(get(Settings::text("network/ip_echo_url")).body, R"(var returnCitySN = {"cip": "127.0.0.1"};)");
}

TEST_F(ServiceTest, APortInUseIsReported)
{
    const auto second = Service::start({.dataFolder = homePath("second"), .port = QUrl(service().url()).port()});

    ASSERT_FALSE(second);
    EXPECT_TRUE(second.error().message.contains("port"));
}

TEST_F(ServiceTest, RevokingAUsersTokensLeavesTheGuestWithTheSameId)
{
    const QString user = issueToken({.id = 7});
    const QString guest = issueToken({.id = 7, .isGuest = true});

    service().tokens().revokeAll({.id = 7});

    EXPECT_FALSE(service().tokens().callerOf(user));
    EXPECT_TRUE(service().tokens().callerOf(guest));
}

TEST_F(ServiceTest, OnlyStoredFilesAreServed)
{
    service().storeFile("x", "txt");
    for (const char* path : {"/files/..%2Fkey.pem", "/files/../key.pem", "/key.pem", "/files/abc.png"})
        EXPECT_EQ(get(service().url(path)).status, 404) << path;
}

TEST_F(ServiceTest, CountedScriptsApplyInOrderBeforeThoseForAlways)
{
    script("location$", Script::fail(500));
    script("location$", Script::fail(503));
    script("^GET .*location", Script::fail(401), 2);
    script("location$", Script::slow(3s), 1);
    const Duration start = Clock::uptime();

    for (const int expected : {401, 401, 200, 503, 503})
        EXPECT_EQ(get(service().url("/base/support/location")).status, expected);

    EXPECT_EQ(Clock::uptime() - start, 3s);
    EXPECT_EQ(requests("location").size(), 5);
}
