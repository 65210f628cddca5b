/*
 * Runs one request up to a named step, lets a password reset or an account's deletion run whole at
 * that point, and then lets the first go on to its write. A table gives the races: the step, what
 * runs between, the racer as a member function, and what the account needs beforehand. The racers
 * go through the service's HTTP interface, while parts of the setup and the checks go straight to
 * its classes and database. After a reset only the reset's own session may be left; after a
 * deletion no row of the account and no file without a row.
 */
#include "LocalService/Resources.h"
#include "LocalService/Scripting.h"
#include "LocalService/Users.h"
#include "LocalService/VerificationCodes.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/ObjectStorage.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"
#include "support/Service/Wire.h"

#include <QDir>
#include <QJsonArray>
#include <QMessageAuthenticationCode>

using Http::Method;
using LocalService::Caller;

namespace {

// `accountWithPassword` sets it, and logins and deletions send it. `reset` puts another in its
// place, so a racer checked against this one before a reset has been checked against a password
// that no longer holds.
const QString kPassword = "secret1";
const QString kPassport = "/base/passport/v1/api/";

using Answer = WireReply;

/// An account that a race is run against, and what it has before the race.
struct Account {
    // Stays 0 when a platform's login gave no usable token, which the test asserts against before
    // it races.
    qint64 id = 0;
    // Empty for an account that a platform's login made, so such an account can't be used with the
    // helpers that send a code.
    QString number;
    QString token;
    /// A storage grant, where the race needs one.
    QJsonObject grant;
    /// A photo of its own, for a task.
    QString photo;
};

} // namespace

/// A request that checks what lets it write, and then writes it, beside a reset or a deletion that runs in between.
class CredentialRacesTest : public ServiceFixture {
public:
    // The racers and what runs between, each a request of its own.
    Answer call(const Http::Request& request) { return exchange(service(), request); }

    // Without a token the request carries no `Authorization` header at all, as a login's doesn't.
    Http::Request request(Method method, const QString& path, const QJsonObject& body, const QString& token = {})
    {
        Http::Request request{method, QUrl(service().url(path))};
        request.setJsonBody(body);
        if (!token.isEmpty())
            request.setHeader("Authorization", "Bearer " + token.toUtf8());
        return request;
    }

    /// One with a password, signed in, and numbered after the race.
    Account accountWithPassword(int race)
    {
        // The race's number fills the last two digits, with a zero in front: race 3 ends in 03.
        // The accounts stay apart, which matters because one that was reset is still there when
        // the next race begins.
        LocalService::Users users(service());
        const QString number = QString("138001380%1").arg(race, 2, 10, QChar('0'));
        const qint64 id = users.create({.telephone = number, .countryCode = "86"});
        users.setPassword(id, kPassword);
        return {id, number, issueToken({.id = id})};
    }

    /// One that a platform's user made at a first login.
    Account accountOfPlatform()
    {
        // The account argument is ignored by this login, so an empty one will do.
        const Answer first = logInByPlatform({});
        const QString token = first.data()["api_token"].toString();
        // The id is the token's second field between commas, as 42 in "x,42,y". Anything that
        // isn't a number gives 0.
        return {token.section(',', 1, 1).toLongLong(), {}, token};
    }

    // The subject is the same each time, so a second login finds the account that the first one
    // made. The signature is made with a key read from the service under test.
    QString credential()
    {
        const QByteArray subject = "someone";
        return subject.toHex() + '.' +
               QMessageAuthenticationCode::hash("qq:" + subject, service().secret("stand-in key").toUtf8(),
                                                QCryptographicHash::Sha1)
                   .toHex();
    }

    // Reads the pending code from the service's own database in place of a message. The scene has
    // to be the one that the request is checked for, so a login's code and a reset's are asked for
    // separately.
    QString code(const Account& account, const QString& scene)
    {
        LocalService::VerificationCodes codes(service().database());
        EXPECT_TRUE(codes.send({.address = account.number, .callingCode = "86"}, scene));
        return codes.pending(account.number);
    }

    Answer logInByPassword(const Account& account)
    {
        return call(request(Method::Post, kPassport + "login",
                            {{"type", 2}, {"telephone", account.number}, {"password", kPassword}}));
    }

    Answer logInByCode(const Account& account)
    {
        return call(request(Method::Post, kPassport + "login",
                            {{"type", 1},
                             {"telephone", account.number},
                             {"country_code", "+86"},
                             {"captcha", code(account, "login")}}));
    }

    // The parameter is there so that the function fits the type that the table of races holds.
    Answer logInByPlatform(const Account&)
    {
        return call(request(Method::Post, kPassport + "login", {{"type", 5}, {"access_token", credential()}}));
    }

