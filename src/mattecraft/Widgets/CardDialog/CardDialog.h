#pragma once

#include "Platform/UI/Screen.h"
#include "mattecraft/Widgets/CardDialog/CardDialogButton.h"
#include "mattecraft/Widgets/CardDialog/CardDialogTransition.h"
#include "mattecraft/Widgets/CardDialog/CardDialogViews.h"

struct CardDialogOptions {
    /// Whether the buttons stand side by side or one above the other.
    Qt::Orientation buttonAlignment = Qt::Vertical;
    CardDialogTransitionStyle transitionStyle = CardDialogTransitionStyle::bounceUp;
    int preferredWidth = 340;
    bool closesOnOutsideTap = true;
    bool closesOnDrag = true;
    bool hideStatusBar = false;
    /// Runs when the dialog is destroyed, however it was closed.
    Action completion;
};

/// A card with any content above a row or a column of buttons. Add the buttons, then present it like any screen.
class CardDialog : public Screen {
    Q_OBJECT
public:
    CardDialog(const QString& title, const QString& message, const QImage& image = {}, CardDialogOptions options = {});
    explicit CardDialog(std::unique_ptr<QWidget> content, CardDialogOptions options = {});
    ~CardDialog() override;

    QWidget& content() const { return *m_content; }
    CardDialogContainerView& dialogView() const { return *m_dialogView; }
    CardDialogBackdropView& backdropView() const { return *m_backdropView; }

    /// A button added after the dialog first appeared is kept, but not shown.
    CardDialogButton* addButton(std::unique_ptr<CardDialogButton> button);
    void addButtons(std::vector<std::unique_ptr<CardDialogButton>> buttons);
    void removeButton(CardDialogButton* button);
    void removeAllButtons();
    /// Leaves the dialog open. An index outside the list does nothing.
    void performButtonAction(qsizetype index);

    Qt::Orientation buttonAlignment() const;
    void setButtonAlignment(Qt::Orientation alignment);

    void shake();
    void goBack() override;

    /// Follows an on-screen keyboard while the dialog is the visible screen.
    void keyboardDidChange(bool isShown, double height);

    /// A change shows at the next presentation or dismissal.
    CardDialogTransitionStyle transitionStyle;
    bool movesForKeyboard = true;

protected:
    void viewDidLoad() override;
    void viewDidLayout() override;
    void viewDidAppear() override;
    TransitionTiming beginPresentation(bool isComing) override;
    void showPresentation(double progress) override;

private:
    void buttonTapped(const CardDialogButton& button);
    void handlePan(const Pan& pan);
    void showFrame(const TransitionFrame& frame);

    const CardDialogOptions m_options;
    CardDialogBackdropView* m_backdropView;
    CardDialogContainerView* m_dialogView;
    QWidget* m_content;
    QList<CardDialogButton*> m_buttons;
    InteractiveTransition m_interactor;
    TransitionAnimator m_animator;
    bool m_isLeaving = false;
    Animation m_springBack;
};
