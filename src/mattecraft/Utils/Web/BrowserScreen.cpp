/*
 * Drives one web page and keeps the title, the progress bar, the spinner and the tool bar in step
 * with the web view's signals. The tool bar works the page through the `ToolViewDelegate`
 * overrides, and also switches the pop gesture as the page history grows or empties. The callbacks
 * in `delegate` are looked up when they are needed, so an owner may set them after construction. A
 * navigation is answered at once in `decide`, and what it calls for beyond that is posted to
 * `follow`.
 */
#include "mattecraft/Utils/Web/BrowserScreen.h"

#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Strings.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/ProgressBar.h"
#include "Platform/UI/ShareSheet.h"
#include "mattecraft/Utils/Web/QFMoreViewController.h"

namespace {

// An empty marker has to be ruled out first: every string contains the empty string, so each link
// would count as routed.
bool isRoutedLink(const QUrl& url)
{
    const QString marker = Settings::text("web/link_routing_marker");
    return !marker.isEmpty() && url.toString().contains(marker);
}

} // namespace

BrowserScreen::BrowserScreen()
    : m_webView(new WebView(this)), m_progressView(new ProgressBar(this)),
      m_indicatorView(named(new Spinner(this, Qt::darkGray, 37), "webSpinner")), m_toolView(new ToolView(this)),
      m_titleButton(new Button(this, "browserTitle", {},
                               {.font = systemFont(15, QFont::Bold), .textColor = Theme::current().barTint},
                               [this] { share(); }))
{
    m_webView->decisions = {
        .allowsNavigation = [this](const WebNavigation& navigation) { return decide(navigation); },
        .allowsResponse =
            [this](const QUrl& url) { return !delegate.navigationResponse || delegate.navigationResponse(url); },
        .credential =
            [this](const QUrl& url, const QString& realm) {
                return delegate.challenge ? delegate.challenge(url, realm) : std::nullopt;
            },
        .showDialog = [this](const ScriptDialog& dialog) { showScriptDialog(dialog); },
    };
    m_toolView->setDelegate(this);
    // The order matters: `setUp` asks the delegate at once whether the page can go back, which in
    // turn needs the web view to exist.
    m_toolView->setUp();
    observeWebView();
}

void BrowserScreen::load(const QUrl& url, WebRequest::CachePolicy cachePolicy, Duration timeout)
{
    if (url.isValid())
        m_webView->load({url, cachePolicy, timeout});
}

void BrowserScreen::load(const QString& url, WebRequest::CachePolicy cachePolicy, Duration timeout)
{
    // Strict parsing turns a malformed string into an invalid address instead of repairing it, and
    // the other overload then loads nothing.
    load(QUrl(url, QUrl::StrictMode), cachePolicy, timeout);
}

void BrowserScreen::evaluateJavaScript(const QString& script, WebView::ScriptCompletion completion)
{
    m_webView->evaluateJavaScript(script, std::move(completion));
}

void BrowserScreen::goBack()
{
    if (canGoBack())
        pageGoBack();
    else if (NavigationController* stack = navigationController())
        stack->pop();
}

// Turns a swipe into a step back through the pages while there are any, and refuses the pop. A pop
// that does not come from the gesture goes through, whatever the history holds.
bool BrowserScreen::shouldPop(bool byGesture)
{
    if (!byGesture || m_isPopGestureEnabled || !canGoBack())
        return true;
    pageGoBack();
    return false;
}

void BrowserScreen::viewDidLoad()
{
    NavigationBar& bar = navigationBar();
    bar.setTitleView(m_titleButton);
    bar.setLeftItem(bar.makeImageItem("back", "arrowBack", platformText("back"), [this] { goBack(); }));
    // An address that changed before the view was loaded skipped the title, so it is caught up on
    // here.
    updateTitle();
}

void BrowserScreen::viewDidLayout()
{
    const int top = safeAreaInsets().top();
    // A hidden tool bar has height 0, which lets the page reach the bottom edge. With a height of
    // 800, a top inset of 90 and a bar of 78, the page runs from 90 to 722.
    const int bottom = height() - m_toolView->height();
    m_webView->setGeometry(0, top, width(), bottom - top);
    m_progressView->setGeometry(0, top, width(), m_progressView->height());
    m_toolView->setGeometry(0, bottom, width(), m_toolView->height());
    m_indicatorView->move(m_webView->geometry().center() - m_indicatorView->rect().center());
}

void BrowserScreen::viewWillAppear()
{
    setNavigationBarHidden(false);
    setPopGestureEnabled(!canGoBack());
}

void BrowserScreen::viewWillDisappear()
{
    setNavigationBarHidden(isNavigationBarHiddenWhenPop);
    // The gesture was tied to the page history while the screen was in view, and is given free
    // again on leaving.
    setPopGestureEnabled(true);
}

void BrowserScreen::observeWebView()
{
    // The screen itself stays current while it is covered; its delegate hears only what happens in view.
    connect(m_webView, &WebView::progressChanged, this, &BrowserScreen::showProgress);
    connect(m_webView, &WebView::loadingChanged, this, &BrowserScreen::showLoading);
    connect(m_webView, &WebView::failed, this, &BrowserScreen::showFailure);
    connect(m_webView, &WebView::urlChanged, this, [this] {
        if (isViewLoaded())
            updateTitle();
        // An address without a host, such as about:blank, is not reported.
        if (isOnScreen() && !m_webView->url().host().isEmpty())
            notify(delegate.didChangeURL, m_webView->url());
    });
    connect(m_webView, &WebView::titleChanged, this, [this] {
        if (isOnScreen())
            notify(delegate.didChangeTitle, m_webView->title());
    });
}