    // The code is asked for inside the call, so a reset that runs at a racer's step needs nothing
    // prepared.
    Answer reset(const Account& account)
    {
        return call(request(Method::Put, kPassport + "users/password",
                            {{"telephone", account.number},
                             {"country_code", "+86"},
                             {"password", "secret2"},
                             {"captcha", code(account, "resetpwd")}}));
    }

    // Sends both the token and the password, and a reset makes both out of date. That is why a
    // deletion is also raced as the one that must lose.
    Answer remove(const Account& account)
    {
        return call(request(Method::Delete, kPassport + "users/" + QString::number(account.id),
                            {{"password", kPassword}}, account.token));
    }

    Answer authorize(const Account& account)
    {
        return call(request(Method::Post, "/app/glimmer/authorizations/oss", {{"filename", QJsonArray{"a.png"}}},
                            account.token));
    }

    // Signs with the temporary keys in the grant and sends no token of the account, so whether it
    // succeeds rests on the grant alone. The object's key is looked up under "a.png", the name
    // that `authorize` asks for.
    Answer upload(const QJsonObject& grant)
    {
        const QJsonObject keys = grant["credential"].toObject();
        const ObjectStorage::Client client{service().url(),
                                           {keys["access_key_id"].toString(), keys["access_key_secret"].toString(),
                                            keys["security_token"].toString()}};
        return call(client.request({grant["bucket"].toString(),
                                    grant["objects"]["a.png"].toString(),
                                    QByteArray("pixels"),
                                    {{"callbackBody", "x:filename=a.png"}}}));
    }

    // Gives `upload` the shape of a racer, with a grant that was obtained before the race.
    Answer uploadWithGrant(const Account& account) { return upload(account.grant); }

    Answer uploadAvatar(const Account& account)
    {
        Http::Request avatar{Method::Post,
                             QUrl(service().url(kPassport + "users/" + QString::number(account.id) + "/avatar"))};
        avatar.setHeader("Authorization", "Bearer " + account.token.toUtf8());
        avatar.setHeader("Content-Type", "multipart/form-data; boundary=b");
        // The body is put together by hand and has to use the boundary "b" named in the header
        // above.
        avatar.body = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n\r\n" +
                      ImageCodec::encodePng(subjectPhoto({8, 8})) + "\r\n--b--\r\n";
        return call(avatar);
    }

    Answer startTask(const Account& account)
    {
        return call(request(Method::Post, "/app/glimmer/tasks/segmentation",
                            {{"source_resource_id", account.photo}, {"type", 0}}, account.token));
    }

    // Stored directly and not by an upload, so preparing the photo passes through no request of
    // its own.
    QString photoOf(qint64 id)
    {
        return LocalService::addResource(service(), Caller{.id = id}.owner(), "a.png",
                                         ImageCodec::encodePng(subjectPhoto({80, 60})))
            .id;
    }

    // `query` starts at FROM and holds exactly one placeholder, for `value`.
    qint64 count(const QString& query, const QVariant& value)
    {
        return service().database().row("SELECT COUNT(*) AS count " + query, {value})->value("count").toLongLong();
    }

    /// The files that no row names.
    QStringList strayFiles()
    {
        // Starts from all the files in the folder and takes away those that a resource or a task
        // names. The union's column goes by the name in its first SELECT, which is why answers and
        // thumbnails are read as "file" too.
        QStringList files = QDir(service().filePath({})).entryList(QDir::Files);
        for (const auto& row : service().database().rows(
                 "SELECT file FROM resources UNION SELECT answer FROM tasks UNION SELECT thumbnail FROM tasks"))
            files.removeAll(row["file"].toString());
        return files;
    }
};

