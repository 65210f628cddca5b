/*
 * Runs the local service inside the test and tells the fixture's clock when the app is idle. The
 * scripting object is handed to the service by pointer and outlives it, so scripts and recorded
 * requests survive a stop and a new start.
 */
#include "support/Service/ServiceFixture.h"

#include "Platform/Core/Http.h"

ServiceFixture::ServiceFixture()
{
    startService();
    // Needs a started service, which supplies the path.
    Settings::load(m_service->settingsPath());
}

void ServiceFixture::startService()
{
    m_scripting.open();
    // The data folder is the same at each start, which is how state carries over.
    auto started = LocalService::Service::start({.dataFolder = homePath("service"), .scripting = &m_scripting});
    if (!started)
        throw std::runtime_error(started.error().message.toStdString());
    m_service = std::move(*started);
}

ServiceFixture::~ServiceFixture()
{
    // Their completions may refer to what the test has already destroyed.
    Http::abandonAll();
}

void ServiceFixture::script(const QString& pattern, Script script, int times)
{
    m_scripting.add(pattern, std::move(script), times);
}

QList<LocalService::Request> ServiceFixture::requests(const QString& pattern) const
{
    return m_scripting.requests(pattern);
}

LocalService::Request ServiceFixture::lastRequest(const QString& pattern) const
{
    const QList<LocalService::Request> found = requests(pattern);
    EXPECT_FALSE(found.isEmpty()) << "No request matches " << pattern.toStdString();
    // With nothing found the index is -1, and `value` returns a default request instead of
    // crashing after the failed expectation.
    return found.value(found.size() - 1);
}

QString ServiceFixture::issueToken(const LocalService::Caller& caller)
{
    const QString token = LocalService::randomHex();
    m_service->tokens().add(token, caller);
    return token;
}

bool ServiceFixture::isBusy() const
{
    // Three pending with two held is busy; two with two is idle. `m_service` is null after
    // `stopService`.
    return PendingWork::count() > heldRequestCount() || (m_service && m_service->hasTasks());
}

/// The service goes on holding a request that the client has given up, so only those with a running attempt count.
int ServiceFixture::heldRequestCount() const
{
    auto held = m_scripting.held();
    int count = 0;
    for (const Http::Attempt& attempt : Http::runningAttempts()) {
        const auto match = std::ranges::find_if(held, [&](const auto& request) {
            return request.path == attempt.url.path() && request.arrival >= attempt.start;
        });
        if (match != held.end()) {
            // Each held request answers for one attempt only, so two attempts at one path need two
            // held requests.
            held.erase(match);
            ++count;
        }
    }
    return count;
}
