/*
 * Turns app events into calls of `behavior::put`, some of them with a line in the local log. The
 * more specific functions first map their input, such as a size text, a background kind or a load
 * error, to a fixed key, label or event. `eventName` supplies the name that is reported, and for
 * some events it is also a parameter's key or value. Both `logLoadFailure` overloads share one
 * path, which a transport failure joins once `codeOf` has translated it.
 */
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

#include "Platform/Core/Reachability.h"
#include "QFCommonBridge/Log/LogServices.h"

namespace QFEraserBehaviorLog {

namespace {

using QFCommonBridge::behavior;
using QFCommonBridge::localLog;

// The event's name is also the key of its one parameter. The local line joins the two names with
// nothing between them.
void logName(Event event, const QString& name)
{
    behavior::put(eventName(event), {{eventName(event), name}});
    localLog::info(eventName(event) + name);
}

QString backgroundKey(SelectBackgroundPhotoType type)
{
    switch (type) {
    case SelectBackgroundPhotoType::local:
        return "_local";
    case SelectBackgroundPhotoType::color:
        return "_color";
    case SelectBackgroundPhotoType::design:
        return "_design";
    default:
        return "_transparent";
    }
}

// `cancelled` has no entry, because `logLoadFailure` returns before it asks for a label. The code
// -1 gives "Unknown", while an unlisted one such as 42 gives "ResponseErrorTypeUnknown".
QString failureLabel(int code)
{
    static const QHash<int, QString> labels = {
        {cannotParseResponse, "CannotParseResponse"},
        {userAuthenticationRequired, "UserAuthenticationRequired"},
        {userCancelledAuthentication, "UserCancelledAuthentication"},
        {badServerResponse, "BadServerResponse"},
        {notConnectedToInternet, "NotConnectedToInternet"},
        {resourceUnavailable, "ResourceUnavailable"},
        {timedOut, "TimedOut"},
        {unknown, "Unknown"},
        {badImageData, "badData: The downloaded data is not an image or the data is corrupted."},
        {notModified, "notModified: The remote server responded a 304 code. No image data downloaded.."},
        {invalidStatusCode, "The HTTP status code in response is not valid."},
        {invalidURL, "invalidURL"},
        {cancelledBeforeStarting, "downloadCancelledBeforeStarting"},
    };
    return labels.value(code, "ResponseErrorTypeUnknown");
}

LoadErrorCode codeOf(Http::Failure::Kind kind)
{
    using enum Http::Failure::Kind;
    switch (kind) {
    case InvalidRequest:
        return invalidURL;
    case Offline:
        return notConnectedToInternet;
    case TimedOut:
        return timedOut;
    // Has to stay apart from `unknown`, since `cancelled` is the code that `logLoadFailure` leaves
    // unreported.
    case Cancelled:
        return cancelled;
    case RefusedStatus:
        return invalidStatusCode;
    default:
        return unknown;
    }
}

} // namespace

void log(Event event)
{
    behavior::put(eventName(event), {});
}

void log(Event event, const Parameters& parameters)
{
    QString line = eventName(event);
    QJsonObject values;
    for (const auto& [key, value] : parameters.asKeyValueRange()) {
        // `values` is empty only at the first pair, which picks the '?'. The map runs in key
        // order, so a=1 and b=2 give the event's name followed by "?a=1&b=2".
        line += (values.isEmpty() ? '?' : '&') + key + '=' + value;
        values.insert(key, value);
    }
    localLog::info(line);
    behavior::put(eventName(event), values);
}

void logThumbnailName(const std::optional<QString>& name)
{
    if (name)
        logName(Event::click_background_thumbnailName, *name);
}

void logTemplateName(const QString& name)
{
    logName(Event::click_background_templatesName, name);
}

QString sizeLabel(const QString& sizeText)
{
    // Tried from top to bottom with `contains`, so the first match wins and other text around the
    // size does not matter: "295*413px" gives "一寸". An entry that is part of a longer one would
    // have to stand below it.
    static const std::pair<QString, QString> labels[] = {
        {"key_customize", "自定义"},
        {"1:1", "1:1"},
        {"9:16", "9:16"},
        {"16:9", "16:9"},
        {"3:4", "3:4"},
        {"4:3", "4:3"},
        {"259*377", "小一寸"},
        {"295*413", "一寸"},
        {"413*531", "小二寸"},
        {"358*441px", "社保"},
        {"413*579", "二寸"},
        {"1500*1500", "1500"},
        {"800*800", "800"},
        {"1000*1000", "1000"},
        {"自定义", "自定义"},
    };
    localLog::info("记录裁剪保存的时候  " + sizeText);
    for (const auto& [contained, label] : labels) {
        if (sizeText.contains(contained))
            return label;
    }
    return {};
}

void logPassportSize(const QString& sizeText)
{
    // Looked up by the exact text, unlike in `sizeLabel`. Three entries have the same millimetres
    // and pixels, and only their last two digits, 01 to 03, tell them apart.
    static const QHash<QString, Event> events = {
        {"51*51mm\n600*600px00", Event::click_resize_USpassport},
        {"35*45mm\n466*600px01", Event::click_resize_UKpassport},
        {"35*45mm\n466*600px02", Event::click_resize_JApassport},
        {"35*45mm\n466*600px03", Event::click_resize_UKvisa},
        {"51*51mm\n600*600px04", Event::click_resize_USvisa},
    };
    localLog::info("点击改尺寸后选择的尺寸  " + sizeText);
    if (events.contains(sizeText))
        behavior::put(eventName(events[sizeText]));
}

void logBackgroundType(Event event, SelectBackgroundPhotoType type, bool isUsed)
{
    // The kind becomes the parameter's key and the event's name its value: a colour that was not
    // used is sent under "_transparent".
    const QString key = backgroundKey(isUsed ? type : SelectBackgroundPhotoType::transparent);
    behavior::put(eventName(event), {{key, eventName(event)}});
}

void logLoadFailure(Event event, const QString& templateName, const std::optional<Error>& error)
{
    if (!error || error->code == cancelled)
        return;
    behavior::put(eventName(event), {{"__templatesName__", templateName},
                                     {"__thumFailReason__", failureLabel(error->code) + error->message},
                                     {"__networkType__", Reachability::shared().statusText()}});
}

void logLoadFailure(Event event, const QString& templateName, const Http::Failure& failure)
{
    // Wrapping the failure in an `Error` selects the other overload. `Offline` arrives there as
    // -1009 and is reported as "NotConnectedToInternet" with the message directly behind it.
    logLoadFailure(event, templateName, Error{failure.message, codeOf(failure.kind)});
}

} // namespace QFEraserBehaviorLog
