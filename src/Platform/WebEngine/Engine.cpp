#include "Platform/Core/Certificates.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"
#include "Platform/UI/Gestures.h"
#include "Platform/UI/WebEngine.h"
#include "Platform/WebEngine/Trust.h"

#include <QApplication>
#include <QAuthenticator>
#include <QBoxLayout>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>

// Exported by Qt Gui, but declared only in a private header.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

constexpr int kAbortedError = -3;
/// The engine has no signal for a page that begins to arrive, so a script in each new document says so.
constexpr char kCommitMessage[] = "mattecraft: document created";

/// The engine reads the shared OpenGL context's format even when it draws in software. Qt makes that context only
/// while the application starts, at the price of loading the graphics driver; one that is never created will do.
void provideShareContext()
{
    if (!QOpenGLContext::globalShareContext())
        qt_gl_set_global_share_context(new QOpenGLContext(qApp));
}

QWebEngineProfile* sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (profile)
        return profile;
    profile = new QWebEngineProfile("Web", qApp);
    profile->setPersistentStoragePath(Folders::support() + "/Web");
    profile->setCachePath(Folders::caches() + "/Web");
    profile->setHttpUserAgent(profile->httpUserAgent() + " Mobile");
    profile->setHttpAcceptLanguage(DeviceProfile::languageTag());

    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // Only so that they reach `acceptNavigationRequest`, which reports and refuses them.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);

    // It also keeps links and pictures from being dragged out, since a drag scrolls.
    QWebEngineScript script;
    script.setSourceCode(
        QString("console.debug('%1'); addEventListener('dragstart', e => e.preventDefault())").arg(kCommitMessage));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    profile->scripts()->insert(script);
    return profile;
}

void decideOnCertificate(QWebEngineCertificateError error)
{
    const bool isOurs = error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
                        isTrusted(error.certificateChain(), error.url().host(QUrl::FullyEncoded), extraCertificates());
    isOurs ? error.acceptCertificate() : error.rejectCertificate();
}

class Page : public QWebEnginePage {
public:
    Page(WebEngine& engine, const WebDecisions& decisions)
        : QWebEnginePage(sharedProfile(), &engine), m_engine(&engine), m_decisions(&decisions)
    {
        connect(this, &Page::certificateError, decideOnCertificate);
        connect(this, &Page::newWindowRequested, [this](QWebEngineNewWindowRequest& request) {
            allows({request.requestedUrl(), request.isUserInitiated(), true});
        });
        connect(this, &Page::authenticationRequired, [this](const QUrl& url, QAuthenticator* authenticator) {
            const bool asks = m_engine && m_decisions->credential;
            if (const auto credential = asks ? m_decisions->credential(url, authenticator->realm()) : std::nullopt) {
                authenticator->setUser(credential->user);
                authenticator->setPassword(credential->password);
            } else {
                *authenticator = {};
            }
        });
    }

