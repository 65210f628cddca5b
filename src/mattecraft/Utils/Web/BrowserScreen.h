#pragma once

#include "Platform/UI/Modal.h"
#include "Platform/UI/WebView.h"
#include "mattecraft/Utils/Web/ToolView.h"

class ProgressBar;

struct BrowserOptions {
    struct Strings {
        QString confirm = "Confirm";
        QString cancel = "Cancel";
        QString error = "Error";
    };

    Strings strings;
};

/// How an owner follows and steers the browser. For each that is left empty the browser has a way of its own.
struct BrowserScreenDelegate {
    /// Given the default title; none keeps it.
    std::function<std::optional<QString>(const QString& defaultTitle)> title;
    std::function<void(const QString& pageTitle)> didChangeTitle;
    std::function<void(const QUrl&)> didChangeURL;
    /// True when loading has stopped, and false when it starts.
    std::function<void(bool)> didLoading;
    /// Presents the alert in the browser's place.
    std::function<void(std::unique_ptr<Alert>, const QUrl&)> alertController;
    /// Takes the addresses that are no web pages, which would else be opened outside the app.
    std::function<void(const QUrl&)> openUrl;
    /// Takes the whole decision over.
    std::function<bool(const WebNavigation&)> navigationAction;
    std::function<bool(const QUrl&)> navigationResponse;
    std::function<std::optional<WebCredential>(const QUrl&, const QString& realm)> challenge;
};

/// A pushed screen with one web page and a tool bar. Its title shows the host, and shares the address when tapped.
class BrowserScreen : public Screen, public ToolViewDelegate {
    Q_OBJECT
public:
    BrowserScreen();

    /// An address that is not valid loads nothing. It may be called before the screen shows.
    void load(const QUrl& url, WebRequest::CachePolicy cachePolicy = {}, Duration timeout = 0ms);
    void load(const QString& url, WebRequest::CachePolicy cachePolicy = {}, Duration timeout = 0ms);
    void evaluateJavaScript(const QString& script, WebView::ScriptCompletion completion = {});

    /// Goes back one page, and from the first page leaves the screen.
    void goBack() override;
    bool shouldPop(bool byGesture) override;

    BrowserScreenDelegate delegate;
    BrowserOptions options;
    bool isNavigationBarHiddenWhenPop = false;

protected:
    void viewDidLoad() override;
    void viewDidLayout() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    bool canGoBack() const override { return m_webView->canGoBack(); }
    bool canGoForward() const override { return m_webView->canGoForward(); }
    void pageGoBack() override { m_webView->goBack(); }
    void pageGoForward() override { m_webView->goForward(); }
    void pageReload() override { m_webView->reload(); }
    void pageStop() override { m_webView->stop(); }
    void setPopGestureEnabled(bool isEnabled) override { m_isPopGestureEnabled = isEnabled; }

    void observeWebView();
    void updateTitle();
    void showProgress(double progress);
    void showLoading(bool isLoading);
    void showFailure(const WebError& error);
    void showScriptDialog(const ScriptDialog& dialog);
    void showAlert(std::unique_ptr<Alert> alert);
    bool decide(const WebNavigation& navigation);
    void follow(const WebNavigation& navigation);
    void share();

    WebView* m_webView;
    ProgressBar* m_progressView;
    Spinner* m_indicatorView;
    ToolView* m_toolView;
    Button* m_titleButton;
    /// The link-routing address that is being loaded a second time.
    std::optional<QUrl> m_openLoadUrl;
    bool m_isPopGestureEnabled = true;
};
