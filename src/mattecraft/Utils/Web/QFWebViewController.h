#pragma once

#include "Platform/UI/Modal.h"
#include "Platform/UI/WebView.h"

struct Pan;

/// A web page on a card over the current screen, which the user closes by its button or by dragging its header down.
class QFWebViewController : public ModalScreen {
    Q_OBJECT
public:
    QFWebViewController(WebRequest request, const QString& title);

    /// Runs after the close button or a drag has dismissed the card, and after nothing else.
    Action dismissCompletion;
    bool titleHidden = false;

protected:
    void viewDidLoad() override;

private:
    QWidget* makeToolbar(QWidget* card);
    void handlePanning(const Pan& pan);
    void setDragOffset(double offset);
    void dismissMe();

    const WebRequest m_request;
    double m_dragOffset = 0;
    /// Where the card was when the current drag began.
    double m_lastOffset = 0;
    Animation m_springBack;
};

void presentWithUrlRequest(Screen& presenter, const WebRequest& request, bool titleHidden, const QString& title,
                           Action completion = {}, Action dismissCompletion = {});
void presentWithUrl(Screen& presenter, const QUrl& url, bool titleHidden, const QString& title, Action completion = {},
                    Action dismissCompletion = {});
