#pragma once

#include "Platform/UI/View.h"

/// The nearest place to `card` within `room` and clear of the bars, up before down, where it hides no button, field,
/// text view or wait of the window; where there is none, `card` moved just into that room. Both are in the coordinates
/// of `layer`'s parent, and neither `layer` nor what it holds counts.
QRect clearOfControls(const QWidget& layer, const QRect& card, const QRect& room);
/// What no status, navigation or tab bar covers of `layer`'s parent, in its coordinates: the safe area of the screen
/// that shows there. A message never goes under a bar.
QRect clearOfBars(const QWidget& layer);

/// A short message on a dark card in the middle of `host`, or of the window when there is none. It deletes itself,
/// so watch it with a `QPointer`. A loading toast keeps touches from its host; the others let them through.
class Toast : public QWidget {
    Q_OBJECT
public:
    static constexpr Duration kDefaultDuration = 2s;

    static Toast* showText(const QString& text, QWidget* host = nullptr, Duration duration = kDefaultDuration);
    static Toast* showInfo(const QString& text, QWidget* host = nullptr, Duration duration = kDefaultDuration);
    static Toast* showSuccess(const QString& text, QWidget* host = nullptr, Duration duration = kDefaultDuration);
    static Toast* showError(const QString& text, QWidget* host = nullptr, Duration duration = kDefaultDuration);
    /// Stays until it is dismissed.
    static Toast* showLoading(const QString& text = {}, QWidget* host = nullptr);

    /// The toasts in and below `host`, oldest first.
    static QList<Toast*> all(QWidget* host = nullptr);
    static void hideAll(QWidget* host = nullptr);

    bool isLoading() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }
    QString text() const { return m_label->text(); }
    const QWidget* card() const { return m_card; }
    void setText(const QString& text);
    /// In place of white on dark grey.
    void setColors(const QColor& text, const QColor& card);

    void dismiss();
    void dismissAfter(Duration delay);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Toast(QWidget* host, const QString& text);
    static Toast* showMessage(const QString& text, const QString& imageName, QWidget* host, Duration duration);

    void setSymbol(QWidget* symbol);
    void arrange();

    View* m_card;
    Label* m_label;
    QWidget* m_symbol = nullptr;
    Timer m_timer;
};
