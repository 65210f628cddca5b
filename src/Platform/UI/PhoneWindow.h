#pragma once

#include "Platform/UI/Screen.h"

/// Posted when the user presses the screenshot key.
inline constexpr char kUserDidTakeScreenshotNotification[] = "userDidTakeScreenshot";

/// The app's one window, as large as the phone's screen: a root screen, what is presented over it, and the status bar.
/// A widget that is made its child lies over all screens.
class PhoneWindow : public QWidget {
    Q_OBJECT
public:
    /// Made on first use, and destroyed with the application.
    static PhoneWindow& shared();
    /// Closes the window with all its screens.
    static void destroyShared();

    Screen* rootScreen() const;
    template <std::derived_from<Screen> T>
    T* setRootScreen(std::unique_ptr<T> screen)
    {
        T* const root = screen.get();
        replaceScreens(std::move(screen));
        return root;
    }

    /// The screen that the user deals with: the visible one in the uppermost presentation.
    Screen* topScreen() const;

    /// Ends any editing.
    void resetFocus();
    /// Follows the top screen's `prefersLightStatusBar` and `prefersStatusBarHidden`.
    void updateStatusBar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class Screen;
    class Layer;
    class StatusBar;

    PhoneWindow();

    void replaceScreens(std::unique_ptr<Screen> root);
    void present(std::unique_ptr<Screen> screen, Animated animated, Action completion);
    void dismiss(const Screen& screen, Animated animated, Action completion);
    Screen* neighbourOf(const Screen& screen, int offset) const;
    qsizetype indexOf(const Screen* screen) const;
    /// Whether no full-screen presentation hides the layer.
    bool isUncovered(qsizetype index) const;
    void beginAppearances();
    void endAppearances();

    QWidget* m_stage;
    StatusBar* m_statusBar;
    QList<Layer*> m_layers;
    bool m_isTabDown = false;
};
