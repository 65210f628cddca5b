#pragma once

#include "mattecraft/Widgets/StarRating.h"

#include <QWidget>

#include <functional>
#include <optional>

/// A row of stars with an optional caption, which sizes itself. The user rates by pressing, dragging or arrow keys.
class StarRatingView : public QWidget {
    Q_OBJECT
public:
    explicit StarRatingView(QWidget* parent = nullptr);

    double rating() const { return m_rating; }
    void setRating(double rating);
    const std::optional<QString>& text() const { return m_text; }
    void setText(const std::optional<QString>& text);
    const StarRatingSettings& settings() const { return m_settings; }
    void setSettings(const StarRatingSettings& settings);

    // Each changes one of the settings.
    void setTotalStars(int count) { change(m_settings.totalStars, count); }
    void setStarSize(double size) { change(m_settings.starSize, size); }
    void setStarMargin(double margin) { change(m_settings.starMargin, margin); }
    void setFilledColor(const QColor& color) { change(m_settings.filled.color, color); }
    void setFilledBorderColor(const QColor& color) { change(m_settings.filled.borderColor, color); }
    void setFilledBorderWidth(double width) { change(m_settings.filled.borderWidth, width); }
    void setFilledImage(const QImage& image) { change(m_settings.filled.image, image); }
    void setEmptyColor(const QColor& color) { change(m_settings.empty.color, color); }
    void setEmptyBorderColor(const QColor& color) { change(m_settings.empty.borderColor, color); }
    void setEmptyBorderWidth(double width) { change(m_settings.empty.borderWidth, width); }
    void setEmptyImage(const QImage& image) { change(m_settings.empty.image, image); }
    void setTextMargin(double margin) { change(m_settings.textMargin, margin); }
    void setTextColor(const QColor& color) { change(m_settings.textColor, color); }
    void setFollowsTouch(bool follows) { change(m_settings.followsTouch, follows); }
    void setLowestTouchRating(double rating) { change(m_settings.lowestTouchRating, rating); }
    void setTextSize(int size);
    /// Takes a `StarRounding`'s number; any other means `full`.
    void setFillMode(int mode);

    /// Go to the next whole star, or to the next half unless the fill mode is `full`.
    void accessibilityIncrement();
    void accessibilityDecrement();

    QSize sizeHint() const override { return size(); }

    /// Told each new rating while the user touches, even when the stars don't follow.
    std::function<void(double)> onRatingTouched;
    /// Told the view's rating when the touch ends.
    std::function<void(double)> onRatingFinished;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <typename T>
    void change(T& setting, const T& value)
    {
        setting = value;
        refreshLayers();
    }

    void refreshLayers();
    void watchParent();
    QSizeF captionSize() const;
    bool pointInside(QPointF point) const;
    bool handleMouse(const QEvent& event);
    void applyTouch(double x);
    double adjustmentStep() const;
    void adjustTo(double rating);

    double m_rating = 0;
    std::optional<QString> m_text;
    StarRatingSettings m_settings;
    std::optional<double> m_lastReportedRating;
    bool m_isTouched = false;
};
