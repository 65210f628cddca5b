#pragma once

#include "Platform/UI/Controls.h"

class Screen;

/// `china` has the service hours over two buttons, `other` one wide button.
enum class SeriveCenterLocation { china, other };

/// The contact block at the foot of a screen. Its buttons are named "firstBtn" and "secondBtn".
class QFSeriveCenterBottomView : public View {
public:
    /// Above the home indicator. Its background reaches on to the screen's lower edge.
    static constexpr int kHeight = 100;

    /// With `needManagerActions` its buttons open the feedback form and the live chat; else they are the owner's.
    QFSeriveCenterBottomView(Screen* screen, SeriveCenterLocation location, bool needManagerActions);

    Button* firstBtn() const { return m_firstBtn; }

private:
    Button* addButton(const QString& objectName, const QString& title, const QImage& image, const QColor& textColor,
                      const Backdrop& backdrop);

    QHBoxLayout* m_buttons;
    Button* m_firstBtn;
};