void BrowserScreen::updateTitle()
{
    // Without a host the last title stays. Otherwise example.com reads "example.com ▾", unless the
    // owner's callback returns another text.
    const QString host = m_webView->url().host();
    if (host.isEmpty())
        return;
    const QString title = host + " ▾";
    m_titleButton->setText(delegate.title ? delegate.title(title).value_or(title) : title);
}

void BrowserScreen::showProgress(double progress)
{
    m_progressView->setProgress(progress);
    // The bar has been faded out after an earlier load, so any value below 1 makes it opaque
    // again.
    if (progress == 1)
        m_progressView->fadeOut(500ms);
    else
        m_progressView->setAlpha(1);
}

void BrowserScreen::showLoading(bool isLoading)
{
    if (isOnScreen())
        notify(delegate.didLoading, !isLoading);
    m_indicatorView->setVisible(isLoading);
    // Both calls also refresh back, forward and the pop gesture, so a start and an end of loading
    // are the moments when these follow the history.
    isLoading ? m_toolView->showStopItem() : m_toolView->showReloadItem();
    // Whatever loads next, by a retry, the way back or the owner, takes the place of a page that never arrived.
    if (isLoading)
        emptyView().hide();
}

void BrowserScreen::showFailure(const WebError& error)
{
    // Comes before the check for a cancelled load, as that too has ended and must not leave the
    // spinner or the stop button behind.
    m_indicatorView->hide();
    m_toolView->showReloadItem();
    if (error.code == WebError::kCancelled)
        return;
    // A page that never began to arrive would leave the screen blank, without a word.
    if (!error.wasCommitted) {
        // The address is read when the button is tapped, not when the load failed.
        return showPageFailure(*this, [this] { m_webView->load({m_webView->url()}); });
    }
    auto alert = std::make_unique<Alert>(options.strings.error, error.message);
    alert->addAction({options.strings.confirm});
    showAlert(std::move(alert));
}

// Each button answers the script through its own copy of `answer`. A prompt returns the text of
// its field, a plain alert an empty string, and only the second button of a confirm returns no
// value, which tells a refusal from an empty answer.
void BrowserScreen::showScriptDialog(const ScriptDialog& dialog)
{
    using Kind = ScriptDialog::Kind;
    auto alert = std::make_unique<Alert>(dialog.message);
    TextField* field = dialog.kind == Kind::prompt ? alert->addTextField("scriptPrompt", {}) : nullptr;
    if (field)
        field->setText(dialog.defaultText);
    const auto accept = [answer = dialog.answer, field] { answer(field ? field->text() : QString()); };
    alert->addAction({options.strings.confirm, accept,
                      dialog.kind == Kind::confirm ? AlertAction::Style::normal : AlertAction::Style::cancel});
    if (dialog.kind == Kind::confirm)
        alert->addAction(
            {options.strings.cancel, [answer = dialog.answer] { answer(std::nullopt); }, AlertAction::Style::cancel});
    showAlert(std::move(alert));
}

// Ownership goes to the owner's callback if there is one. A script dialog is answered by the
// alert's actions alone, so an owner that takes the alert has to show it.
void BrowserScreen::showAlert(std::unique_ptr<Alert> alert)
{
    if (delegate.alertController)
        delegate.alertController(std::move(alert), m_webView->url());
    else
        present(std::move(alert));
}

bool BrowserScreen::decide(const WebNavigation& navigation)
{
    // An owner that decides also gives up what `follow` does: other schemes, routed links and new
    // windows are then left to it.
    if (delegate.navigationAction)
        return delegate.navigationAction(navigation);
    if (navigation.url.isEmpty())
        return false;
    // Posted, so that a load started by `follow` does not cut into the decision that is still
    // being made. The navigation is captured by value, as the reference ends with this call.
    postToMain(this, [this, navigation] { follow(navigation); });
    return true;
}

void BrowserScreen::follow(const WebNavigation& navigation)
{
    const QUrl& url = navigation.url;
    // Taken and cleared in one step, so the mark covers a single navigation. A routed link is
    // marked and loaded again; when that second load arrives here the mark is found and the link
    // passes. Without it each load would start the next, without end.
    const bool wasRouted = std::exchange(m_openLoadUrl, std::nullopt).has_value();
    // `QUrl` gives the scheme in lower case, so these comparisons also hold for an address written
    // with HTTPS.
    if (!url.scheme().isEmpty() && url.scheme() != "http" && url.scheme() != "https") {
        if (delegate.openUrl)
            delegate.openUrl(url);
        else
            OpenUrl::open(url);
    } else if (isRoutedLink(url) && !wasRouted) {
        m_openLoadUrl = url;
        load(url);
    } else if (navigation.wantsNewWindow && url != m_webView->url()) {
        // There is one web view, so a link meant for a new window opens in place, unless it is the
        // page already shown.
        load(url);
    }
}

void BrowserScreen::share()
{
    if (!m_webView->url().isEmpty())
        presentShareSheet(*this, m_webView->url().toString(QUrl::FullyEncoded));
}
