#pragma once

#include "Platform/UI/WebEngine.h"

/// The engine of every web view in a test. It fetches nothing: a load stays under way until the test ends it.
class FakeWebEngine : public WebEngine {
public:
    explicit FakeWebEngine(const WebDecisions& decisions);

    static constexpr char kUserAgent[] = "Mozilla/5.0 (X11; Linux x86_64) FakeEngine/1.0 Mobile";

    /// The engine of the web view that began loading last; null when none is left.
    static FakeWebEngine* latest();

    /// The addresses that were loaded, in order.
    QList<QUrl> loads;

    void finish(const QString& title = {});
    void fail(int code = -1, const QString& message = "The connection was lost.");
    /// As if the user clicked a link.
    void follow(const QUrl& url, bool inNewWindow = false);
    void showDialog(const ScriptDialog& dialog) { m_decisions.showDialog(dialog); }

    void load(const WebRequest& request) override { navigate({request.url}); }
    void reload() override { show(m_position); }
    void stop() override;
    void goBack() override { show(m_position - 1); }
    void goForward() override { show(m_position + 1); }
    /// Yields the script's text.
    void evaluateJavaScript(const QString& script, WebView::ScriptCompletion done) override { done(script); }
    bool canGoBack() const override { return m_position > 0; }
    bool canGoForward() const override { return m_position + 1 < m_history.size(); }

private:
    void navigate(const WebNavigation& navigation);
    void show(qsizetype position);

    const WebDecisions& m_decisions;
    QList<QUrl> m_history;
    qsizetype m_position = -1;
    bool m_isLoading = false;
};
