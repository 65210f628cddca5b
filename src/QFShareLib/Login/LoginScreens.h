#pragma once

#include "Platform/UI/Navigation.h"
#include "QFShareLib/Records/LoginVocabulary.h"

/// The stack that holds the classic login screens.
class QFBaseLoginNavigationController : public NavigationController {
public:
    using NavigationController::NavigationController;
};

/// What the entry tells a classic login screen.
struct ClassicLogin {
    bool needTouristLogin = false;
    QFLastLoginType lastLoginType = QFLastLoginType::phoneCode;
    std::optional<QString> lastAccount;
};

/// How the entry gets the login screens, which lie in a target above it and fill this table at start-up. The entry
/// puts classic screens in their stack and presents everything itself; without a factory it shows nothing.
struct LoginScreens {
    using ClassicFactory = std::function<std::unique_ptr<Screen>(const ClassicLogin&)>;

    static LoginScreens& installed()
    {
        static LoginScreens screens;
        return screens;
    }

    ClassicFactory passwordLessLogin;
    ClassicFactory passwordLogin;
    ClassicFactory overseasLogin;

    /// The declarative roots on their first page, each in its hosting controller.
    std::function<std::unique_ptr<Screen>(bool needTouristLogin, bool jumpForSyLogin)> hostedCNPane;
    std::function<std::unique_ptr<Screen>(bool needTouristLogin)> hostedOverseasPane;

    std::function<std::unique_ptr<Screen>()> compactLogin;
    /// `presenter` is null when the window has no screen.
    std::function<void(Screen* presenter)> showCompactOneClickPage;
};
