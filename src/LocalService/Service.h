#pragma once

#include "LocalService/Messages.h"
#include "LocalService/OwnFiles.h"
#include "LocalService/TaskQueue.h"
#include "LocalService/TlsServer.h"
#include "LocalService/Tokens.h"
#include "Platform/Core/Result.h"

#include <QRegularExpression>

namespace LocalService {

class Scripting;

/// JSON, forms, and anything else that is not a picture.
inline constexpr qint64 kLargestForm = 1 << 20;
/// The largest picture that a task takes, 64 million pixels, at four bytes a pixel: as a PNG or BMP holds it
/// uncompressed at worst, and more than a JPEG takes. With a mebibyte for its headers and metadata.
inline constexpr qint64 kLargestPicture = 64'000'000LL * 4 + (1 << 20);

/// Refuses a request from its head alone: method, path, captures, query and headers, but no body.
using HeadCheck = std::function<std::optional<Reply>(const Request& head)>;
/// The same on a signed-in route, for the caller whom its token names.
using SignedInHeadCheck = std::function<std::optional<Reply>(const Request& head, const Caller& caller)>;

/// What a route takes in.
template <typename Check>
struct IntakeOf {
    /// A longer body is refused with 413 before it is read.
    qint64 largestBody = kLargestForm;
    /// From one address; 0 for no limit. A request counts once it has arrived whole and passed its checks, so that
    /// one cut off counts for nothing; once none is left, a request is refused from its head.
    int callsPerMinute = 0;
    /// Whether a multipart form is read into `Request::parts`. Elsewhere a body is what was sent, whatever its
    /// Content-Type says, so that an upload so typed is not taken apart.
    bool takesForm = false;
    /// Refuses a request once its fields and, on a signed-in route, its token have passed: a large body before it
    /// is read, a small one once read, so that scripts see it, and always before the handler, which need not check
    /// again.
    Check refuseHead;
};
using Intake = IntakeOf<HeadCheck>;
using SignedInIntake = IntakeOf<SignedInHeadCheck>;

struct Options {
    QString dataFolder;
    /// 0 takes the port of the last run if it is free, since the app stores addresses, and else any.
    int port = 0;
    /// Sees every request first. It must outlive the service.
    Scripting* scripting = nullptr;
    TlsServer::Deadlines deadlines;
};

/// The stand-in for the web services. It serves from `start` until it is destroyed.
class Service {
public:
    using SignedInHandler = std::function<Reply(const Request&, const Caller&)>;

    /// A data folder serves one service at a time: where another holds it, the error, coded `FolderLock::kHeld`, says
    /// by which process, and nothing in the folder is changed.
    static Result<std::unique_ptr<Service>> start(const Options& options);
    ~Service();

    /// "127.0.0.1:PORT".
    QString host() const { return m_host; }
    /// The address of a path that begins with "/".
    QString url(const QString& path = {}) const { return "https://" + m_host + path; }
    QString dataPath(const QString& name) const { return m_options.dataFolder + '/' + name; }
    /// The file that tells the app all it needs.
    QString settingsPath() const { return dataPath("settings.ini"); }
    Database& database() { return m_database; }
    Tokens& tokens() { return m_tokens; }
    Scripting* scripting() const { return m_options.scripting; }
    /// Lets scripts run another request where this one has checked what lets it write and has yet to write it.
    void reach(const QString& step) const;
    /// Whether the request's token still names the caller whom its signed-in route found. Checked in the transaction
    /// that writes what the token allows, so that what a deletion or a reset revoked meanwhile is not written.
    bool isStillSignedIn(const Request& request, const Caller& caller) const
    {
        return m_tokens.callerOf(request.bearerToken()) == caller;
    }

    /// For endpoint groups, as they are added. `pattern` is a regular expression for the whole path.
    /// Handlers run off the main thread, many at once, so that none waits behind another's slow work: what they share
    /// lies in the database, whose `transaction` makes steps of several statements one, or has a lock of its own. They
    /// do slow work, such as hashing, outside any transaction, and leave the slowest to `runTask`.
    /// A request whose fields are longer than `refuseLongFields` allows is answered with 400 before its head check and
    /// handler. A GET route answers HEAD too, as a GET whose body is left out. A request for a path whose routes take
    /// other methods is answered 405, with the methods that they take, and one with a method that HTTP lacks 501.
    void route(const QString& method, const QString& pattern, Handler handler, Intake intake = {});
    /// The same, but a request without a valid bearer token is answered with 401; before its body is read, when
    /// that is large.
    void routeSignedIn(const QString& method, const QString& pattern, SignedInHandler handler,
                       SignedInIntake intake = {});
    /// For endpoint groups, as they are added: a "section/key" of the app's settings file.
    void addSetting(const QString& name, const QString& value) { m_settings[name] = value; }

    /// Random hexadecimal digits that are made once for each name and data folder.
    QString secret(const QString& name, int digits = 32);

    /// Throws `DiskFull` unless `more` bytes written to the data folder leave the disk's reserve, where a write would
    /// grow the store without bound; the service answers it as a body that could not be stored.
    void keepDiskReserve(qint64 more = 0) const;
    /// Stores a file under a name that cannot be guessed, and returns that name. One that no resource or task names is
    /// removed at the next start, as what a crash cut off. It keeps the disk's reserve.
    QString storeFile(const Content& content, const QString& extension);
    /// Where a stored file lies, and where anyone can fetch it.
    QString filePath(const QString& name) const { return dataPath("files/" + name); }
    QString fileUrl(const QString& name) const { return url("/files/" + name); }

    /// Runs slow work on a worker thread, beside the handlers, when its owner and the memory allow.
    void runTask(TaskQueue::Task task) { m_tasks.add(std::move(task)); }
    bool hasTasks() const { return m_tasks.count() > 0; }

private:
    struct Route {
        QString method;
        QRegularExpression pattern;
        Handler handler;
        Intake intake;
    };

    /// `start`, in the folder made absolute.
    static Result<std::unique_ptr<Service>> startIn(const QString& folder, const Options& options);
    Service(Options options, std::unique_ptr<FolderLock> lock);
    void bindPort();
    void writeSettings() const;
    Reply serveFile(const QString& name) const;
    const Route* routeOf(const Request& request, QRegularExpressionMatch* match = nullptr) const;
    /// For a request that no route takes: 501 for a method that HTTP does not have, 405 for one that the path's routes
    /// do not take; none where no route has the path, which is 404.
    std::optional<Reply> refuseMethod(const Request& request) const;
    TlsServer::Admission admit(const Request& head, std::optional<qint64> length);
    std::optional<Reply> refuseHead(const Route& route, const Request& head) const;
    /// Counts the call on a route of limited calls, where `isCounted`, else only looks; the refusal where none is left.
    std::optional<Reply> refuseCall(const Route& route, const Request& request, bool isCounted);
    std::optional<Reply> respond(Request request);
    Reply dispatch(Request& request);

    /// Taken before anything in the folder is read or written, and let go last.
    std::unique_ptr<FolderLock> m_lock;
    Options m_options;
    Database m_database;
    Tokens m_tokens;
    std::unique_ptr<TlsServer> m_server;
    QString m_host;
    QMap<QString, QString> m_settings;
    std::vector<Route> m_routes;
    TaskQueue m_tasks;
};

/// Registers a function that adds tables, routes and settings to every service as it starts. Each file of Endpoints/
/// ends with one: `const EndpointGroup group(addAccounts);`. Groups are added in no particular order.
struct EndpointGroup {
    explicit EndpointGroup(void (*add)(Service&));
};

} // namespace LocalService
