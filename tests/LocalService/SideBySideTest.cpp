/*
 * Sends requests from several threads together, to check that a slow one holds up no other and
 * that what they contend for is given out the right number of times. `call` makes a connection of
 * its own and turns the reply into an `Answer`, `atOnce` runs such calls side by side and joins
 * them, and `statusesOf` counts the outcomes, since which thread wins is not fixed. Handlers and
 * hooks run on the service's threads, so what they share with the test is an atomic, a future or
 * guarded by a mutex.
 */
#include "LocalService/Users.h"
#include "LocalService/VerificationCodes.h"
#include "support/Service/ServiceFixture.h"
#include "support/Service/Wire.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono;

namespace {

const QByteArray kLogin = "POST /base/passport/v1/api/login";
const QByteArray kRegister = "POST /base/passport/v1/api/register";
const QByteArray kFeedback = "POST /base/support/v2/feedbacks";

/// A reply as it came off the wire: its HTTP status, and the envelope's "status" where the body is one.
struct Answer {
    // Stays 0 where no reply came, which is no HTTP status, so a silent service cannot pass for a
    // successful one.
    int httpStatus = 0;
    QJsonObject json;

    // The envelope goes before HTTP: a body of {"status": 429} counts as 429 even under an HTTP
    // 200. A body that is no JSON object leaves `json` empty, and the HTTP status counts.
    int status() const { return json.contains("status") ? json["status"].toInt() : httpStatus; }
};

QJsonObject registration(const QString& number)
{
    return {{"telephone", number}, {"country_code", "+86"}, {"password", "secret1"}, {"password_confirm", "secret1"}};
}

QJsonObject passwordLogin(const QString& number, const QString& password)
{
    return {{"type", 2}, {"telephone", number}, {"password", password}};
}

} // namespace

/// Requests that are answered at once, on threads of their own, as many clients would send them.
class SideBySideTest : public ServiceFixture {
protected:
    /// On a connection of its own, from any thread; nothing, where no reply came within `patience`.
    Answer call(const QByteArray& requestLine, const QByteArray& body = {}, const QByteArray& headers = {},
                milliseconds patience = 10s)
    {
        BlockingWire wire(service().dataPath("certificate.pem"), QUrl(service().url()).port(), patience);
        // "Connection: close" has the service end the connection after its reply, so reading to
        // the end finishes. The caller's `headers` stand directly before it and so must end with a
        // line break of their own.
        wire.send(headOf(requestLine, body.size(), headers + "Connection: close\r\n") + body);
        const QByteArray reply = wire.receiveAll(0, patience);
        if (!reply.startsWith("HTTP/1.1 "))
            return {};
        // "HTTP/1.1 " has 9 characters, so the three digits from index 9 are the status, as 200 in
        // "HTTP/1.1 200 OK".
        return {reply.mid(9, 3).toInt(), QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object()};
    }

    Answer call(const QByteArray& requestLine, const QJsonObject& body, milliseconds patience = 10s)
    {
        // An empty object is still sent, as the two bytes "{}"; a request without a body needs the
        // other overload.
        return call(requestLine, QJsonDocument(body).toJson(QJsonDocument::Compact),
                    "Content-Type: application/json\r\n", patience);
    }

    /// Runs `count` of them at once, and returns their answers in order.
    static std::vector<Answer> atOnce(int count, const std::function<Answer(int index)>& each)
    {
        // Sized before the threads start, so each writes to an element of its own without a lock
        // and nothing is moved under them.
        std::vector<Answer> answers(static_cast<size_t>(count));
        std::vector<std::thread> threads;
        // `index` is captured by value because the loop goes on changing it; the rest may be
        // references, as the threads are joined before this returns.
        for (int index = 0; index < count; ++index)
            threads.emplace_back([&, index] { answers[size_t(index)] = each(index); });
        for (std::thread& thread : threads)
            thread.join();
        return answers;
    }

    /// How many answers had each status.
    static std::map<int, int> statusesOf(const std::vector<Answer>& answers)
    {
        // A status that nobody got has no entry, so an expected map must leave it out rather than
        // list it with 0.
        std::map<int, int> counts;
        for (const Answer& answer : answers)
            ++counts[answer.status()];
        return counts;
    }

    qint64 accountsWithNumber(const QString& number)
    {
        // Counts rows instead of looking an account up, so a number registered twice shows as 2.
        return service().database().rows("SELECT id FROM users WHERE telephone = ?", {number}).size();
    }
};

TEST_F(SideBySideTest, AHandlerThatTakesLongHoldsUpNoOtherRequest)
{
    LocalService::Users users(service());
    users.setPassword(users.create({.telephone = "13800138000"}), "secret1");
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> isHeld = false;
    script("GET /matte-craft$", {.handler = [&isHeld, released](const LocalService::Request&) {
               isHeld = true;
               // The limit lets the handler end by itself if the test never releases it.
               released.wait_for(10s);
               return Reply::success();
           }});
    Answer held;
    std::thread holder([&] { held = call("GET /matte-craft"); });
    // The requests below prove something only while the handler is surely waiting, which this flag
    // tells.
    ASSERT_TRUE(waitFor([&] { return isHeld.load(); }));

    const struct {
        const char* name;
        QByteArray requestLine;
        QJsonObject body;
    } cases[] = {
        {"a small page", "GET /base/support/location", {}},
        {"a guest's login", kLogin, {{"type", 27}, {"device_hash", "device"}}},
        {"a registration", kRegister, registration("13800138001")},
        {"a login by password", kLogin, passwordLogin("13800138000", "secret1")},
    };
    // Three seconds is less than the ten the handler may wait, so a request stuck behind it comes
    // back without a status instead of getting through late.
    for (const auto& each : cases)
        EXPECT_EQ(call(each.requestLine, each.body, 3s).status(), 200) << each.name;
    release.set_value();
    // `held` is written on the other thread and may be read only after the join.
    holder.join();
    EXPECT_EQ(held.httpStatus, 200);
}

