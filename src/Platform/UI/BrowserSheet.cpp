/*
 * Presents a single web view in a navigation stack of its own, as a page sheet. The view's signals
 * drive the progress bar, the title and the failure message. The reload button, the failure
 * message's button and the first load share one method, which starts from the last web address
 * reached.
 */
#include "Platform/UI/BrowserSheet.h"

#include "Platform/Core/Strings.h"
#include "Platform/UI/EmptyView.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/ProgressBar.h"
#include "Platform/UI/WebView.h"

namespace {

class BrowserSheet : public Screen {
public:
    explicit BrowserSheet(QUrl url) : m_url(std::move(url)) { setObjectName("browserSheet"); }

protected:
    void viewDidLoad() override
    {
        NavigationBar& bar = navigationBar();
        bar.setLeftItem(bar.makeItem("browserDone", platformText("done"), [this] { dismiss(); }));
        bar.setRightItems(
            {bar.makeImageItem("browserReload", "platform_reload", platformText("reload"), [this] { load(); })});

        auto* progress = new ProgressBar(this);
        m_webView = new WebView(this);
        QVBoxLayout* column = makeColumn(this);
        column->addWidget(progress);
        column->addWidget(m_webView);

        // A value of 0.4 passes through, while 1 becomes 0, so a finished load resets the bar.
        connect(m_webView, &WebView::progressChanged, progress,
                [progress](double value) { progress->setProgress(value < 1 ? value : 0); });
        connect(m_webView, &WebView::urlChanged, this, [this] {
            // Only web addresses are kept, so a reload never asks for a blank or internal page.
            if (isWebAddress(m_webView->url()))
                m_url = m_webView->url();
            setTitle(m_url.host());
        });
        connect(m_webView, &WebView::failed, this, [this](const WebError& error) {
            // A cancelled load leaves the sheet as it is, with no failure message.
            if (error.code != WebError::kCancelled)
                emptyView().showContent({.text = platformText("web_failed"),
                                         .buttonTitle = platformText("reload"),
                                         .action = [this] { load(); }});
        });
        // The sheet has one web view, so a page meant for a new window loads in this one.
        m_webView->decisions.allowsNavigation = [this](const WebNavigation& navigation) {
            if (navigation.wantsNewWindow)
                m_webView->load({navigation.url});
            return true;
        };
        load();
    }

private:
    void load()
    {
        // Clears the message of an earlier failure, which would otherwise stay up during the new
        // attempt.
        emptyView().hide();
        m_webView->load({m_url});
    }

    QUrl m_url;
    WebView* m_webView = nullptr;
};

} // namespace

void presentBrowserSheet(Screen& presenter, const QUrl& url)
{
    if (!isWebAddress(url))
        return;
    auto stack = std::make_unique<NavigationController>(std::make_unique<BrowserSheet>(url));
    stack->presentationStyle = PresentationStyle::pageSheet;
    presenter.present(std::move(stack));
}
