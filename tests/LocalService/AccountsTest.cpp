/*
 * Checks accounts from the outside, by requests to the local service, and creates some users
 * directly through `Users` where a test needs a known one. The fixture's helpers wrap the guest
 * login and the fetching of a user. Answers carry a status in their JSON body besides that of
 * HTTP, and the tests tell the two apart.
 */
#include "LocalService/Users.h"
#include "Platform/Core/Http.h"
#include "support/Service/ServiceFixture.h"

namespace {

class AccountsTest : public ServiceFixture {
protected:
    // Gives the answer's `data`; a failed login without one gives an empty object, so comparisons
    // between two results need at least one that differs.
    QJsonObject signInAsGuest(const QString& device)
    {
        Http::Request request{.method = Http::Method::Post, .url = service().url("/base/passport/v1/api/login")};
        request.setJsonBody({{"type", 27}, {"device_hash", device}});
        return send(request).json().value("data").toObject();
    }

    // Returns the whole response, as callers check the body in some cases and the HTTP status in
    // others.
    Http::Response fetchUser(const QString& id, const QString& token)
    {
        return send({.url = service().url("/base/passport/v1/api/users/" + id),
                     .headers = {{"Authorization", "Bearer " + token.toUtf8()}}});
    }
};

} // namespace

TEST_F(AccountsTest, ADeviceIsTheSameGuestEachTime)
{
    const QJsonObject first = signInAsGuest("one");
    const QJsonObject other = signInAsGuest("two");
    // Comes after another device's login, so the match can't rest on the last guest being reused.
    // The account stays while each login gets a new token.
    const QJsonObject again = signInAsGuest("one");

    EXPECT_EQ(again["device_id"], first["device_id"]);
    EXPECT_NE(other["device_id"], first["device_id"]);
    EXPECT_NE(again["api_token"], first["api_token"]);
}

TEST_F(AccountsTest, OnlyItsOwnTokenFetchesAnAccount)
{
    LocalService::Users users(service());
    const QString token = users.signIn(users.create({.nickname = "Ada"})).value("api_token").toString();
    const QString otherToken = users.signIn(users.create({.nickname = "Bo"})).value("api_token").toString();
    // The token is a list parted by commas, with the account's id in second place.
    const QString id = token.section(',', 1, 1);

    EXPECT_EQ(fetchUser(id, token).json().value("data")["nickname"], "Ada");
    // Another account's valid token is refused by the status in the body, whereas the altered
    // token below fails with an HTTP status of 401.
    EXPECT_EQ(fetchUser(id, otherToken).json().value("status"), 403);
    // Pins only that a guest doesn't get the nickname, not how the refusal looks.
    EXPECT_NE(fetchUser(id, signInAsGuest("one")["api_token"].toString()).json().value("data")["nickname"], "Ada");
    EXPECT_EQ(fetchUser(id, token + 'x').status, 401);
}

TEST_F(AccountsTest, TheLegalPagesComeInBothLanguages)
{
    for (const QString name : {"terms_mainland", "terms_overseas", "privacy_mainland", "privacy_overseas"}) {
        const QUrl url = Settings::url("pages/" + name);
        const bool isTerms = name.startsWith("terms");
        EXPECT_TRUE(send({.url = url}).body.contains(isTerms ? "<h1>Terms" : "<h1>Privacy"));
        // The address is the same as above; only the header picks the language, and without it the
        // page is in English.
        const QString chinese = QString::fromUtf8(send({.url = url, .headers = {{"Accept-Language", "zh-CN"}}}).body);
        EXPECT_TRUE(chinese.contains(isTerms ? "服务条款" : "隐私政策"));
        EXPECT_TRUE(chinese.contains("Matte&nbsp;Craft")) << "the name may be broken over two lines";
        // Looks only behind the body tag, so the head may hold the name with a plain space. Within
        // the body a single plain space fails the test.
        EXPECT_FALSE(chinese.section("<body>", 1).contains("Matte Craft")) << name.toStdString();
    }
}

TEST_F(AccountsTest, ANewAccountIsNamedInTheLanguageOfTheApp)
{
    // The nickname ends in the number's last four digits, so 13800138001 gives "User 8001". An
    // empty language counts as English. The numbers differ because all three accounts are
    // registered with one service.
    const struct {
        const char* language;
        const char* number;
        const char* nickname;
    } cases[] = {
        {"zh", "13800138000", "用户8000"}, {"en", "13800138001", "User 8001"}, {"", "13800138002", "User 8002"}};
    for (const auto& each : cases) {
        Http::Request request{.method = Http::Method::Post, .url = service().url("/base/passport/v1/api/register")};
        request.setJsonBody({{"telephone", each.number},
                             {"country_code", "+86"},
                             {"password", "secret1"},
                             {"password_confirm", "secret1"},
                             {"language", each.language}});
        EXPECT_EQ(send(request).json().value("data")["user"]["nickname"], each.nickname) << each.language;
    }
}

TEST_F(AccountsTest, APasswordKeptByAnEarlierVersionStillLogsIn)
{
    LocalService::Users users(service());
    // Created without a password; the stored value is then written straight into the table, past
    // the code that hashes. This ties the test to the stored form: a change to the salt's
    // handling, the digest or the rounds would make the right password fail.
    const qint64 id = users.create({.telephone = "13800138000"});
    // "salt:digest", the digest being PBKDF2 with SHA-256 of 100,000 rounds, as every version has kept it.
    service().database().execute(
        "UPDATE users SET password_hash = ? WHERE id = ?",
        {"0123456789abcdef0123456789abcdef:014d9231219e5223647d89517dc9416a9ab99505f9d5147d2d20e198fe78fd21", id});
    const auto logIn = [&](const QString& password) {
        Http::Request request{.method = Http::Method::Post, .url = service().url("/base/passport/v1/api/login")};
        request.setJsonBody({{"type", 2}, {"telephone", "13800138000"}, {"password", password}});
        return send(request).json().value("status").toInt();
    };

    // The wrong password goes first, which shows that the digest is really compared and that one
    // failure doesn't bar the login after it.
    EXPECT_EQ(logIn("secret2"), LocalService::AccountStatus::wrongPassword);
    EXPECT_EQ(logIn("secret1"), 200);
}
