#include "LocalService/Service.h"

#include "LocalService/Attempts.h"
#include "LocalService/BodyReader.h"
#include "LocalService/DiskReserve.h"
#include "LocalService/Fields.h"
#include "LocalService/Imaging/Imaging.h"
#include "LocalService/Imaging/Workers.h"
#include "LocalService/OwnFiles.h"
#include "LocalService/Scripting.h"
#include "LocalService/Server/OccasionalLog.h"
#include "LocalService/TlsServer.h"

#include <QDir>
#include <QMimeDatabase>
#include <QSet>
#include <QSettings>

namespace LocalService {

namespace {

std::vector<void (*)(Service&)>& endpointGroups()
{
    static std::vector<void (*)(Service&)> groups;
    return groups;
}

/// HTTP's methods, in the order in which Allow lists them. Their names are case-sensitive.
constexpr std::array<const char*, 9> kMethods{"GET",    "HEAD",    "POST",    "PUT",  "PATCH",
                                              "DELETE", "OPTIONS", "CONNECT", "TRACE"};

/// What the groups of the route's pattern matched.
void addCaptures(Request& request, const QRegularExpressionMatch& match)
{
    for (int group = 1; group <= match.regularExpression().captureCount(); ++group)
        request.captures << match.captured(group);
}

/// The server's threads would end the program on an exception. Memory denied is the system's, not the request's; so
/// is a disk that keeps its reserve, and that is answered as a body that could not be stored.
Reply internalError(const Request& request, const std::exception& error)
{
    if (dynamic_cast<const DiskFull*>(&error)) {
        static Server::OccasionalLog refusals("A write was refused for the disk");
        refusals.log(error.what());
        return unstoredReply();
    }
    qWarning("%s %s failed: %s", qUtf8Printable(request.method), qUtf8Printable(request.path), error.what());
    return dynamic_cast<const std::bad_alloc*>(&error) ? Reply::busy() : Reply::failure(500, "Internal error", 500);
}

} // namespace

EndpointGroup::EndpointGroup(void (*add)(Service&))
{
    endpointGroups().push_back(add);
}

Result<std::unique_ptr<Service>> Service::start(const Options& options)
{
    const QString folder = QDir(options.dataFolder).absolutePath();
    Result<std::unique_ptr<Service>> started = startIn(folder, options);
    // What it writes as it starts is little, and bounded, so it may go below the floor; where even that finds no room,
    // the user is told which disk to free.
    if (!started && started.error().code != FolderLock::kHeld && !leavesDiskFree(folder, 0, kDiskFloor))
        return Error{started.error().message + ". " + fullDiskAdvice(folder) + '.', started.error().code};
    if (started && !leavesDiskReserve(folder, 0))
        qWarning("%s. Until then it stores no new file, report or account.", qUtf8Printable(fullDiskAdvice(folder)));
    return started;
}

Result<std::unique_ptr<Service>> Service::startIn(const QString& folder, const Options& options)
{
    // The lock lies in the folder, which is made first if it is missing. A service that finds it held changes nothing
    // in it: the one that holds it has bodies in flight in its files.
    if (!QFileInfo(folder).isDir() && !makeOwnFolder(folder))
        return Error{"Cannot make the folder " + folder};
    Result<std::unique_ptr<FolderLock>> lock = FolderLock::take(folder);
    if (!lock)
        return lock.error();
    // The folder is the service's own, and so it hides also what an earlier version left open.
    if (!makeOwnFolder(folder))
        return Error{"Cannot make the folder " + folder + " its owner's alone"};
    if (const Result<> plain = refuseForeignEntries(folder); !plain)
        return plain.error();
    Imaging::hasPersonNetwork();
    if (!Imaging::keepWorkers())
        return Error{"Not enough memory: the threads that work on pictures could not start"};
    try {
        Options absolute = options;
        absolute.dataFolder = folder;
        return std::unique_ptr<Service>(new Service(std::move(absolute), std::move(*lock)));
    } catch (const std::exception& error) {
        return Error{error.what()};
    }
}

Service::Service(Options options, std::unique_ptr<FolderLock> lock)
    : m_lock(std::move(lock)), m_options(std::move(options)), m_database(dataPath("service.sqlite3")),
      m_tokens(m_database), m_server(std::make_unique<TlsServer>(m_options.dataFolder, m_options.deadlines)),
      m_tasks(TaskQueue::Limits{})
{
    m_database.execute("CREATE TABLE IF NOT EXISTS properties (name TEXT PRIMARY KEY, value)");
    bindPort();
    addSetting("network/ca_certificate", m_server->certificatePath());
    route("GET", "/files/([0-9a-f]+\\.\\w+)",
          [this](const Request& request) { return serveFile(request.captures[0]); });
    for (const auto add : endpointGroups())
        add(*this);
    writeSettings();
    m_database.leaveFree(kDiskFloor);
    m_server->start([this](const Request& head, std::optional<qint64> length) { return admit(head, length); },
                    [this](Request request) { return respond(std::move(request)); });
}

Service::~Service()
{
    if (m_options.scripting)
        m_options.scripting->close();
    m_server->stop();
    m_tasks.stop();
}

void Service::route(const QString& method, const QString& pattern, Handler handler, Intake intake)
{
    m_routes.push_back(
        {method, QRegularExpression(QRegularExpression::anchoredPattern(pattern)), std::move(handler), intake});
}

void Service::routeSignedIn(const QString& method, const QString& pattern, SignedInHandler handler,
                            SignedInIntake intake)
{
    const auto refuseHead = [this, check = std::move(intake.refuseHead)](const Request& head) -> std::optional<Reply> {
        const std::optional<Caller> caller = m_tokens.callerOf(head.bearerToken());
        if (!caller)
            return Reply::unauthorized();
        return check ? check(head, *caller) : std::nullopt;
    };
    route(method, pattern,
          [this, handler = std::move(handler)](const Request& request) {
              // The head check has refused a token that names nobody; this finds whom it names.
              const std::optional<Caller> caller = m_tokens.callerOf(request.bearerToken());
              return caller ? handler(request, *caller) : Reply::unauthorized();
          },
          {.largestBody = intake.largestBody,
           .callsPerMinute = intake.callsPerMinute,
           .takesForm = intake.takesForm,
           .refuseHead = refuseHead});
}

void Service::reach(const QString& step) const
{
    if (m_options.scripting)
        m_options.scripting->reach(step);
}

QString Service::secret(const QString& name, int digits)
{
    const QString key = "secret/" + name;
    m_database.execute("INSERT OR IGNORE INTO properties VALUES (?, ?)", {key, randomHex(digits)});
    return m_database.row("SELECT value FROM properties WHERE name = ?", {key})->value("value").toString();
}

void Service::keepDiskReserve(qint64 more) const
{
    LocalService::keepDiskReserve(m_options.dataFolder, more);
}

QString Service::storeFile(const Content& content, const QString& extension)
{
    static const QRegularExpression plainExtension(QRegularExpression::anchoredPattern("\\w{1,8}"));
    // A spooled file is linked, and its blocks were counted as it arrived.
    const qint64 more = content.file ? 0 : content.size();
    keepDiskReserve(more);
    const QString name = randomHex() + '.' + (plainExtension.match(extension).hasMatch() ? extension : "bin");
    if (const Result<> written = content.saveAs(filePath(name)); !written) {
        const std::string error = "Cannot store a file: " + written.error().message.toStdString();
        if (!leavesDiskReserve(m_options.dataFolder, more))
            throw DiskFull(error);
        throw std::runtime_error(error);
    }
    return name;
}

void Service::bindPort()
{
    std::optional<int> port;
    if (m_options.port == 0) {
        if (const auto last = m_database.row("SELECT value FROM properties WHERE name = 'port'"))
            port = m_server->bind(last->value("value").toInt());
    }
    if (!port)
        port = m_server->bind(m_options.port);
    if (!port)
        throw std::runtime_error("Cannot listen on port " + std::to_string(m_options.port));
    m_database.execute("INSERT OR REPLACE INTO properties VALUES ('port', ?)", {*port});
    m_host = QString("%1:%2").arg(TlsServer::kAddress).arg(*port);
}

void Service::writeSettings() const
{
    // An empty file in place of the last one, which QSettings would add to; it keeps this file's mode.
    if (!writeOwnFile(settingsPath(), {}))
        throw std::runtime_error("Cannot write " + settingsPath().toStdString());
    QSettings file(settingsPath(), QSettings::IniFormat);
    for (const auto& [name, value] : m_settings.asKeyValueRange())
        file.setValue(name, value);
    file.sync();
    if (file.status() != QSettings::NoError)
        throw std::runtime_error("Cannot write " + settingsPath().toStdString());
}

Reply Service::serveFile(const QString& name) const
{
    // Opened here and read as the client takes it, so that neither the handlers' turn nor memory waits for a client.
    Reply reply = Reply::fileAt(filePath(name),
                                QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toUtf8());
    // Anyone with a grant stores what bytes they like under a name of their choosing, and the service's own pages
    // share its origin: a page or a script among stored files is shown as it is, and never run there.
    if (reply.file) {
        reply.headers["X-Content-Type-Options"] = "nosniff";
        reply.headers["Content-Security-Policy"] = "sandbox";
    }
    return reply;
}

const Service::Route* Service::routeOf(const Request& request, QRegularExpressionMatch* match) const
{
    // A HEAD is answered as its GET would be, and the server leaves the body out.
    const QString method = request.method == "HEAD" ? "GET" : request.method;
    for (const Route& route : m_routes) {
        if (route.method != method)
            continue;
        if (QRegularExpressionMatch found = route.pattern.match(request.path); found.hasMatch()) {
            if (match)
                *match = std::move(found);
            return &route;
        }
    }
    return nullptr;
}

std::optional<Reply> Service::refuseMethod(const Request& request) const
{
    if (std::none_of(kMethods.begin(), kMethods.end(), [&](const char* method) { return request.method == method; }))
        return Reply::failure(501, "The service knows no method " + request.method, 501);
    // Each route's pattern is tried once, whatever the number of methods.
    QSet<QString> taken;
    for (const Route& route : m_routes)
        if (route.pattern.match(request.path).hasMatch())
            taken.insert(route.method);
    QStringList allowed;
    for (const QString method : kMethods)
        if (taken.contains(method == "HEAD" ? "GET" : method))
            allowed << method;
    if (allowed.isEmpty())
        return std::nullopt;
    const QString allow = allowed.join(", ");
    Reply refusal = Reply::failure(405, request.method + " is not allowed here: this path takes " + allow, 405);
    refusal.headers["Allow"] = allow.toUtf8();
    return refusal;
}

TlsServer::Admission Service::admit(const Request& head, std::optional<qint64> length)
{
    // A small body is read, so that scripts see it, and meets the same refusal in dispatch.
    const bool isLarge = !length || *length > TlsServer::kReadBeforeRefusal;
    QRegularExpressionMatch match;
    const Route* route = routeOf(head, &match);
    if (!route) {
        TlsServer::Admission admission{.refusal = isLarge ? refuseMethod(head) : std::nullopt,
                                       .largestBody = kLargestForm};
        // Refused as it is, rather than as too large for the route that it lacks.
        if (admission.refusal)
            admission.largestBody = std::numeric_limits<qint64>::max();
        return admission;
    }
    TlsServer::Admission admission{.largestBody = route->intake.largestBody, .takesForm = route->intake.takesForm};
    try {
        if (isLarge) {
            Request captured = head;
            addCaptures(captured, match);
            admission.refusal = refuseHead(*route, captured);
        }
        // Known from the head, so that no body is read that could not be taken apart.
        if (!admission.refusal && route->intake.takesForm)
            admission.refusal = refuseFormBoundary(head.header("Content-Type"));
        if (!admission.refusal)
            admission.refusal = refuseCall(*route, head, false);
    } catch (const std::exception& error) {
        admission.refusal = internalError(head, error);
    }
    return admission;
}

/// For a large body before it is read, and for every body before its handler.
std::optional<Reply> Service::refuseHead(const Route& route, const Request& head) const
{
    if (std::optional<Reply> refusal = refuseLongFields(head))
        return refusal;
    return route.intake.refuseHead ? route.intake.refuseHead(head) : std::nullopt;
}

std::optional<Reply> Service::refuseCall(const Route& route, const Request& request, bool isCounted)
{
    if (route.intake.callsPerMinute == 0)
        return std::nullopt;
    Attempts calls(m_database, "calls:" + route.method + ' ' + route.pattern.pattern() + ' ' + request.address,
                   {route.intake.callsPerMinute, 1min});
    if (isCounted ? calls.take() : calls.isLeft())
        return std::nullopt;
    return Reply::failure(429, "Too many requests: try again in a minute", 429);
}

std::optional<Reply> Service::respond(Request request)
{
    const Script script = m_options.scripting ? m_options.scripting->admit(request) : Script();
    if (script.dropsConnection)
        return std::nullopt;
    try {
        Reply reply = script.handler ? m_options.scripting->run(script.handler, request) : dispatch(request);
        if (script.tamper) {
            // A script changes a stored file's bytes as it would any other body's.
            if (reply.file) {
                const std::optional<QByteArray> bytes = reply.file->bytes();
                reply = bytes ? Reply::content(*bytes, reply.contentType) : Reply::notFound();
            }
            m_options.scripting->run(script.tamper, request, reply);
        }
        return reply;
    } catch (const std::exception& error) {
        return internalError(request, error);
    }
}

Reply Service::dispatch(Request& request)
{
    QRegularExpressionMatch match;
    const Route* route = routeOf(request, &match);
    if (!route)
        return refuseMethod(request).value_or(Reply::notFound());
    addCaptures(request, match);
    if (const std::optional<Reply> refusal = refuseHead(*route, request))
        return *refusal;
    if (const std::optional<Reply> refusal = refuseCall(*route, request, true))
        return *refusal;
    return route->handler(request);
}

} // namespace LocalService
