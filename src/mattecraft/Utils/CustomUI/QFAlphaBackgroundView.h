#pragma once

#include <QWidget>

/// The chequerboard behind what is transparent.
class QFAlphaBackgroundView : public QWidget {
public:
    using QWidget::QWidget;

    /// The same pattern, for what is no widget.
    static QBrush brush();

protected:
    void paintEvent(QPaintEvent* event) override;
};
