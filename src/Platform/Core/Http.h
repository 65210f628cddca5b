#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/Core/Result.h"

#include <QJsonObject>
#include <QUrl>

#include <memory>
#include <variant>

/// HTTP over Qt Network, for the main thread. Every request completes exactly once, and never before `send` returns.
/// Certificates are always verified; the setting "network/ca_certificate" names a PEM file that is trusted as well.
namespace Http {

enum class Method { Get, Post, Put, Patch, Delete };
QByteArray methodName(Method method);

using Header = std::pair<QByteArray, QByteArray>;
using Headers = QList<Header>;

/// `total` is negative while it is unknown.
using Progress = std::function<void(qint64 done, qint64 total)>;

/// A file that is streamed from disk.
struct File {
    QString path;
};

/// One part of a multipart form. A file goes out with its name and the content type of its extension.
struct FormPart {
    QString name;
    std::variant<QString, File> content;
};
using Form = QList<FormPart>;

class Interceptor;

struct Request {
    Method method = Method::Get;
    QUrl url;
    Headers headers;
    std::variant<QByteArray, File, Form> body;
    /// Any other status fails the request. Empty accepts them all.
    QList<int> acceptedStatuses;
    /// Bounds each attempt, in place of the client's limit.
    std::optional<Duration> timeLimit;
    std::shared_ptr<Interceptor> interceptor;
    Progress uploadProgress;
    Progress downloadProgress;

    /// Header names are compared without regard to case.
    QByteArray header(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
    /// Appends to the query: lists as "key[]", objects as "key[member]", flags as 1 and 0.
    void addQuery(const QJsonObject& parameters);
    void setJsonBody(const QJsonObject& object);
};

struct Failure {
    enum class Kind { InvalidRequest, Offline, TimedOut, Cancelled, Transport, RefusedStatus, File };

    Kind kind;
    /// In the user's language, in the app's own words.
    QString message;
    /// The system's own words, for logs only.
    QString detail = {};
};

struct Response {
    /// As it was last sent.
    Request request;
    /// 0 when no reply came.
    int status = 0;
    QByteArray body;
    std::optional<Failure> failure;

    /// Empty unless the body is a JSON object.
    QJsonObject json() const;
    /// The exchange as text for a log, without the value of the `Authorization` header.
    QString description() const;
};

using Completion = std::function<void(const Response&)>;

class Interceptor {
public:
    /// Takes the delay after which the request is sent again, or nothing to let it fail.
    using RetryAnswer = std::function<void(std::optional<Duration> delay)>;

    virtual ~Interceptor() = default;
    /// Changes a fresh copy of the request before each attempt.
    virtual void adapt(Request& request) = 0;
    /// Answers once, now or later, for an attempt that failed and was not cancelled. `retryCount` starts at 0.
    virtual void retry(const Response& response, int retryCount, RetryAnswer answer) = 0;
};

/// A handle on a request. Dropping it leaves the request running.
class Task {
public:
    Task() = default;
    explicit Task(QObject* transfer) : m_transfer(transfer) {}

    /// Fails the request as `Cancelled`, unless it has ended.
    void cancel() const;

private:
    QPointer<QObject> m_transfer;
};

struct Configuration {
    /// Added to every request that lacks them.
    Headers headers;
    /// Bounds each attempt, the wait for a network included. In any case a minute without progress ends one.
    std::optional<Duration> timeLimit;
    /// Whether a request made offline waits for a network rather than failing at once.
    bool waitsForConnectivity = false;
    /// Sees the outcome of every request, before its completion does.
    Completion monitor;
};

/// Requests outlive the client that started them.
class Client {
public:
    explicit Client(Configuration configuration = {});
    static Client& shared();

    Task send(Request request, Completion completion) const;
    /// Replaces the file at `destination` by the body of a reply with status 200; a failure leaves it as it was.
    Task download(Request request, const QString& destination, Completion completion) const;
    /// Cancels the requests that this client started.
    void cancelAll() const;

private:
    std::shared_ptr<const Configuration> m_configuration;
};

/// The text percent-encoded so that it stays one segment of a path. None for "", "." and "..", which cannot.
std::optional<QString> pathSegment(const QString& text);
/// Encodes only what no query may hold; "&", "=" and "+" stay. `Request::addQuery` is the safe way to add a value.
QString queryEncoded(const QString& text);

/// The content type that goes with the name's extension.
QByteArray contentTypeOf(const QString& fileName);

struct Attempt {
    QUrl url;
    std::chrono::steady_clock::time_point start;
};

/// The attempts on the wire, oldest first. Each holds one `PendingWork`.
std::vector<Attempt> runningAttempts();

/// Ends the requests of all clients without completing them, for when nobody is left to hear.
void abandonAll();

} // namespace Http
