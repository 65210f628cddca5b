/*
 * Offers a guest the choice between an account and going on as a guest. The card's choice goes
 * through closeThen(), which dismisses the alert and passes the chosen step along to run
 * afterwards. The guest login itself is static and needs no alert, so other screens can start it
 * directly.
 */
#include "QFShareLib/Classic/QFTouristLoginAlertView.h"

#include "QFCommonTools/Log.h"
#include "QFShareLib/Account/LoginReports.h"
#include "QFShareLib/Core/SignIn.h"
#include "QFShareLib/Fields/GuestCard.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/ToastNotice.h"

QFTouristLoginAlertView::QFTouristLoginAlertView(Action accountLogin, ResultClosure touristLoginResult)
{
    isModal = true;
    setContent(new GuestCard(this, ScreenSet::classic, [=, this](GuestCard::Choice choice) {
        switch (choice) {
        case GuestCard::Choice::account:
            // The handlers copy the closures and not `this`, because they run when the alert has
            // gone.
            return closeThen([accountLogin] {
                QFCommonTools::logI("选择账号登录");
                notify(accountLogin);
            });
        case GuestCard::Choice::guest:
            return closeThen([touristLoginResult] { requestTouristLogin(touristLoginResult); });
        case GuestCard::Choice::cancel:
            return closeThen({});
        }
    }));
}

void QFTouristLoginAlertView::show(Action accountLogin, ResultClosure touristLoginResult)
{
    // With no screen showing, nothing is presented and neither closure runs.
    if (Screen* current = currentViewController())
        current->present(std::make_unique<QFTouristLoginAlertView>(accountLogin, touristLoginResult), Animated::no);
}

void QFTouristLoginAlertView::requestTouristLogin(ResultClosure completion)
{
    QFCommonTools::logI("开始游客登录");
    // The wait notice goes up as the closure is built, before the request is sent. QPointer turns
    // null if the notice is destroyed first.
    signInAsGuest([completion, notice = QPointer(ToastNotice::showWait())](const Result<Done>& signedIn) {
        // The screen that would clear it may have been closed meanwhile.
        ToastNotice::hideAnimated(notice);
        if (signedIn)
            reportLoginSuccess(kGuestMethod);
        notify(completion, bool(signedIn));
        // After the completion, whose screen clears the notices as it hears the result.
        if (!signedIn)
            ToastNotice::showText(signedIn.error().message);
    });
}

void QFTouristLoginAlertView::closeThen(Action handle)
{
    // The first call finds false and dismisses; later ones find true and drop their handler, so a
    // double tap runs one choice.
    if (!std::exchange(m_isClosing, true))
        dismiss(Animated::yes, std::move(handle));
}
