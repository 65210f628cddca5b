/*
 * Shows web pages through an engine that is created at the first `load`, either by a substitute
 * factory or from a plug-in library. `WebView` passes commands on to the engine and turns its
 * signals into its own state of address, title, loading and committed page. One timer limits the
 * wait for a page: `load` starts it, and a commit, a finish, a stop or a real failure ends it.
 * Without an engine, commands do nothing, while `load` and `evaluateJavaScript` still report back.
 */
#include "Platform/UI/WebView.h"

#include "Platform/Core/Strings.h"
#include "Platform/UI/Gestures.h"
#include "Platform/UI/WebEngine.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLibrary>

#include <unistd.h>

namespace {

WebView::EngineFactory substituteFactory;
QString substituteUserAgent;

/// The plug-in's entry points, both null when it cannot be loaded.
struct Plugin {
    decltype(&createWebEngine) create = nullptr;
    decltype(&engineUserAgent) userAgent = nullptr;
};

const Plugin& plugin()
{
    // Runs once, at the first need, and the result is kept even if loading failed. The environment
    // is set before the library is resolved, because the engine reads it when it starts.
    static const Plugin loaded = [] {
        // Drawn in software, a page is a widget like any other: sheets can cover it, and it needs no display.
        qputenv("QT_QUICK_BACKEND", "software");
        // Added to flags that are already set, so those given from outside stay in force.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu");
        // The engine refuses to run its sandbox as root.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QLibrary library(QCoreApplication::applicationDirPath() + "/../lib/libPlatformWebEngine.so");
        const QFunctionPointer create = library.resolve("createWebEngine");
        const QFunctionPointer userAgent = library.resolve("engineUserAgent");
        // One missing entry point counts as a failed load, so the two pointers are either both set
        // or both null.
        if (!create || !userAgent) {
            qWarning("Web pages cannot be shown: %s", qUtf8Printable(library.errorString()));
            return Plugin();
        }
        return Plugin{reinterpret_cast<decltype(&createWebEngine)>(create),
                      reinterpret_cast<decltype(&engineUserAgent)>(userAgent)};
    }();
    return loaded;
}

WebEngine* engineFromPlugin(const WebDecisions& decisions)
{
    return plugin().create ? plugin().create(decisions) : nullptr;
}

} // namespace

bool isWebAddress(const QUrl& url)
{
    // A file address fails on its scheme, and a web scheme without a host is refused as well.
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

WebView::WebView(QWidget* parent) : QWidget(parent)
{
    setObjectName("webView");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    (new QVBoxLayout(this))->setContentsMargins({});
    keepDrags(this);
}

WebView::~WebView()
{
    // An engine may still send signals while it is being deleted. Cutting the connections first
    // keeps them from reaching a view that is half destroyed.
    if (m_engine)
        m_engine->disconnect(this);
    delete m_engine;
}

void WebView::setEngineFactory(EngineFactory factory, const QString& userAgent)
{
    // Read when an engine is created, so it has to be set before a view's first `load`; an engine
    // that already exists is kept.
    substituteFactory = std::move(factory);
    substituteUserAgent = userAgent;
}

void WebView::userAgent(QObject* context, std::function<void(const QString&)> completion)
{
    // Waits for what is left until that uptime, or not at all once it has passed. Without a
    // substitute, asking loads the plug-in.
    after(std::max(0ms, kUserAgentNotBefore - Clock::uptime()), context, [completion = std::move(completion)] {
        if (substituteFactory)
            return notify(completion, substituteUserAgent);
        notify(completion, plugin().userAgent ? plugin().userAgent() : QString());
    });
}

void WebView::load(const WebRequest& request)
{
    if (!m_engine)
        startEngine();
    m_isCommitted = false;
    setUrl(request.url);
    if (!m_engine)
        return m_timeout.start(0ms, [this] { fail(0, platformText("web_unavailable")); });
    // The limit of an earlier request must not strike this one, which may have none of its own.
    m_timeout.stop();
    if (request.timeout > 0ms) {
        m_timeout.start(request.timeout, [this] {
            m_engine->stop();
            fail(WebError::kTimedOut, platformText("web_timed_out"));
        });
    }
    m_engine->load(request);
}

void WebView::reload()
{
    if (m_engine)
        m_engine->reload();
}

void WebView::stop()
{
    m_timeout.stop();
    if (m_engine)
        m_engine->stop();
}

void WebView::goBack()
{
    if (canGoBack())
        m_engine->goBack();
}

void WebView::goForward()
{
    if (canGoForward())
        m_engine->goForward();
}

void WebView::evaluateJavaScript(const QString& script, ScriptCompletion completion)
{
    const auto done =
        guarded(this, [completion = std::move(completion)](const QVariant& result) { notify(completion, result); });
    if (m_engine)
        m_engine->evaluateJavaScript(script, done);
    else
        postToMain([done = done]() mutable { done(QVariant()); });
}

bool WebView::canGoBack() const
{
    return m_engine && m_engine->canGoBack();
}

bool WebView::canGoForward() const
{
    return m_engine && m_engine->canGoForward();
}

void WebView::startEngine()
{
    m_engine = substituteFactory ? substituteFactory(decisions) : engineFromPlugin(decisions);
    if (!m_engine)
        return;
    layout()->addWidget(m_engine);
    connect(m_engine, &WebEngine::started, this, [this] {
        // Repeated here because a navigation can also begin inside the page, without passing
        // through `load`.
        m_isCommitted = false;
        setLoading(true);
    });
    connect(m_engine, &WebEngine::committed, this, &WebView::commit);
    connect(m_engine, &WebEngine::progressChanged, this, &WebView::progressChanged);
    connect(m_engine, &WebEngine::urlChanged, this, &WebView::setUrl);
    connect(m_engine, &WebEngine::titleChanged, this, [this](const QString& title) {
        // `std::exchange` stores the new title and returns the old, so the signal is sent for a
        // real change only.
        if (std::exchange(m_title, title) != title)
            emit titleChanged();
    });
    connect(m_engine, &WebEngine::finished, this, [this] {
        m_timeout.stop();
        setLoading(false);
        emit finished();
    });
    connect(m_engine, &WebEngine::failed, this, [this](int code, const QString& systemText) {
        // The engine's words are in the desktop's language, and name its own error codes.
        qInfo("%s could not be loaded: %s", qUtf8Printable(m_url.toString()), qUtf8Printable(systemText));
        fail(code, platformText("web_failed"));
    });
}

void WebView::setUrl(const QUrl& url)
{
    if (std::exchange(m_url, url) != url)
        emit urlChanged();
}

void WebView::setLoading(bool isLoading)
{
    if (std::exchange(m_isLoading, isLoading) != isLoading)
        emit loadingChanged(isLoading);
}

void WebView::commit()
{
    // The page has begun to arrive, so the time limit covers the wait up to here and not the whole
    // download.
    m_timeout.stop();
    // An unset decision allows the page. After a refusal `m_isCommitted` stays false, so a failure
    // that follows is reported as one before any page arrived.
    if (decisions.allowsResponse && !decisions.allowsResponse(m_url))
        m_engine->stop();
    else
        m_isCommitted = true;
}

void WebView::fail(int code, const QString& message)
{
    // A load is also cancelled by the next one, whose time limit must stay.
    if (code != WebError::kCancelled)
        m_timeout.stop();
    // The loading state is cleared first, so handlers of `failed` already see a view at rest.
    setLoading(false);
    emit failed({code, message, m_isCommitted});
}
