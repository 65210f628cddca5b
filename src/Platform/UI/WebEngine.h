#pragma once

#include "Platform/UI/WebView.h"

/// What `WebView` needs of an engine. The real one lies in a plug-in, since merely linking it slows the start.
class WebEngine : public QWidget {
    Q_OBJECT

public:
    virtual void load(const WebRequest& request) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void evaluateJavaScript(const QString& script, WebView::ScriptCompletion completion) = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;

signals:
    void started();
    /// The new page has begun to arrive.
    void committed();
    void progressChanged(double progress);
    void urlChanged(const QUrl& url);
    void titleChanged(const QString& title);
    void finished();
    void failed(int code, const QString& message);
};

/// The plug-in's entry points. `decisions` outlives the engine.
extern "C" WebEngine* createWebEngine(const WebDecisions& decisions);
/// What `navigator.userAgent` gives in the engine's pages.
extern "C" QString engineUserAgent();
