/*
 * Shows a web page on a card that slides with the user's finger. The drag offset is the one piece
 * of state behind the movement: `handlePanning` and the spring animation write it through
 * `setDragOffset`, and `contentFrame` reads it on each layout. The close button and a long enough
 * drag both end in `dismissMe`. The two free functions are the way in, and the one taking an
 * address wraps it in a request for the other.
 */
#include "mattecraft/Utils/Web/QFWebViewController.h"

#include "Platform/Core/Strings.h"
#include "Platform/UI/Gestures.h"
#include "Platform/UI/ProgressBar.h"
#include "mattecraft/Utils/Extensions/ImageExtension.h"

#include <cmath>

namespace {

constexpr int kTopMargin = 10;
constexpr double kCornerRadius = 16;
constexpr int kToolbarHeight = 44;

} // namespace

QFWebViewController::QFWebViewController(WebRequest request, const QString& title)
    : ModalScreen(Placement::bottom), m_request(std::move(request))
{
    setTitle(title);
    contentFrame = [this](const QRect& bounds) {
        // Only the top edge is inset, and the drag then moves the whole frame, so the card keeps
        // its size. With bounds 800 high and an inset of 50 it starts at 60 and is 740 high; an
        // offset of 100 puts it at 160, still 740 high.
        return bounds.adjusted(0, safeAreaInsets().top() + kTopMargin, 0, 0).translated(0, qRound(m_dragOffset));
    };
}

void QFWebViewController::viewDidLoad()
{
    auto* card = named(new View(this, {QColor(0xF7F7F7), kCornerRadius}), "webCard");
    auto* progressView = new ProgressBar(card);
    auto* page = new View(card, {Qt::white});
    auto* webView = new WebView(page);
    makeColumn(page)->addWidget(webView);
    QVBoxLayout* column = makeColumn(card);
    column->addWidget(makeToolbar(card));
    column->addWidget(progressView);
    column->addWidget(page, 1);
    setContent(card);

    connect(webView, &WebView::progressChanged, progressView, [progressView](double progress) {
        progressView->setProgress(progress);
        progressView->setAlpha(progress == 1 ? 0 : 1);
    });
    // A link meant for a new window is loaded in this view, as the card has no other. The raw
    // pointer is held by the web view's own callback, so it does not outlive its target.
    webView->decisions.allowsNavigation = [webView](const WebNavigation& navigation) {
        if (navigation.isLink && navigation.wantsNewWindow)
            webView->load({navigation.url});
        return true;
    };
    // Comes last, so that the progress connection and the navigation rule are in place for the
    // first load.
    webView->load(m_request);
}

QWidget* QFWebViewController::makeToolbar(QWidget* card)
{
    auto* toolbar = named(new QWidget(card), "webCardHeader");
    toolbar->setFixedHeight(kToolbarHeight);
    addPanGesture(toolbar, [this](const Pan& pan) { handlePanning(pan); });

    const QImage closeImage = imageNamed("closeIcon");
    // A missing image is only logged: the button is still made, and still closes the card.
    if (closeImage.isNull())
        qWarning("No image named closeIcon in the app bundle");
    auto* close = new Button(toolbar, "webClose", {}, {.image = filled(closeImage, Qt::gray)}, [this] { dismissMe(); });
    close->setAccessibleName(platformText("close"));
    close->setFixedSize(34, 34);

    // The title comes from the navigation bar, where the constructor put it, so it has to be set
    // before the view loads.
    auto* titleLabel = new Label(toolbar, navigationBar().title(), systemFont(16, QFont::Bold), Theme::current().text,
                                 Qt::AlignCenter);
    titleLabel->setMinimumScale(0.9);
    // The address line under the title stays empty.
    auto* urlLabel =
        named(new Label(toolbar, {}, systemFont(10), Theme::current().text, Qt::AlignCenter), "webCardUrl");
    urlLabel->setMinimumScale(0.9);
    QHBoxLayout* row = makeRow(toolbar, 2, {5, 5, 49, 5});
    row->addWidget(close);
    QVBoxLayout* labels = makeColumn(nullptr);
    labels->addWidget(titleLabel);
    labels->addWidget(urlLabel);
    row->addLayout(labels, 1);
    return toolbar;
}

void QFWebViewController::handlePanning(const Pan& pan)
{
    if (pan.phase == GesturePhase::cancelled)
        return;
    // A card that is caught on its way back keeps its resting place.
    if (pan.phase == GesturePhase::began && !m_springBack.isRunning())
        m_lastOffset = m_dragOffset;
    // A running spring would go on writing the offset against the finger.
    m_springBack.stop();
    // Added to the offset at the start of the drag rather than to the current one, as otherwise
    // each event would count the earlier movement again.
    setDragOffset(m_lastOffset + pan.translation.y());
    if (pan.phase != GesturePhase::ended)
        return;
    // Measured by where the card's top is, not by how far it was dragged. On a screen 800 high
    // with the card resting at 60, a drag of 340 reaches 400 and springs back, and 341 dismisses.
    if (content()->y() > height() / 2.0)
        return dismissMe();
    // `OutBack` runs past 1 before it settles, and `std::lerp` extrapolates: from 200 to 0, a
    // progress of 1.1 gives -20, so the card swings a little above its resting place.
    m_springBack.start(
        700ms, [this, from = m_dragOffset](double progress) { setDragOffset(std::lerp(from, m_lastOffset, progress)); },
        {}, QEasingCurve::OutBack);
}

void QFWebViewController::setDragOffset(double offset)
{
    m_dragOffset = offset;
    viewDidLayout();
}

void QFWebViewController::dismissMe()
{
    // The action is moved out as it is handed over, so a second call, say a tap while the card is
    // leaving, has none left to run.
    dismiss(Animated::yes, std::exchange(dismissCompletion, {}));
}

void presentWithUrlRequest(Screen& presenter, const WebRequest& request, bool titleHidden, const QString& title,
                           Action completion, Action dismissCompletion)
{
    auto card = std::make_unique<QFWebViewController>(request, title);
    // Set before `present`, which takes the card over. `completion` belongs to the presentation
    // and `dismissCompletion` to the closing.
    card->dismissCompletion = std::move(dismissCompletion);
    card->titleHidden = titleHidden;
    presenter.present(std::move(card), Animated::yes, std::move(completion));
}

void presentWithUrl(Screen& presenter, const QUrl& url, bool titleHidden, const QString& title, Action completion,
                    Action dismissCompletion)
{
    presentWithUrlRequest(presenter, {url}, titleHidden, title, std::move(completion), std::move(dismissCompletion));
}
