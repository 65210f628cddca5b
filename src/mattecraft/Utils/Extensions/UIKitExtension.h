#pragma once

#include "Platform/UI/Controls.h"

class NavigationController;
class Screen;

/// The screen to present on, looking from `start` or from the window's root.
Screen* topMost(Screen* start = nullptr);
/// The stack to push on. It does not look into what is presented.
NavigationController* topMostNavigation(Screen* start = nullptr);

/// A button with that frame whose action is handed the button. Any of the last four may be empty.
Button* closureButton(QWidget* parent, const QString& objectName, const QRect& frame, const QString& title,
                      const QImage& image, const QImage& selectedImage, std::function<void(Button*)> action);

/// Puts a picture, a message and a button named "networkErrorReload" in the middle of the view, in place of earlier
/// ones. The button removes them and then runs `retry`.
void showNetworkErrorView(QWidget* view, Action retry);
void removeNetworkErrorView(QWidget* view);

/// Clips the view and its children to its present bounds, rounded at those corners.
void roundCorners(QWidget* view, const QList<Qt::Corner>& corners, const QSizeF& radii);

/// 32 lower-case hexadecimal digits.
QString md5(const QString& text);

/// The handle button of a cut-out layer.
class BigButton : public Button {
public:
    using Button::Button;

    /// Free space that its owner leaves around it; presses count only within its bounds.
    QMargins moreInsets{10, 10, 10, 10};
};
