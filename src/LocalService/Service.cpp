#include "LocalService/Service.h"

#include "LocalService/Scripting.h"
#include "LocalService/TlsServer.h"
#include "Platform/Core/Folders.h"

#include <QDir>
#include <QMimeDatabase>
#include <QSettings>

namespace LocalService {

namespace {

std::vector<void (*)(Service&)>& endpointGroups()
{
    static std::vector<void (*)(Service&)> groups;
    return groups;
}

} // namespace

EndpointGroup::EndpointGroup(void (*add)(Service&))
{
    endpointGroups().push_back(add);
}

Result<std::unique_ptr<Service>> Service::start(const Options& options)
{
    const QString folder = QDir(options.dataFolder).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return Error{"Cannot make the folder " + folder};
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    try {
        return std::unique_ptr<Service>(new Service({folder, options.port, options.scripting}));
    } catch (const std::exception& error) {
        return Error{error.what()};
    }
}

Service::Service(Options options)
    : m_options(std::move(options)), m_database(dataPath("service.sqlite3")), m_tokens(m_database),
      m_server(std::make_unique<TlsServer>(m_options.dataFolder)), m_tasks(TaskQueue::Limits{})
{
    m_database.execute("CREATE TABLE IF NOT EXISTS properties (name TEXT PRIMARY KEY, value)");
    bindPort();
    addSetting("network/ca_certificate", m_server->certificatePath());
    route("GET", "/files/([0-9a-f]+\\.\\w+)",
          [this](const Request& request) { return serveFile(request.captures[0]); });
    for (const auto add : endpointGroups())
        add(*this);
    writeSettings();
    m_server->start([this](Request request) { return respond(std::move(request)); });
}

Service::~Service()
{
    if (m_options.scripting)
        m_options.scripting->close();
    m_server->stop();
    m_tasks.stop();
}

void Service::route(const QString& method, const QString& pattern, Handler handler)
{
    m_routes.push_back({method, QRegularExpression(QRegularExpression::anchoredPattern(pattern)), std::move(handler)});
}

void Service::routeSignedIn(const QString& method, const QString& pattern, SignedInHandler handler)
{
    route(method, pattern, [this, handler = std::move(handler)](const Request& request) {
        const std::optional<Caller> caller = m_tokens.callerOf(request.bearerToken());
        return caller ? handler(request, *caller) : Reply::unauthorized();
    });
}

QString Service::secret(const QString& name, int digits)
{
    const QString key = "secret/" + name;
    m_database.execute("INSERT OR IGNORE INTO properties VALUES (?, ?)", {key, randomHex(digits)});
    return m_database.row("SELECT value FROM properties WHERE name = ?", {key})->value("value").toString();
}

QString Service::storeFile(const QByteArray& content, const QString& extension)
{
    static const QRegularExpression plainExtension(QRegularExpression::anchoredPattern("\\w{1,8}"));
    const QString name = randomHex() + '.' + (plainExtension.match(extension).hasMatch() ? extension : "bin");
    if (const Result<> written = writeFile(filePath(name), content); !written)
        throw std::runtime_error("Cannot store a file: " + written.error().message.toStdString());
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
    QFile::remove(settingsPath());
    QSettings file(settingsPath(), QSettings::IniFormat);
    for (const auto& [name, value] : m_settings.asKeyValueRange())
        file.setValue(name, value);
    file.sync();
    if (file.status() != QSettings::NoError)
        throw std::runtime_error("Cannot write " + settingsPath().toStdString());
    QFile::setPermissions(settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
}

Reply Service::serveFile(const QString& name) const
{
    const Result<QByteArray> content = readFile(filePath(name));
    if (!content)
        return Reply::notFound();
    return Reply::content(*content,
                          QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toUtf8());
}

std::optional<Reply> Service::respond(Request request)
{
    const Script script = m_options.scripting ? m_options.scripting->admit(request) : Script();
    if (script.dropsConnection)
        return std::nullopt;
    try {
        const std::lock_guard lock(m_handlerMutex);
        Reply reply = script.handler ? script.handler(request) : dispatch(request);
        if (script.tamper)
            script.tamper(request, reply);
        return reply;
    } catch (const std::exception& error) {
        qWarning("%s %s failed: %s", qUtf8Printable(request.method), qUtf8Printable(request.path), error.what());
        return Reply::failure(500, "Internal error", 500);
    }
}

Reply Service::dispatch(Request& request)
{
    for (const Route& route : m_routes) {
        const QRegularExpressionMatch match = route.pattern.match(request.path);
        if (route.method != request.method || !match.hasMatch())
            continue;
        for (int group = 1; group <= route.pattern.captureCount(); ++group)
            request.captures << match.captured(group);
        return route.handler(request);
    }
    return Reply::notFound();
}

} // namespace LocalService
