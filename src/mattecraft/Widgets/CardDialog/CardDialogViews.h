#pragma once

#include "Platform/UI/View.h"

#include <QPainterPath>

class BackdropBlurView;

/// The usual content of a `CardDialog`: a picture across the top, then a title and a message.
class CardDialogContentView : public QWidget {
    Q_OBJECT
public:
    CardDialogContentView(const QString& title, const QString& message, const QImage& image = {});

    /// The labels take new texts, fonts, colours and alignments; the dialog follows.
    Label& titleLabel() const { return *m_titleLabel; }
    Label& messageLabel() const { return *m_messageLabel; }
    /// As high as the picture is at the view's width.
    ImageView& imageView() const { return *m_imageView; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;

private:
    int fittedImageHeight(int width) const;
    void layOut();

    ImageView* m_imageView;
    Label* m_titleLabel;
    Label* m_messageLabel;
};

struct CardShadow {
    QColor color = Qt::black;
    double radius = 5;
    double opacity = 0.4;
    QPointF offset;
    /// In the body's coordinates; without one the shadow has the body's shape.
    std::optional<QPainterPath> path;
};

/// Covers the screen, unseen but for the dialog's body in its middle: a rounded card with a shadow, which holds the
/// content above the buttons.
class CardDialogContainerView : public QWidget {
    Q_OBJECT
public:
    /// Only a tablet takes the preferred width.
    CardDialogContainerView(QWidget* parent, int preferredWidth);

    QWidget& stackView() const { return *m_stackView; }
    void insertContent(QWidget* content);
    QBoxLayout& buttonStack() const { return *m_buttonStack; }

    QColor backgroundColor() const { return m_stackView->backdrop().fill.color(); }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    const CardShadow& shadow() const { return m_shadow; }
    void setShadow(const CardShadow& shadow);
    bool shadowEnabled() const { return m_shadow.radius > 0; }
    /// Switching it off sets the radius to 0, so only a new radius brings the shadow back.
    void setShadowEnabled(bool isEnabled);

    /// Moves the body's centre that far below the screen's.
    void setCenterYOffset(int offset);
    /// Makes a change to how the body holds its content and buttons, and moves them to their new places over the
    /// relayout's time.
    void rearrange(const Action& change);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int bodyWidth() const;
    QRect bodyFrame() const;
    QPainterPath bodyShape() const;
    /// From where the body's parts were before a change, or else where they are.
    void layOut(bool isAnimated, const QList<QRect>& partsBefore = {});
    /// Of the content and the buttons, in the body.
    QList<QRect> partFrames() const;
    void refreshBody();
    QImage renderShadow() const;

    const int m_preferredWidth;
    View* m_stackView;
    QVBoxLayout* m_stack;
    QBoxLayout* m_buttonStack;
    double m_cornerRadius = 12;
    CardShadow m_shadow;
    QImage m_shadowImage;
    int m_centerYOffset = 0;
    Animation m_relayout;
    /// Where the running relayout takes the body and then each of its parts.
    QList<QRect> m_relayoutTarget;
};

/// What lies between a dialog and the screen that it covers: that screen, blurred and dimmed.
class CardDialogBackdropView : public QWidget {
    Q_OBJECT
public:
    explicit CardDialogBackdropView(QWidget* parent);

    /// Its radius is 0 at first.
    BackdropBlurView& blurView() const { return *m_blurView; }
    bool blurEnabled() const;
    void setBlurEnabled(bool isEnabled);
    bool blurIsLive() const;
    void setBlurIsLive(bool isLive);
    bool liveBlur() const { return blurIsLive(); }
    void setLiveBlur(bool isLive) { setBlurIsLive(isLive); }

    QColor color() const { return m_color; }
    double opacity() const { return m_opacity; }
    void setDimming(const QColor& color, double opacity);

private:
    BackdropBlurView* m_blurView;
    View* m_overlay;
    QColor m_color;
    double m_opacity = 0;
};