TEST_F(CredentialRacesTest, NoSessionGrantOrFileOutlivesTheResetOrDeletionThatCameBetweenItsCheckAndItsWrite)
{
    enum class Between { reset, deletion };
    /// What the account has before the race, beside a password and a token.
    enum class Has { nothing, aPlatformsUser, aGrant, aPhoto };
    const struct {
        const char* name;
        /// Where the racer is held while the reset or the deletion runs; none where that runs first and whole.
        QString step;
        Between between;
        // A pointer to a member function, so the racers share one signature and whatever else they
        // need travels in `Account`.
        Answer (CredentialRacesTest::*race)(const Account&);
        Has has = Has::nothing;
        /// What the racer got, tried once the race is over: it must be refused.
        std::function<Answer(const Answer& raced)> thenTry;
    } races[] = {
        {"a login by password beside a reset", "signing in", Between::reset, &CredentialRacesTest::logInByPassword},
        {"a deletion beside a reset", "deleting", Between::reset, &CredentialRacesTest::remove},
        {"a login by password beside a deletion", "signing in", Between::deletion,
         &CredentialRacesTest::logInByPassword},
        {"a login by code beside a deletion", "signing in", Between::deletion, &CredentialRacesTest::logInByCode},
        {"a platform's login beside a deletion", "signing in", Between::deletion, &CredentialRacesTest::logInByPlatform,
         Has::aPlatformsUser},
        {"a grant beside a deletion", "granting", Between::deletion, &CredentialRacesTest::authorize, Has::nothing,
         [&](const Answer& raced) { return upload(raced.data()); }},
        {"an upload beside a deletion", "storing", Between::deletion, &CredentialRacesTest::uploadWithGrant,
         Has::aGrant},
        {"an upload after a deletion", {}, Between::deletion, &CredentialRacesTest::uploadWithGrant, Has::aGrant},
        {"an avatar beside a deletion", "storing", Between::deletion, &CredentialRacesTest::uploadAvatar},
        {"a task begun beside a deletion", "starting a task", Between::deletion, &CredentialRacesTest::startTask,
         Has::aPhoto},
        {"a task that ends after a deletion", "keeping a result", Between::deletion, &CredentialRacesTest::startTask,
         Has::aPhoto},
    };
    int index = 0;
    for (const auto& each : races) {
        SCOPED_TRACE(each.name);
        // An account made by a platform has no phone number, so it uses up no index.
        Account account = each.has == Has::aPlatformsUser ? accountOfPlatform() : accountWithPassword(++index);
        ASSERT_NE(account.id, 0);
        // The grant and the photo are made before any step is scripted, so making them can't set
        // off the reset or the deletion.
        if (each.has == Has::aGrant)
            account.grant = authorize(account).data();
        if (each.has == Has::aPhoto)
            account.photo = photoOf(account.id);
        const auto runBetween = [&] { return each.between == Between::reset ? reset(account) : remove(account); };

        Answer between;
        // Lets the first arrival at the step run what comes between. The reset or deletion is
        // itself a request and may reach the same step; without this it would start another from
        // inside itself.
        std::atomic<bool> isTaken = false;
        std::atomic<bool> isRun = false;
        if (each.step.isEmpty()) {
            between = runBetween();
            isRun = true;
        } else {
            // The racer waits inside this call until the other request has been answered, so its
            // check lies before the change and its write after it.
            scripting().scriptSteps([&](const QString& step) {
                if (step != each.step || isTaken.exchange(true))
                    return;
                between = runBetween();
                // Set after `between` is assigned, so whoever sees the flag can read the answer.
                isRun = true;
            });
        }
        const Answer raced = (this->*each.race)(account);
        // The racer's answer may come before its step does: a task is answered when it starts, and
        // its result is kept later. Waiting for the tasks to finish as well keeps the checks below
        // from looking before the last write.
        ASSERT_TRUE(waitFor([&] { return isRun && !service().hasTasks(); }))
            << "never reached " << each.step.toStdString();
        // The script refers to this round's variables, so it has to be gone before they are.
        scripting().scriptSteps({});

        EXPECT_EQ(between.status(), 200);
        const QString owner = Caller{.id = account.id}.owner();
        // A token by itself is no failure. A platform's login that finds its account deleted may
        // make a new one, and a session for another id is allowed; one that still leads to the old
        // id is not.
        if (const QString token = raced.data()["api_token"].toString(); !token.isEmpty()) {
            const std::optional<Caller> caller = service().tokens().callerOf(token);
            EXPECT_TRUE(!caller || caller->id != account.id) << "a session from before it";
        }
        if (each.thenTry) {
            EXPECT_NE(each.thenTry(raced).status(), 200) << "with what it got";
        }
        // Exactly one session may remain. The token from before the race or one that the racer got
        // would make it two, and a deletion that went through would leave none. The account lives
        // on after a reset, so the checks for a deletion are skipped.
        if (each.between == Between::reset) {
            EXPECT_EQ(count("FROM tokens WHERE caller_id = ? AND NOT is_guest", account.id), 1) << "the reset's own";
            continue;
        }
        EXPECT_EQ(count("FROM users WHERE id = ?", account.id), 0);
        EXPECT_EQ(count("FROM tokens WHERE caller_id = ? AND NOT is_guest", account.id), 0);
        EXPECT_EQ(count("FROM storage_grants WHERE owner = ?", owner), 0);
        EXPECT_EQ(count("FROM resources WHERE owner = ?", owner), 0);
        EXPECT_EQ(count("FROM tasks WHERE owner = ?", owner), 0);
        // Catches a racer that wrote its file and was then refused its row, which the counts above
        // can't show.
        EXPECT_THAT(strayFiles(), testing::IsEmpty());
    }
}
