/*
 * Loads the help page into a web view that stops short of the screen's bottom, and 600 ms later
 * shows a QFSeriveCenterBottomView over the screen. If the address is not a web address, set-up
 * ends right after the title, so neither appears. One load step serves both the first attempt and
 * showPageFailure.
 */
#include "mattecraft/Sections/UserCenter/Controller/QFCustomerCenterController.h"

#include "Platform/UI/Toast.h"
#include "Platform/UI/WebView.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/DeviceFacts.h"
#include "mattecraft/Sections/UserCenter/Model/Support.h"
#include "mattecraft/Sections/UserCenter/View/QFSeriveCenterBottomView.h"
#include "mattecraft/Utils/Web/QFMoreViewController.h"

void QFCustomerCenterController::viewDidLoad()
{
    setTitle(QFLang("key_help_feedback"));
    const QUrl page = Support::helpPage();
    if (!isWebAddress(page))
        return;
    setBackground(QColor(0xF7F7F7));

    const QString language = QFCommonTools::languageCode();
    // Chinese, under either code, leaves the bottom view's full height free; other languages leave
    // 72.
    const int gap = language == "zh" || language == "tw" ? QFSeriveCenterBottomView::kHeight : 72;
    auto* webView = named(new WebView(this), "helpPage", navigationBar().title());
    webView->setGeometry(contentsRect() - QMargins(0, 0, 0, gap));
    // Each run makes its own indicator, so a repeated load shows one again.
    const auto load = [this, webView, page] {
        hideEmptyView();
        webView->load({page});
        Toast* indicator = Toast::showLoading({}, webView);
        connect(webView, &WebView::finished, indicator, &Toast::dismiss);
        connect(webView, &WebView::failed, indicator, &Toast::dismiss);
    };
    // Rather than a blank page while the service is out of reach.
    connect(webView, &WebView::failed, this, [this, load](const WebError& error) {
        // A cancelled load is no failure to report, so whatever is on screen stays.
        if (error.code != WebError::kCancelled)
            showPageFailure(*this, load);
    });
    load();

    after(600ms, this, [this] {
        auto* block = new QFSeriveCenterBottomView(this, SeriveCenterLocation::china, true);
        block->show();
    });
}
