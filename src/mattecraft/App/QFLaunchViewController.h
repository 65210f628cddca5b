#pragma once

#include "Platform/UI/Screen.h"

/// The product's name and motto over the launch picture that fits the screen.
class QFLaunchViewController : public Screen {
    Q_OBJECT
public:
    /// The first of the information list's launch pictures that has this screen's size.
    std::optional<QString> launchImageName(Qt::ScreenOrientation orientation) const;

protected:
    void viewDidLoad() override;
};

/// Opens the window on the launch screen, which then dissolves into what lies below. It holds nothing up: clicks and
/// keys reach the app from the first moment.
void showLaunchScreen();
