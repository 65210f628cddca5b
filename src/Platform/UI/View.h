#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/UI/Images.h"
#include "Platform/UI/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>

#include <optional>

class QTextLayout;

/// A filled, rounded and outlined rectangle.
struct Backdrop {
    QBrush fill;
    double cornerRadius = 0;
    QColor borderColor;
    double borderWidth = 0;

    void paint(QPainter& painter, const QRectF& rect) const;
};

/// A plain widget with a backdrop. Without one it is transparent.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr, const Backdrop& backdrop = {});

    const Backdrop& backdrop() const { return m_backdrop; }
    void setBackdrop(const Backdrop& backdrop);
    void setBackground(const QBrush& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Backdrop m_backdrop;
};

/// Plain text. One line shrinks down to its minimum scale and is then cut with an ellipsis; `setWordWrap` gives more.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr, const QString& text = {}, const QFont& font = systemFont(15),
                   const QColor& color = Theme::current().text,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

    enum class LineBreak { words, characters };

    QColor textColor() const { return palette().color(QPalette::WindowText); }
    void setTextColor(const QColor& color);
    void setBackdrop(const Backdrop& backdrop);
    void setMinimumScale(double scale) { m_minimumScale = scale; }
    /// Wraps plain text over as many lines as it needs, which `setWordWrap` cannot do at any character or with room
    /// between the lines.
    void setWrapping(LineBreak lineBreak, double lineSpacing = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Wrapping {
        LineBreak lineBreak;
        double lineSpacing;
    };

    /// Lays the text out in lines of that width, from the top, and gives the height that they take.
    double layOut(QTextLayout& layout, double width) const;

    Backdrop m_backdrop;
    double m_minimumScale = 1;
    std::optional<Wrapping> m_wrapping;
    /// The width of each paragraph's lines, kept for the text, font and width that it was worked out for: each paint
    /// and each question of height lays the text out again.
    struct Balance {
        QString text;
        QFont font;
        LineBreak lineBreak;
        double width;
        QList<double> widths;
    };
    mutable std::optional<Balance> m_balance;
};

/// Lays plain text out in lines `width` wide, as a wrapping `Label` draws it, and gives the height that they take.
/// Lines are `lineSpacing` apart and placed across the width as `alignment` says. A paragraph whose last line would
/// hold one or two characters alone is laid out narrower, as evenly as it goes in as many lines.
double layOutWrapped(QTextLayout& layout, const QString& text, const QFont& font, Qt::Alignment alignment,
                     Label::LineBreak lineBreak, double width, double lineSpacing);

/// The lines of `text` laid out so, `width` wide.
QStringList wrappedLines(const QString& text, const QFont& font, double width,
                         Label::LineBreak lineBreak = Label::LineBreak::words);

/// Shows an image, clipped to the backdrop's corners. The scaled copy is kept, so repainting a large photo is cheap.
class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr, const QImage& image = {}, ContentMode mode = ContentMode::aspectFit);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    void setContentMode(ContentMode mode);
    /// Where the image lies in the view.
    QRectF imageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    ContentMode m_mode;
    QImage m_scaled;
    /// `m_scaled` framed for a brush, and which version of it that is.
    QImage m_texture;
    qint64 m_textureKey = 0;
};

/// The turning wheel of a wait. It runs while it is visible.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr, const QColor& color = Qt::gray, int size = 20);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    Timer m_timer;
    int m_phase = 0;
};

/// Names a control for tests and for assistive technology, and returns it.
template <typename Widget>
Widget* named(Widget* widget, const QString& objectName, const QString& accessibleName = {})
{
    widget->setObjectName(objectName);
    if (!accessibleName.isEmpty())
        widget->setAccessibleName(accessibleName);
    return widget;
}

/// Layouts without Qt's desktop margins and gaps. One without a parent is for `addLayout`.
QVBoxLayout* makeColumn(QWidget* parent, int spacing = 0, const QMargins& margins = {});
QHBoxLayout* makeRow(QWidget* parent, int spacing = 0, const QMargins& margins = {});

/// A line one point thick, to be put in a layout.
View* makeHairline(QWidget* parent, Qt::Orientation orientation = Qt::Horizontal,
                   const QColor& color = Theme::current().separator);

/// Fades a widget together with its children.
void setOpacity(QWidget* widget, double opacity);

/// Shows `child` over the whole of its parent, now and whenever the parent is resized.
void fillParent(QWidget* child);

/// Takes a widget off the screen now and deletes it later, so that its own handler may ask for it.
void discard(QWidget* widget);

/// Where `size` lies in `room` by `alignment`, centred on an axis that it names no side of. Unlike
/// `QStyle::alignedRect`, it does not round a centred rectangle to a whole point.
QRectF alignedIn(const QRectF& room, QSizeF size, Qt::Alignment alignment);

/// The rectangle `progress` of the way from `from` to `to`, for a `QRect` or a `QRectF`, as an animation moves it.
template <typename Rect>
Rect between(const Rect& from, const Rect& to, double progress)
{
    return Rect(from.topLeft() + (to.topLeft() - from.topLeft()) * progress,
                from.size() + (to.size() - from.size()) * progress);
}

/// Draws one line in `rect`, shrunk down to `minimumScale` and then cut with an ellipsis where it is too long.
void drawFittedText(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                    double minimumScale = 1);

/// Draws a soft shadow around a rounded rectangle, reaching `reach` points beyond it.
void drawShadow(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color, int reach);
/// The shadow of a rounded rectangle cast `offset` away: its inside, which the offset uncovers beside the rectangle,
/// and its soft edge.
void drawDroppedShadow(QPainter& painter, const QRectF& rect, QPointF offset, double cornerRadius, const QColor& color,
                       int reach);

/// A number on the top right corner of `target`, or a dot for an empty text, in the theme's look. It lies in the
/// target's parent, so it may reach beyond the target.
Label* showBadge(QWidget* target, const QString& text);