TEST_F(SideBySideTest, PasswordsAreHashedSideBySide)
{
    LocalService::Users users(service());
    // Done before the hook is set, as a hash made alone under it would wait ten seconds for a
    // second one.
    users.setPassword(users.create({.telephone = "13900000000"}), "secret1");
    // Each hash waits until another is under way too, which it can be only where they are hashed at once.
    std::mutex mutex;
    std::condition_variable changed;
    int underWay = 0;
    // The highest count so far, which never falls during a case. The wait looks at this and not at
    // `underWay`: if the second hash left first, `underWay` would be back at 1 and the first could
    // go on waiting.
    int mostAtOnce = 0;
    scripting().scriptSteps([&](const QString& step) {
        if (step != "hashing a password")
            return;
        std::unique_lock lock(mutex);
        mostAtOnce = std::max(mostAtOnce, ++underWay);
        changed.notify_all();
        // The wait gives up the mutex, which lets the second hash in to raise the count to 2 and
        // wake the first. Were hashes made in turn, the first would time out with the count at 1.
        changed.wait_for(lock, 10s, [&] { return mostAtOnce >= 2; });
        --underWay;
    });
    // The two registrations use 13800000000 and 13800000001, so neither is refused as a duplicate;
    // the two logins may share one account.
    const struct {
        const char* name;
        std::function<Answer(int)> send;
    } cases[] = {
        {"registrations", [&](int index) { return call(kRegister, registration(QString("1380000000%1").arg(index))); }},
        {"logins", [&](int) { return call(kLogin, passwordLogin("13900000000", "secret1")); }},
    };
    for (const auto& each : cases) {
        // Without this the logins would pass on the 2 that the registrations reached. Both answers
        // of the last case are in by now, so no hash is under way.
        mostAtOnce = 0;
        for (const Answer& answer : atOnce(2, each.send))
            EXPECT_EQ(answer.status(), 200) << each.name;
        EXPECT_EQ(mostAtOnce, 2) << each.name << " were hashed one after another";
    }
}

TEST_F(SideBySideTest, WhatRequestsAtOnceContendForIsTakenOnce)
{
    LocalService::Users users(service());
    users.setPassword(users.create({.telephone = "13800138002"}), "secret1");
    const LocalService::Contact newcomer{.address = "13800138003", .callingCode = "86"};
    LocalService::VerificationCodes codes(service().database());
    // Sent once, before the rush, so that all twelve logins hold the same code; it is then read
    // back from where the service keeps it.
    ASSERT_TRUE(codes.send(newcomer, "login"));
    const QString code = codes.pending(newcomer.address);
    const QByteArray subject = "someone";
    // The credential is the subject in hex, a dot, and an HMAC-SHA1 in hex over the prefixed
    // subject, keyed with the service's own secret. "someone" gives 736f6d656f6e65 before the dot.
    const QString credential = subject.toHex() + '.' +
                               QMessageAuthenticationCode::hash(
                                   "qq:" + subject, service().secret("stand-in key").toUtf8(), QCryptographicHash::Sha1)
                                   .toHex();
    const QByteArray form =
        "--b\r\nContent-Disposition: form-data; name=\"files\"; filename=\"logs.zip\"\r\n\r\nPK\r\n--b--\r\n";

    // Above both limits tested below, so each leaves some refused: 12 - 10 = 2 passwords and 12 -
    // 5 = 7 feedbacks.
    constexpr int kCount = 12;
    const struct {
        const char* name;
        std::function<Answer(int)> send;
        // The counts add up to kCount. A request without a reply would be counted under 0 and
        // break the match.
        std::map<int, int> statuses;
    } cases[] = {
        {"one number registered",
         [&](int) { return call(kRegister, registration("13800138004")); },
         {{200, 1}, {LocalService::AccountStatus::alreadyRegistered, kCount - 1}}},
        {"one code redeemed",
         [&](int) {
             return call(
                 kLogin,
                 QJsonObject{{"type", 1}, {"telephone", newcomer.address}, {"country_code", "+86"}, {"captcha", code}});
         },
         {{200, 1}, {LocalService::AccountStatus::wrongCode, kCount - 1}}},
        {"ten wrong passwords tried",
         [&](int) { return call(kLogin, passwordLogin("13800138002", "wrong1")); },
         {{LocalService::AccountStatus::wrongPassword, 10},
          {LocalService::AccountStatus::tooManyAttempts, kCount - 10}}},
        {"one platform's user signed in",
         [&](int) {
             return call(kLogin, {{"type", 5}, {"access_token", credential}});
         },
         {{200, kCount}}},
        {"five feedbacks a minute",
         [&](int) { return call(kFeedback, form, "Content-Type: multipart/form-data; boundary=b\r\n"); },
         {{200, 5}, {429, kCount - 5}}},
    };
    // The cases run in turn on one service, so each uses a number or credential of its own and is
    // not touched by what the earlier ones left.
    for (const auto& each : cases)
        EXPECT_EQ(statusesOf(atOnce(kCount, each.send)), each.statuses) << each.name;

    EXPECT_EQ(accountsWithNumber("13800138004"), 1);
    // The code's login also creates the newcomer's account, and the eleven refused ones must not
    // have added another.
    EXPECT_EQ(accountsWithNumber(newcomer.address), 1);
    // All twelve sign-ins succeed, so their statuses cannot show a duplicate; the single row does.
    EXPECT_EQ(service().database().rows("SELECT * FROM identities").size(), 1);
}
