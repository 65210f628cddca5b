#include "LocalService/Server/HttpRules.h"

#include <QLocale>
#include <QRegularExpression>

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/rfc7230.hpp>

#include <algorithm>
#include <vector>

namespace LocalService::Server {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

QString textOf(beast::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// The authority of an absolute target, such as "127.0.0.1:443" of "https://127.0.0.1:443/a?b", which it leaves as
/// "/a?b"; none for a target of the usual form.
std::optional<QByteArray> takeAuthority(QByteArray& target)
{
    const qsizetype scheme = target.indexOf("://");
    const QByteArray name = target.first(std::max<qsizetype>(scheme, 0)).toLower();
    if (name != "http" && name != "https")
        return std::nullopt;
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    while (end < target.size() && target[end] != '/' && target[end] != '?')
        ++end;
    const QByteArray authority = target.sliced(start, end - start);
    target = (end < target.size() && target[end] == '/' ? "" : "/") + target.sliced(end);
    return authority;
}

} // namespace

std::string httpDate(const QDateTime& moment)
{
    return QLocale::c().toString(moment.toUTC(), kHttpDateFormat).toStdString();
}

Request requestOf(const http::request_header<>& head, const QString& address)
{
    QByteArray target(head.target().data(), qsizetype(head.target().size()));
    const std::optional<QByteArray> authority = takeAuthority(target);
    const qsizetype question = target.indexOf('?');
    Request request{
        .method = textOf(head.method_string()),
        .path = QString::fromUtf8(QByteArray::fromPercentEncoding(question < 0 ? target : target.first(question))),
        .target = QString::fromUtf8(target),
        .address = address};
    const auto decoded = [](QByteArray text) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
    };
    for (const QByteArray& item : question < 0 ? QByteArrayList() : target.sliced(question + 1).split('&')) {
        const qsizetype equals = item.indexOf('=');
        if (!item.isEmpty())
            request.query[decoded(item.first(equals < 0 ? item.size() : equals))] =
                equals < 0 ? QString() : decoded(item.sliced(equals + 1));
    }
    for (const auto& field : head)
        request.headers[textOf(field.name_string()).toLower()] = textOf(field.value());
    // HTTP has the target's authority stand for Host then.
    if (authority)
        request.headers["host"] = QString::fromUtf8(*authority);
    return request;
}

bool isHost(beast::string_view value)
{
    static const QRegularExpression host(QRegularExpression::anchoredPattern(
        R"((\[[0-9A-Za-z:.]+\]|([-0-9A-Za-z._~!$&'()*+,;=]|%[0-9A-Fa-f]{2})*)(:[0-9]*)?)"));
    return host.match(textOf(value)).hasMatch();
}

std::optional<Reply> framingFault(const http::request_header<>& head)
{
    const size_t hosts = head.count(http::field::host);
    if (hosts > 1 || (hosts == 0 && head.version() >= 11))
        return Reply::failure(400, "A request names its Host once", 400);
    if (hosts == 1 && !isHost(head[http::field::host]))
        return Reply::failure(400, "The request's Host is no host", 400);
    // An absolute target's authority stands for Host, so it is held to the same rules; and HTTP's URIs have a host,
    // and name no user.
    QByteArray target(head.target().data(), qsizetype(head.target().size()));
    if (const std::optional<QByteArray> authority = takeAuthority(target)) {
        if (authority->contains('@'))
            return Reply::failure(400, "The request's target may not name a user", 400);
        if (authority->isEmpty() || authority->startsWith(':') ||
            !isHost(beast::string_view(authority->constData(), size_t(authority->size()))))
            return Reply::failure(400, "The request's target names no host", 400);
    }
    if (head.count(http::field::transfer_encoding) == 0)
        return std::nullopt;
    std::vector<beast::string_view> codings;
    for (auto [field, end] = head.equal_range(http::field::transfer_encoding); field != end; ++field) {
        for (const beast::string_view coding : http::token_list(field->value()))
            codings.push_back(coding);
    }
    const auto isChunked = [](beast::string_view coding) { return beast::iequals(coding, "chunked"); };
    // Only a single chunked at the end tells where the body ends, and HTTP/1.0 has no chunked.
    if (head.version() < 11 || codings.empty() || !isChunked(codings.back()) ||
        std::ranges::count_if(codings, isChunked) > 1)
        return Reply::failure(400, "The request's body is framed in a way that HTTP does not allow", 400);
    if (codings.size() > 1)
        return Reply::failure(501, "A body is taken in the chunked transfer coding alone", 501);
    return std::nullopt;
}

bool isMalformed(const boost::system::error_code& error)
{
    return error.category() == make_error_code(http::error::bad_method).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

bool isChunkFramingTooLong(std::string_view text)
{
    if (text.starts_with("\r\n"))
        text.remove_prefix(2);
    const size_t lineEnd = text.find("\r\n");
    // A CR at the end may be the first half of the line end, which the bound leaves out.
    if (lineEnd == std::string_view::npos)
        return text.size() - (text.ends_with('\r') ? 1 : 0) > kLongestChunkLine;
    if (lineEnd > kLongestChunkLine)
        return true;
    // The last chunk's size is all zeros, and its trailer ends at the first empty line.
    const std::string_view size = text.substr(0, text.find_first_not_of("0123456789abcdefABCDEF"));
    if (size.empty() || size.find_first_not_of('0') != std::string_view::npos)
        return false;
    const std::string_view trailer = text.substr(lineEnd + 2);
    // An empty trailer is its line end alone.
    const size_t end = trailer.starts_with("\r\n") ? 0 : trailer.find("\r\n\r\n");
    return (end == std::string_view::npos ? trailer.size() : end + (end == 0 ? 2 : 4)) > kLargestTrailer;
}

} // namespace LocalService::Server
