#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/UI/Theme.h"

#include <QWidget>

#include <optional>

enum class BusyIndicatorType { fadingSpokes };

/// Eight rounded lines in a circle, round which a fading gap travels clockwise.
namespace FadingSpokesAnimation {

constexpr int kSpokeCount = 8;

/// Spoke 0 points to the right.
double opacity(int spoke, Duration elapsed);
void paint(QPainter& painter, QPointF center, double side, const QColor& color, Duration elapsed);

} // namespace FadingSpokesAnimation

/// For a screen that blocks itself with an indicator and a message. The indicator itself reads none of it.
struct BusyBlockerDefaults {
    static BusyBlockerDefaults& shared();

    QColor textColor = Qt::white;
    QSize size{60, 60};
    Duration displayTimeThreshold{};
    Duration minimumDisplayTime{};
    std::optional<QString> message;
    int messageSpacing = 8;
    QFont messageFont = systemFont(20, QFont::Bold);
    QColor backgroundColor = withAlpha(Qt::black, 0.5);
    std::function<void(QWidget&)> fadeIn;
    /// The completion runs only when the fade has reached its end.
    std::function<void(QWidget&, Action completion)> fadeOut;
};

/// A busy indicator that fills its frame. It is hidden unless it animates.
class BusyIndicatorView : public QWidget {
    Q_OBJECT
public:
    // For the indicators made from then on.
    static inline BusyIndicatorType defaultType = BusyIndicatorType::fadingSpokes;
    static inline QColor defaultColor = Qt::white;
    static inline double defaultPadding = 0;

    BusyIndicatorView(QWidget* parent, const QRect& frame, const QColor& color = defaultColor,
                      double padding = defaultPadding);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_isAnimating; }

    QString typeName() const;
    /// Ignores case, and a name that no type has.
    void setTypeName(const QString& name);
    QSize sizeHint() const override { return size(); }

    BusyIndicatorType type = defaultType;
    /// Colour and padding take effect at the next start or change of size.
    QColor color;
    double padding;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setUpAnimation();

    bool m_isAnimating = false;
    QColor m_shownColor;
    double m_side = 0;
    Duration m_start{};
    Timer m_frames;
};