    /// A page that is waiting in a dialog must outlive its engine until that call has returned.
    void leaveEngine()
    {
        m_engine = nullptr;
        if (m_dialogLoop) {
            setParent(nullptr);
            m_dialogLoop->quit();
        }
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override
    {
        static const QStringList kPageSchemes{"http", "https", "about", "data", "blob"};
        return allows({url, type == NavigationTypeLinkClicked}) && kPageSchemes.contains(url.scheme());
    }

    void javaScriptAlert(const QUrl&, const QString& message) override { ask({ScriptDialog::Kind::alert, message}); }

    bool javaScriptConfirm(const QUrl&, const QString& message) override
    {
        return ask({ScriptDialog::Kind::confirm, message}).has_value();
    }

    bool javaScriptPrompt(const QUrl&, const QString& message, const QString& defaultText, QString* result) override
    {
        const std::optional<QString> answer = ask({ScriptDialog::Kind::prompt, message, defaultText});
        *result = answer.value_or(QString());
        return answer.has_value();
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override
    {
        if (m_engine && message == kCommitMessage)
            emit m_engine->committed();
    }

private:
    bool allows(const WebNavigation& navigation) const
    {
        return m_engine && (!m_decisions->allowsNavigation || m_decisions->allowsNavigation(navigation));
    }

    /// The engine wants the answer as a return value, which leaves no way but a nested loop.
    std::optional<QString> ask(ScriptDialog dialog)
    {
        if (!m_engine || !m_decisions->showDialog || m_dialogLoop)
            return {};
        QEventLoop loop;
        std::optional<QString> answer;
        bool isAnswered = false;
        dialog.answer = guarded(&loop, [&](std::optional<QString> text) {
            answer = std::move(text);
            isAnswered = true;
            loop.quit();
        });
        m_dialogLoop = &loop;
        notify(m_decisions->showDialog, dialog);
        if (m_engine && !isAnswered)
            loop.exec();
        if (!m_engine)
            deleteLater();
        return answer;
    }

    WebEngine* m_engine;
    const WebDecisions* m_decisions;
    QPointer<QEventLoop> m_dialogLoop;
};

class Engine : public WebEngine {
public:
    explicit Engine(const WebDecisions& decisions)
        : m_view(new QWebEngineView(this)), m_page(new Page(*this, decisions))
    {
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        layout->addWidget(m_view);
        addPanGesture(this, [this](const Pan& pan) { scroll(pan); }, {.directions = Qt::Vertical});

        // The engine's libraries shut down before the window is destroyed, and no page may be left by then.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
        connect(m_page, &Page::urlChanged, this, &Engine::urlChanged);
        connect(m_page, &Page::titleChanged, this, &Engine::reportTitle);
        connect(m_page, &Page::loadProgress, this, [this](int percent) { emit progressChanged(percent / 100.0); });
        connect(m_page, &Page::loadingChanged, this, &Engine::reportLoading);
    }

    ~Engine() override
    {
        m_page->disconnect(this);
        m_page->leaveEngine();
    }

    void load(const WebRequest& request) override
    {
        QWebEngineHttpRequest http(request.url);
        if (request.cachePolicy == WebRequest::CachePolicy::ignoreCache)
            http.setHeader("Cache-Control", "no-cache");
        // The call may come from within a navigation decision, where the engine must not be entered again.
        postToMain(this, [this, http] { m_page->load(http); });
    }

    void reload() override { m_page->triggerAction(Page::Reload); }
    void stop() override { m_page->triggerAction(Page::Stop); }
    void goBack() override { m_page->history()->back(); }
    void goForward() override { m_page->history()->forward(); }
    bool canGoBack() const override { return m_page->history()->canGoBack(); }
    bool canGoForward() const override { return m_page->history()->canGoForward(); }

    void evaluateJavaScript(const QString& script, WebView::ScriptCompletion completion) override
    {
        m_page->runJavaScript(script, completion);
    }

private:
    /// As a turn of the wheel, so that it reaches whichever part of the page scrolls.
    void scroll(const Pan& pan)
    {
        constexpr int kWheelAnglePerPoint = 2;
        const QPoint distance(0, qRound(pan.delta.y()));
        QWheelEvent event(pan.position, mapToGlobal(pan.position), distance, distance * kWheelAnglePerPoint,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        if (QWidget* content = m_view->focusProxy())
            QCoreApplication::sendEvent(content, &event);
    }

    void reportTitle(const QString& title)
    {
        // For a document without a title the engine offers its address.
        const QUrl url = m_page->url();
        const auto isUrl = [&url](QString text) { return QUrl(text) == url || QUrl(text + '/') == url; };
        const bool isAddress = isUrl(title) || isUrl(url.scheme() + "://" + title);
        emit titleChanged(isAddress ? QString() : title);
    }

    void reportLoading(const QWebEngineLoadingInfo& info)
    {
        using Info = QWebEngineLoadingInfo;
        if (info.status() == Info::LoadStartedStatus) {
            emit started();
        } else if (info.status() == Info::LoadSucceededStatus || info.errorDomain() == Info::HttpStatusCodeDomain) {
            // A server's own error page is a page too.
            reportTitle(m_page->title());
            emit finished();
        } else {
            const bool isCancelled = info.status() == Info::LoadStoppedStatus || info.errorCode() == kAbortedError;
            emit failed(isCancelled ? WebError::kCancelled : info.errorCode(), info.errorString());
        }
    }

    QWebEngineView* m_view;
    Page* m_page;
};

} // namespace

WebEngine* createWebEngine(const WebDecisions& decisions)
{
    provideShareContext();
    return new Engine(decisions);
}

QString engineUserAgent()
{
    provideShareContext();
    return sharedProfile()->httpUserAgent();
}
