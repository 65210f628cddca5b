/*
 * Presents a web page in a modal navigation stack and follows its load with a progress bar and a
 * spinner. `viewDidLoad` builds the views, connects the signals and only then starts the load
 * through `reloadView`, which also serves as the retry after a failure. The failure content is set
 * up in the free function `showPageFailure`, which works on any `Screen` and is used by
 * `BrowserScreen` too.
 */
#include "mattecraft/Utils/Web/QFMoreViewController.h"

#include "Platform/Core/Strings.h"
#include "Platform/UI/ProgressBar.h"
#include "Platform/UI/WebView.h"
#include "QFCommonConst/QFCommonConst.h"

void QFMoreViewController::presentFrom(Screen& presenter, const QString& urlStr, const QString& title)
{
    auto page = std::make_unique<QFMoreViewController>();
    page->urlStr = urlStr;
    page->setTitle(title);
    presenter.present(std::make_unique<NavigationController>(std::move(page)));
}

void QFMoreViewController::reloadView()
{
    // Before the view has loaded there is no web view and the call does nothing; `viewDidLoad`
    // makes the first load itself. An address that strict parsing rejects leaves the page as it
    // is, with no failure shown.
    if (const QUrl url(urlStr, QUrl::StrictMode); m_webView && url.isValid())
        m_webView->load({url});
}

void QFMoreViewController::viewDidLoad()
{
    NavigationBar& bar = navigationBar();
    bar.setLeftItem(bar.makeImageItem("webClose", "closeIcon", platformText("close"), [this] { dismiss(); }));
    // Created first, as later siblings are stacked above earlier ones: the bar and the spinner
    // have to lie over the page.
    m_webView = new WebView(this);
    m_progressView = new ProgressBar(this, hexColor("f00f27"));
    m_progressView->setBackground(Qt::white);
    m_activityView = named(new Spinner(this), "webSpinner");

    connect(m_webView, &WebView::progressChanged, this, &QFMoreViewController::showProgress);
    connect(m_webView, &WebView::finished, this, [this] {
        // Replaces the title given by the presenter. The failure content goes only now, so it
        // stays in view during a retry until a page has finished.
        setTitle(m_webView->title());
        hideEmptyView();
        m_activityView->hide();
        // A page can finish without reporting all of its progress, which would leave the bar as a line.
        m_progressView->fadeOut(300ms, 500ms);
    });
    connect(m_webView, &WebView::failed, this, [this](const WebError& error) {
        // A load that gives way to another one says nothing about the network.
        if (error.code != WebError::kCancelled)
            showFailure();
    });
    reloadView();
}

void QFMoreViewController::viewDidLayout()
{
    const QRect area = contentsRect();
    // Below the bar, and down to the screen's bottom edge, as a page scrolls under the home indicator.
    m_webView->setGeometry(QRect(area.topLeft(), rect().bottomRight()));
    m_progressView->setGeometry(area.x(), area.y(), area.width(), m_progressView->height());
    m_activityView->move(rect().center() - m_activityView->rect().center());
}

void QFMoreViewController::showProgress(double progress)
{
    // The bar may be faded out or hidden by a failure, so each report brings it back first.
    m_progressView->setAlpha(1);
    m_progressView->setProgress(progress, true);
    if (progress >= 1)
        m_progressView->fadeOut(300ms, 500ms);
}

void showPageFailure(Screen& screen, Action retry)
{
    EmptyView& view = screen.emptyView();
    view.setBackground(Qt::white);
    view.textLabel()->setFont(systemFont(14, QFont::Medium));
    view.textLabel()->setTextColor(QFRGBDesignHexColor("#666666"));
    Button* button = view.actionButton();
    button->setLook({.font = systemFont(17, QFont::Medium),
                     .textColor = Qt::white,
                     .backdrop = {QFRGBDesignHexColor("#00CC8F"), 10}});
    button->setContentsMargins(80, 12, 80, 12);
    // Measured from the font of the look, which therefore has to be set before. A line height of
    // 20 gives 20 + 2 * 12 = 44.
    button->setFixedHeight(QFontMetrics(button->look().font).height() + 2 * 12);
    view.showContent({.image = imageNamed("purchaseNoNetHolder"),
                      .text = QFLang("key_weak_net"),
                      .buttonTitle = QFLang("key_retry_button"),
                      .action = std::move(retry)});
}

void QFMoreViewController::showFailure()
{
    showPageFailure(*this, [this] { reloadView(); });
    // Hidden at once rather than faded; the next progress report shows it again.
    m_progressView->setAlpha(0);
    m_activityView->hide();
}
