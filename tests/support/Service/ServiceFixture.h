#pragma once

#include "LocalService/Scripting.h"
#include "LocalService/Service.h"
#include "Platform/Core/Http.h"
#include "support/Fixture.h"

using LocalService::Reply;
using LocalService::Script;

/// A fixture with the local service in the test's process, and the settings that point the app at it.
/// The clock waits for requests and for the service's tasks, but not for requests that a script holds back.
/// A `pattern` is a regular expression that is searched for in "METHOD /path", such as "login$" or "^PUT".
class ServiceFixture : public Fixture {
protected:
    ServiceFixture();
    ~ServiceFixture() override;

    LocalService::Service& service() { return *m_service; }
    LocalService::Scripting& scripting() { return m_scripting; }

    /// Breaks off what is under way; from then on nothing listens at the service's address.
    void stopService() { m_service.reset(); }
    /// With the state and the address that it had.
    void startService();

    void script(const QString& pattern, Script script, int times = LocalService::Scripting::kAlways);
    /// What the service has been asked so far, in order.
    QList<LocalService::Request> requests(const QString& pattern = {}) const;
    /// Fails the test when there is none.
    LocalService::Request lastRequest(const QString& pattern = {}) const;
    /// A bearer token that the service accepts, without a login.
    QString issueToken(const LocalService::Caller& caller = {.id = 1, .isGuest = true});

    /// Calls `start` with a completion, lets the app run until that is called, and returns what it was given.
    /// Fails the test unless it is called once, on the main thread.
    template <typename T, typename Start>
    T resultOf(Start start)
    {
        const auto result = std::make_shared<std::optional<T>>();
        start([result](const T& value) {
            EXPECT_TRUE(isMainThread());
            EXPECT_FALSE(result->has_value()) << "Completed twice";
            result->emplace(value);
        });
        EXPECT_TRUE(runUntil([&] { return result->has_value(); })) << "Never completed";
        return result->value();
    }

    /// Sends the request as the app would, and returns its response once it has come.
    Http::Response send(const Http::Request& request)
    {
        return resultOf<Http::Response>([&](auto done) { Http::Client::shared().send(request, done); });
    }

    /// A JSON body to the service's `path`, as a signed-in app sends it where `token` is given.
    Http::Response post(const QString& path, const QJsonObject& body, const QString& token = {})
    {
        Http::Request request{.method = Http::Method::Post, .url = service().url(path)};
        if (!token.isEmpty())
            request.setHeader("Authorization", "Bearer " + token.toUtf8());
        request.setJsonBody(body);
        return send(request);
    }

    Http::Response postForm(const QString& path, const Http::Form& form)
    {
        return send({.method = Http::Method::Post, .url = service().url(path), .body = form});
    }

    bool isBusy() const override;

private:
    int heldRequestCount() const;

    LocalService::Scripting m_scripting;
    std::unique_ptr<LocalService::Service> m_service;
};
