#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

class ProgressBar;
class WebView;

/// What a web page shows in place of itself when it cannot load: a picture, a word on the network and a button that
/// runs `retry`. It covers the screen's content, with the empty view.
void showPageFailure(Screen& screen, Action retry);

/// The plain full-screen web page. It takes the page's own title, and offers a retry when loading fails.
class QFMoreViewController : public QFBaseViewController {
    Q_OBJECT
public:
    /// Presents a page in a navigation stack of its own. `title` shows until the page has loaded.
    static void presentFrom(Screen& presenter, const QString& urlStr, const QString& title = {});

    void reloadView();

    /// Set before the view loads.
    QString urlStr;

protected:
    void viewDidLoad() override;
    void viewDidLayout() override;

private:
    void showProgress(double progress);
    void showFailure();

    WebView* m_webView = nullptr;
    ProgressBar* m_progressView = nullptr;
    Spinner* m_activityView = nullptr;
};
