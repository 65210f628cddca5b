#pragma once

#include "Platform/UI/Modal.h"

/// Advises a guest to use an account, and logs in the one who insists.
class QFTouristLoginAlertView : public ModalScreen {
public:
    using ResultClosure = std::function<void(bool isSuccess)>;

    /// Either closure may be empty. They run once the alert has gone; cancelling runs neither.
    QFTouristLoginAlertView(Action accountLogin, ResultClosure touristLoginResult);

    /// Presents one over the screen that shows.
    static void show(Action accountLogin, ResultClosure touristLoginResult);
    static void requestTouristLogin(ResultClosure completion);

    void goBack() override { closeThen({}); }

protected:
    TransitionTiming beginPresentation(bool /*isComing*/) override { return {250ms}; }

private:
    void closeThen(Action handle);

    bool m_isClosing = false;
};
