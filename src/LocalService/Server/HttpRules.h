#pragma once

#include "LocalService/Messages.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/message.hpp>

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>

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

/// The whole head, request line and fields: what common web servers take by default. A connection keeps it while its
/// body arrives, so at the bound of connections this is some 100 MB.
inline constexpr uint32_t kLargestHead = 32 << 10;
/// The fields of a head, as common servers take them: each costs some 80 bytes beyond its own while the head is kept,
/// so a head of the most fields that fit would cost twenty times its length.
inline constexpr ptrdiff_t kMostFields = 100;
/// What a chunked body's line may hold, its size and extensions, and what its trailer may, with its line ends: as
/// common servers take them, and the trailer no more than the head.
inline constexpr size_t kLongestChunkLine = 4 << 10;
inline constexpr size_t kLargestTrailer = kLargestHead;
/// Whether the chunk's line at the start of `text`, after the line end of the chunk before, or the last chunk's line
/// and its trailer, are longer than those may be; of a line or trailer that has not yet come whole, whether it already
/// is, so that its end can no longer come in time.
bool isChunkFramingTooLong(std::string_view text);

} // namespace LocalService::Server
