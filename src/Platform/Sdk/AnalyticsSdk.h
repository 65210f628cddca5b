#pragma once

#include "Platform/Core/MainQueue.h"

#include <QJsonObject>
#include <QUrl>

/// The stand-in for the app-analytics SDK. It writes to the `SdkJournal` "analytics".
namespace AnalyticsSdk {

/// The resource that `configure` needs.
constexpr char kConfigurationFile[] = ":/analytics.json";

void configure();
void logEvent(const QString& name, const QJsonObject& parameters);
void openUrl(const QUrl& url);
void continueUserActivity(const QUrl& webpageUrl);
/// There is never anything to finish, so the handler is called on the next turn of the main loop.
void handleBackgroundSession(const QString& identifier, Action completionHandler);
/// The dynamic-links component. Every link resolves to itself.
void resolveUniversalLink(const QUrl& url, std::function<void(const QUrl& link)> completion);

} // namespace AnalyticsSdk
