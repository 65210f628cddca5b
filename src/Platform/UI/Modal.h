#pragma once

#include "Platform/UI/Screen.h"

/// A card or a bottom sheet over a dimmed screen. Present it like any screen.
class ModalScreen : public Screen {
    Q_OBJECT
public:
    enum class Placement { center, bottom };

    explicit ModalScreen(Placement placement = Placement::center);

    /// Adopts the content and returns it. In the centre it keeps its size hint; at the bottom it is as wide as the
    /// screen and reaches the lower edge. `contentFrame` overrides both.
    template <std::derived_from<QWidget> T>
    T* setContent(T* content)
    {
        adoptContent(content);
        return content;
    }
    QWidget* content() const { return m_content; }

    /// Gives the content's frame within the screen's bounds.
    std::function<QRect(const QRect& bounds)> contentFrame;
    QColor dimColor = Theme::current().mask;
    /// When set, neither a tap outside the content nor Esc closes it.
    bool isModal = false;

    void goBack() override;

signals:
    /// The user closed it by a tap outside or by Esc.
    void cancelled();

protected:
    void viewDidLayout() override;
    void showPresentation(double progress) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void adoptContent(QWidget* content);
    QRect restingFrame() const;

    const Placement m_placement;
    QPointer<QWidget> m_content;
    double m_progress = 1;
};

struct AlertAction {
    enum class Style { normal, cancel, destructive };

    QString title;
    /// Runs as the alert starts to close.
    Action handler;
    Style style = Style::normal;
    /// In place of the style's own.
    QColor color;
};

/// A question with buttons, in the middle of the screen or as a sheet at its bottom. Fill it, then present it.
/// Two buttons lie side by side if their titles fit; else they are stacked, with the cancelling one last.
/// The buttons are named "alertAction0", "alertAction1", … Esc chooses the cancelling one.
class Alert : public ModalScreen {
    Q_OBJECT
public:
    enum class Style {
        alert,
        actionSheet,
        /// A sheet's buttons in a card beside `popoverAnchor`, over an undimmed screen. A tap elsewhere cancels.
        popover,
    };

    Alert(const QString& title, const QString& message = {}, Style style = Style::alert);

    Label* titleLabel() const { return m_title; }
    Label* messageLabel() const { return m_message; }
    void addAction(const AlertAction& action) { m_actions << action; }
    /// Adds a widget below the message.
    void addAccessory(QWidget* widget);
    TextField* addTextField(const QString& objectName, const QString& placeholder);

    /// Of a popover: the point of the screen that its arrow points right at.
    QPoint popoverAnchor;

    void goBack() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewDidLayout() override;

private:
    Button* makeButton(qsizetype index);
    bool fitSideBySide(const QList<Button*>& buttons) const;
    void choose(qsizetype index);
    qsizetype cancelIndex() const;

    const Style m_style;
    View* m_card;
    QWidget* m_header;
    Label* m_title;
    Label* m_message;
    QList<AlertAction> m_actions;
    QWidget* m_arrow = nullptr;
    bool m_isAnswered = false;
};
