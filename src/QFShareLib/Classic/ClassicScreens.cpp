/*
 * Fills the table of LoginScreens with factories, so that code which knows only the table can open
 * these screens. The factories make a new screen at each call, while the one-click entry hands the
 * presenting screen to the shared QFCompactSyCenter. Nothing is created until an entry is called.
 */
#include "QFShareLib/Classic/ClassicScreens.h"

#include "QFShareLib/Classic/Compact/QFCompactLoginVC.h"
#include "QFShareLib/Classic/Compact/QFCompactSyCenter.h"
#include "QFShareLib/Classic/PasswordScreens.h"
#include "QFShareLib/Classic/QFPasswordLessLoginVC.h"

void installClassicLoginScreens()
{
    LoginScreens& screens = LoginScreens::installed();
    screens.passwordLessLogin = [](const auto& login) { return std::make_unique<QFPasswordLessLoginVC>(login); };
    screens.passwordLogin = [](const auto& login) { return std::make_unique<QFPasswordLoginVC>(login); };
    screens.overseasLogin = [](const auto& login) { return std::make_unique<QFOverseasLoginViewController>(login); };
    screens.compactLogin = [] { return std::make_unique<QFCompactLoginVC>(); };
    screens.showCompactOneClickPage = [](Screen* from) { QFCompactSyCenter::shared().showOneClickPage(from); };
}
