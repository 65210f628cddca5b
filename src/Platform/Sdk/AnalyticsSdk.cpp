/*
 * Turns each analytics call into an entry of one journal. The two calls that take a completion
 * write their entry first and then post the completion, so it runs after the call has returned.
 */
#include "Platform/Sdk/AnalyticsSdk.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/Json.h"
#include "Platform/Sdk/SdkJournal.h"

namespace {

constexpr char kJournal[] = "analytics";

} // namespace

void AnalyticsSdk::configure()
{
    // A file that cannot be read counts as empty text, and text that yields no object is recorded
    // as an empty object, so there is an entry either way.
    const auto configuration = Json::parseObject(readFile(kConfigurationFile).valueOr({}));
    SdkJournal::record(kJournal, "configure", configuration.value_or(QJsonObject()));
}

void AnalyticsSdk::logEvent(const QString& name, const QJsonObject& parameters)
{
    SdkJournal::record(kJournal, "event", {{"name", name}, {"parameters", parameters}});
}

void AnalyticsSdk::openUrl(const QUrl& url)
{
    SdkJournal::recordUrl(kJournal, "openUrl", url);
}

void AnalyticsSdk::continueUserActivity(const QUrl& webpageUrl)
{
    SdkJournal::recordUrl(kJournal, "userActivity", webpageUrl);
}

void AnalyticsSdk::handleBackgroundSession(const QString& identifier, Action completionHandler)
{
    SdkJournal::record(kJournal, "backgroundSession", {{"identifier", identifier}});
    postToMain([completionHandler] { notify(completionHandler); });
}

void AnalyticsSdk::resolveUniversalLink(const QUrl& url, std::function<void(const QUrl&)> completion)
{
    SdkJournal::recordUrl(kJournal, "universalLink", url);
    // The link and the completion are copied, as the caller's may be gone by then.
    postToMain([=] { notify(completion, url); });
}
