#pragma once

#include <QWidget>

/// The animation in the middle of the window during a slow operation.
class QFGifLoadingView : public QWidget {
public:
    /// It belongs to the window.
    static QFGifLoadingView& shared();
    static void show();
    static void remove() { shared().hide(); }

    explicit QFGifLoadingView(QWidget* parent);
};
