#pragma once

#include "Platform/UI/Controls.h"

class Screen;

class QFCompactLoginWaysViewDelegate {
public:
    virtual void waysViewQQLogin() = 0;
    virtual void waysViewPhoneLogin() = 0;
    virtual void waysViewAppleLogin() = 0;

protected:
    ~QFCompactLoginWaysViewDelegate() = default;
};

/// The compact style's bottom sheet of the less common logins. It only reports the choice, and stays open after it.
class QFCompactLoginWaysView : public View {
public:
    /// Slides a new sheet in over the page. The delegate must live as long as that.
    static void showOver(Screen& page, QFCompactLoginWaysViewDelegate& delegate);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFCompactLoginWaysView(Screen& page, QFCompactLoginWaysViewDelegate& delegate);

    void addWays(QFCompactLoginWaysViewDelegate& delegate);
    bool checkAgreement() const;
    /// From 0, hidden below the screen, to 1.
    void showContent(double progress);
    void dismiss();

    View* m_contentView;
    Button* m_checkBtn = nullptr;
    Animation m_slide;
};
