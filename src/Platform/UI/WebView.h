#pragma once

#include "Platform/Core/Clock.h"

#include <QUrl>
#include <QVariant>
#include <QWidget>

class WebEngine;

/// Whether it is a valid http or https address.
bool isWebAddress(const QUrl& url);

struct WebRequest {
    enum class CachePolicy { useProtocol, ignoreCache };

    QUrl url;
    CachePolicy cachePolicy = CachePolicy::useProtocol;
    /// For the page to begin arriving. With 0 the engine decides.
    Duration timeout = 60s;
};

struct WebError {
    static constexpr int kCancelled = -999;
    static constexpr int kTimedOut = -1001;

    int code = 0;
    QString message;
    /// Whether the page had begun to arrive.
    bool wasCommitted = false;
};

/// A page is about to be left for another address.
struct WebNavigation {
    QUrl url;
    bool isLink = false;
    /// The view opens no window; whoever wants the page loads it.
    bool wantsNewWindow = false;
};

/// A script's alert, confirm or prompt. The page waits until it is answered.
struct ScriptDialog {
    enum class Kind { alert, confirm, prompt };

    Kind kind;
    QString message;
    QString defaultText;
    /// None declines.
    std::function<void(std::optional<QString> text)> answer;
};

struct WebCredential {
    QString user;
    QString password;
};

/// What a web view asks its owner. Without an answer it goes ahead, has no credential, and declines dialogs.
struct WebDecisions {
    std::function<bool(const WebNavigation&)> allowsNavigation;
    std::function<bool(const QUrl&)> allowsResponse;
    std::function<std::optional<WebCredential>(const QUrl&, const QString& realm)> credential;
    std::function<void(const ScriptDialog&)> showDialog;
};

/// Shows web pages, never local files. The engine behind it starts with the first load.
class WebView : public QWidget {
    Q_OBJECT

public:
    using EngineFactory = std::function<WebEngine*(const WebDecisions&)>;
    using ScriptCompletion = std::function<void(const QVariant& result)>;

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    /// Puts another engine in the real one's place, as tests do, whose pages give that user agent. An empty factory
    /// brings the real one back.
    static void setEngineFactory(EngineFactory factory, const QString& userAgent = {});
    /// What `navigator.userAgent` gives in a page; empty when the engine cannot be loaded. Asking starts the engine,
    /// unless a page has done so, which holds the main loop for a while: it comes in a later turn of the main loop, and
    /// not before the program has run `kUserAgentNotBefore`, unless `context` is gone by then.
    static void userAgent(QObject* context, std::function<void(const QString& userAgent)> completion);
    /// The launch, with its first frames, is over by then.
    static constexpr Duration kUserAgentNotBefore = 2s;

    void load(const WebRequest& request);
    void reload();
    void stop();
    void goBack();
    void goForward();
    /// The result is invalid when the script fails or there is no page.
    void evaluateJavaScript(const QString& script, ScriptCompletion completion = {});

    QUrl url() const { return m_url; }
    QString title() const { return m_title; }
    bool isLoading() const { return m_isLoading; }
    bool canGoBack() const;
    bool canGoForward() const;

    WebDecisions decisions;

signals:
    void urlChanged();
    void titleChanged();
    void loadingChanged(bool isLoading);
    /// From 0 to 1.
    void progressChanged(double progress);
    void finished();
    void failed(const WebError& error);

private:
    void startEngine();
    void setUrl(const QUrl& url);
    void setLoading(bool isLoading);
    void commit();
    void fail(int code, const QString& message);

    QPointer<WebEngine> m_engine;
    QUrl m_url;
    QString m_title;
    Timer m_timeout;
    bool m_isLoading = false;
    bool m_isCommitted = false;
};
