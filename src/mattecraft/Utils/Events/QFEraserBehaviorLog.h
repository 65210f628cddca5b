#pragma once

#include "Platform/Core/Http.h"
#include "mattecraft/Utils/Events/SelectBackgroundPhotoType.h"
#include "mattecraft/Utils/Events/UsageEvent.h"

#include <QMap>

/// The app's usage events.
namespace QFEraserBehaviorLog {

using Parameters = QMap<QString, QString>;

void log(Event event);
/// With parameters, even none, the event is written to the local log as well.
void log(Event event, const Parameters& parameters);

void logThumbnailName(const std::optional<QString>& name);
void logTemplateName(const QString& name);

/// The word under which reports know an output size; empty for a size that has none.
QString sizeLabel(const QString& sizeText);
/// Reports the choice of a passport or visa size. Any other size reports nothing.
void logPassportSize(const QString& sizeText);

/// A background that was not used counts as transparent.
void logBackgroundType(Event event, SelectBackgroundPhotoType type, bool isUsed);

/// The `code` of an error handed to `logLoadFailure`.
enum LoadErrorCode {
    cannotParseResponse = -1017,
    userAuthenticationRequired = -1013,
    userCancelledAuthentication = -1012,
    badServerResponse = -1011,
    notConnectedToInternet = -1009,
    resourceUnavailable = -1008,
    timedOut = -1001,
    cancelled = -999,
    unknown = -1,
    badImageData = 10000,
    notModified = 10001,
    invalidStatusCode = 10002,
    invalidURL = 20000,
    cancelledBeforeStarting = 30000,
};

/// Reports why a template or its thumbnail did not load. No error, or a cancelled load, reports nothing.
void logLoadFailure(Event event, const QString& templateName, const std::optional<Error>& error);
void logLoadFailure(Event event, const QString& templateName, const Http::Failure& failure);

} // namespace QFEraserBehaviorLog
