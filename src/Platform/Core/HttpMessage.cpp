/*
 * Holds the parts of HTTP messages that need no network: headers, queries, JSON bodies, log text
 * and percent-encoding. Request's methods edit it in place before it is sent, and Response's
 * methods read what came back. One overload of describeBody() exists for each kind of body, and
 * std::visit picks among them.
 */
#include "Platform/Core/Http.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>

namespace Http {

namespace {

constexpr qsizetype kLongestDescribedBody = 100'000;

auto isNamed(const QByteArray& name)
{
    return [name](const Header& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; };
}

// Recurses until it reaches plain values, extending the key on the way. {"a":[1,2],"b":{"c":true}}
// gives a[]=1, a[]=2 and b[c]=1, with the brackets percent-encoded. An empty list or object adds
// nothing.
void appendQueryItems(QStringList& items, const QString& key, const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (const QString& member : object.keys())
            appendQueryItems(items, key + '[' + member + ']', object[member]);
    } else if (value.isArray()) {
        for (const QJsonValue element : value.toArray())
            appendQueryItems(items, key + "[]", element);
    } else {
        const QString text = value.isBool() ? QString::number(value.toBool()) : value.toVariant().toString();
        items << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(text);
    }
}

QString describeBody(const QByteArray& body)
{
    if (body.size() <= kLongestDescribedBody && body.isValidUtf8())
        return body;
    return QString("(%1 bytes)").arg(body.size());
}

QString describeBody(const File& file)
{
    return "(file " + file.path + ')';
}

QString describeBody(const Form& form)
{
    return QString("(form of %1 parts)").arg(form.size());
}

} // namespace

QByteArray methodName(Method method)
{
    // The order has to match that of the enum Method, whose value is the index.
    static constexpr std::array kNames{"GET", "POST", "PUT", "PATCH", "DELETE"};
    return kNames.at(size_t(method));
}

QByteArray Request::header(const QByteArray& name) const
{
    const auto found = std::ranges::find_if(headers, isNamed(name));
    return found == headers.end() ? QByteArray() : found->second;
}

void Request::setHeader(const QByteArray& name, const QByteArray& value)
{
    // Drops every header of that name in any case, so exactly one remains, now last.
    headers.removeIf(isNamed(name));
    headers.append({name, value});
}

void Request::addQuery(const QJsonObject& parameters)
{
    QStringList items;
    // Kept in its encoded form, since the result is joined from items that are already encoded.
    if (url.hasQuery())
        items << url.query(QUrl::FullyEncoded);
    for (const QString& key : parameters.keys())
        appendQueryItems(items, key, parameters[key]);
    if (!items.isEmpty())
        url.setQuery(items.join('&'));
}

void Request::setJsonBody(const QJsonObject& object)
{
    body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // A content type that the caller has set stays.
    if (header("Content-Type").isEmpty())
        setHeader("Content-Type", "application/json");
}

QJsonObject Response::json() const
{
    // Invalid JSON, or a list at the top, also gives an empty object.
    return QJsonDocument::fromJson(body).object();
}

QString Response::description() const
{
    // User name and password are left out of the logged URL.
    QStringList lines{"[Request]: " + methodName(request.method) + ' ' + request.url.toEncoded(QUrl::RemoveUserInfo)};
    for (const Header& header : request.headers)
        lines << "    " + header.first + ": " + (isNamed("Authorization")(header) ? QByteArray("***") : header.second);
    lines << "    " + std::visit([](const auto& content) { return describeBody(content); }, request.body);
    lines << "[Response]: " + (status == 0 ? "none" : QString::number(status));
    lines << "    " + describeBody(body);
    lines << "[Result]: " + (!failure                    ? "success"
                             : failure->detail.isEmpty() ? failure->message
                                                         : failure->message + " (" + failure->detail + ')');
    // An empty body leaves a line of bare indentation, which is dropped here.
    lines.removeAll("    ");
    return lines.join('\n');
}

std::optional<QString> pathSegment(const QString& text)
{
    if (text.isEmpty() || text == "." || text == "..")
        return std::nullopt;
    // A slash is encoded too: "a/b" becomes "a%2Fb".
    return QUrl::toPercentEncoding(text);
}

QString queryEncoded(const QString& text)
{
    // The percent sign is not exempt, so text that is already encoded gets encoded again: "%20"
    // becomes "%2520".
    return QUrl::toPercentEncoding(text, "!$&'()*+,/:;=?@");
}

} // namespace Http
