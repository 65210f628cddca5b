#pragma once

#include "LocalService/Messages.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/message.hpp>

#include <QDateTime>

#include <optional>
#include <string>

// HTTP's rules for a request's head and a reply's, apart from any connection.
namespace LocalService::Server {

/// As a reply's Date gives it.
std::string httpDate(const QDateTime& moment);

/// The request that `head` makes, from the caller at `address`, with no body yet.
Request requestOf(const boost::beast::http::request_header<>& head, const QString& address);

/// What HTTP takes for a Host: nothing, or a name, an IPv4 address or an IP literal in brackets, and maybe a port.
bool isHost(boost::beast::string_view value);

/// A head that HTTP says is malformed (400), such as one whose Host or absolute target names no host, or one whose body
/// comes in a coding that is not done here (501).
std::optional<Reply> framingFault(const boost::beast::http::request_header<>& head);

/// A request that breaks HTTP's rules, such as a Content-Length that is no number, as opposed to one cut off.
bool isMalformed(const boost::system::error_code& error);

} // namespace LocalService::Server
