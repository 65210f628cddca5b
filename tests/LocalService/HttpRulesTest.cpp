#include "LocalService/Server/HttpRules.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace LocalService::Server;
namespace http = boost::beast::http;

namespace {

http::request_header<> headOf(const char* target,
                              std::initializer_list<std::pair<const char*, const char*>> fields = {})
{
    http::request_header<> head;
    head.method_string("GET");
    head.target(target);
    head.version(11);
    for (const auto& [name, value] : fields)
        head.insert(name, value);
    return head;
}

} // namespace

TEST(HttpRulesTest, ARequestIsMadeOfItsTargetWhateverItsForm)
{
    using Query = QMap<QString, QString>;
    const struct {
        const char* target;
        const char* path;
        const char* wireTarget;
        Query query;
        const char* host;
    } cases[] = {
        {"/a%20b?x=1&y=%2B+z&flag&",
         "/a b",
         "/a%20b?x=1&y=%2B+z&flag&",
         {{"x", "1"}, {"y", "+ z"}, {"flag", ""}},
         "127.0.0.1"},
        {"https://127.0.0.1:8443/base?x=1", "/base", "/base?x=1", {{"x", "1"}}, "127.0.0.1:8443"},
        {"HTTP://example.com?x=1", "/", "/?x=1", {{"x", "1"}}, "example.com"},
        {"https://example.com", "/", "/", {}, "example.com"},
        {"/plain://x", "/plain://x", "/plain://x", {}, "127.0.0.1"},
        {"ftp://example.com/a", "ftp://example.com/a", "ftp://example.com/a", {}, "127.0.0.1"},
    };
    for (const auto& each : cases) {
        const LocalService::Request request =
            requestOf(headOf(each.target, {{"Host", "127.0.0.1"}, {"X-Mark", "Kept"}}), "10.0.0.1");
        EXPECT_EQ(request.method, "GET") << each.target;
        EXPECT_EQ(request.path, each.path) << each.target;
        EXPECT_EQ(request.target, each.wireTarget) << each.target;
        EXPECT_EQ(request.query, each.query) << each.target;
        EXPECT_EQ(request.header("Host"), each.host) << each.target;
        EXPECT_EQ(request.headers.value("x-mark"), "Kept") << each.target;
        EXPECT_EQ(request.address, "10.0.0.1") << each.target;
    }
}

TEST(HttpRulesTest, AHostIsANameAnAddressOrAnIpLiteralWithAPortAtMost)
{
    const struct {
        const char* value;
        bool isHost;
    } cases[] = {
        {"", true},        {"127.0.0.1:8443", true}, {"[::1]:1", true}, {"ex%41mple.com", true}, {"a b", false},
        {"a\"<>b", false}, {"user@host", false},     {"ex%4", false},   {"host:port", false},    {"[::1", false},
    };
    for (const auto& [value, isExpected] : cases)
        EXPECT_EQ(isHost(value), isExpected) << value;
}

TEST(HttpRulesTest, ADateIsWrittenInGmtWhateverTheZoneOfTheMoment)
{
    const QDateTime moment(QDate(1994, 11, 6), QTime(9, 49, 37), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(httpDate(moment), "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST(HttpRulesTest, AnAbsoluteTargetsAuthorityPassesTheChecksOfAHost)
{
    const struct {
        const char* target;
        int status;
    } cases[] = {
        {"/base", 0},
        {"https://127.0.0.1:8443/base", 0},
        {"http://[::1]/base", 0},
        {"https://a\"<>b/base", 400},
        {"https://a b/base", 400},
        {"https:///base", 400},
        {"https://:8443/base", 400},
        {"https://user@127.0.0.1/base", 400},
        {"https://user:secret@127.0.0.1:8443/base", 400},
    };
    for (const auto& [target, status] : cases) {
        const std::optional<LocalService::Reply> fault = framingFault(headOf(target, {{"Host", "127.0.0.1"}}));
        EXPECT_EQ(fault ? fault->httpStatus : 0, status) << target;
    }
}

TEST(HttpRulesTest, ChunkFramingAtItsBoundsIsTakenHoweverItIsCut)
{
    // As the buffer holds them: from a chunk's line, maybe after the line end of the chunk before.
    const std::string longestLine = "1;" + std::string(kLongestChunkLine - 2, 'e') + "\r\n";
    const std::string largestTrailer = "0\r\nX-Long: " + std::string(kLargestTrailer - 12, 't') + "\r\n\r\n";
    for (const std::string& framing : {longestLine, "\r\n" + longestLine, largestTrailer}) {
        for (size_t length = framing.size() - 8; length <= framing.size(); ++length)
            EXPECT_FALSE(isChunkFramingTooLong(std::string_view(framing).substr(0, length))) << length;
    }
    EXPECT_TRUE(isChunkFramingTooLong("1;" + std::string(kLongestChunkLine - 1, 'e')));
    EXPECT_TRUE(isChunkFramingTooLong("1;" + std::string(kLongestChunkLine - 1, 'e') + "\r"));
}
