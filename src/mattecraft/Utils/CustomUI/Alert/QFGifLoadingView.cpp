/*
 * Keeps one busy animation as a child of the phone window, made hidden on first use, then centred
 * and raised each time it is shown.
 */
#include "mattecraft/Utils/CustomUI/Alert/QFGifLoadingView.h"

#include "Platform/UI/PhoneWindow.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/CustomUI/AnimatedImageView.h"

QFGifLoadingView& QFGifLoadingView::shared()
{
    // The window deletes its children; the pointer then reads null and the next call builds a new
    // view.
    static QPointer<QFGifLoadingView> view;
    if (!view) {
        view = new QFGifLoadingView(&PhoneWindow::shared());
        view->hide();
    }
    return *view;
}

void QFGifLoadingView::show()
{
    QWidget& view = shared();
    const QSize spare = view.parentWidget()->size() - view.size();
    view.move(spare.width() / 2, spare.height() / 2);
    view.raise();
    view.show();
}

QFGifLoadingView::QFGifLoadingView(QWidget* parent) : QWidget(parent)
{
    named(this, "gifLoading", QFLang("key_busy"));
    resize(100, 100);
    fillParent(new AnimatedImageView(this, "greenLoading"));
}
