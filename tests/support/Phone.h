#pragma once

#include "Platform/UI/Navigation.h"
#include "Platform/UI/PhoneWindow.h"

/// The user's hands and eyes on the phone window; a fixture holds one as a member. Input goes through the window, so
/// a control that is hidden, covered or off the screen fails the test. A running screen transition is finished first,
/// without moving the clock.
class Phone {
public:
    ~Phone();

    PhoneWindow& window();

    /// Shows a screen alone in the window.
    template <std::derived_from<Screen> T>
    T* showRoot(std::unique_ptr<T> screen)
    {
        return window().setRootScreen(std::move(screen));
    }
    /// Pushes a screen onto the stack that shows, or onto a new one with a blank root.
    template <std::derived_from<Screen> T>
    T* push(std::unique_ptr<T> screen)
    {
        return stack().push(std::move(screen), Animated::no);
    }
    /// The screen that the user deals with, if it is a `T`.
    template <std::derived_from<Screen> T = Screen>
    T* top()
    {
        return dynamic_cast<T*>(readyWindow().topScreen());
    }

    /// The uppermost visible widget of that object name, if it is a `T`.
    template <std::derived_from<QWidget> T = QWidget>
    T* find(const QString& name)
    {
        const QList<QWidget*> found = findAll(name);
        return found.isEmpty() ? nullptr : dynamic_cast<T*>(found.last());
    }
    QList<QWidget*> findAll(const QString& name);
    /// The texts of all visible labels and buttons.
    QStringList texts();
    bool shows(const QString& text) { return texts().contains(text); }
    /// The texts of the visible wrapped labels of which a paragraph ends in a line of one or two characters.
    QStringList textsWithShortLastLines();

    void click(const QString& name);
    /// Clicks the uppermost label or button with that text.
    void clickText(const QString& text);
    void click(QWidget* widget);
    /// Points are in the window's coordinates.
    void clickAt(const QPoint& point);
    void doubleClickAt(const QPoint& point);
    void press(const QPoint& point);
    void moveTo(const QPoint& point);
    void release(const QPoint& point);
    void drag(const QPoint& from, const QPoint& to, int steps = 8);
    /// Positive notches turn the wheel away from the user.
    void wheel(const QPoint& point, int notches, Qt::KeyboardModifiers modifiers = {});
    /// The centre of a widget, in the window's coordinates.
    QPoint centerOf(const QWidget* widget);
    /// Where a widget lies, in the window's coordinates.
    QRect frameOf(const QWidget* widget);
    /// The bounds of each line of text in that colour that a widget shows over what lies below it, top to bottom, in
    /// its own coordinates. Lines are told apart by the rows without ink between them.
    QList<QRect> inkLines(const QWidget* widget, const QColor& ink);

    /// Clicks the field and types over what it holds.
    void type(const QString& name, const QString& text);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

    /// What the window shows. With a name, it is also saved in the folder `$MATTECRAFT_SCREENSHOTS`, if that is set.
    QImage screenshot(const QString& name = {});

private:
    PhoneWindow& readyWindow();
    NavigationController& stack();
    QList<QWidget*> visibleWidgets();
};
