#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

struct QFUser;
struct QFUserContent;

/// Shows who was last signed in here, and offers to log in the same way again or with another account.
class LastLoginInfoController : public QFBaseViewController {
    Q_OBJECT
public:
    /// Whether nobody is signed in, yet the device remembers how somebody once did.
    static bool shouldBeOffered();

    /// Runs after a successful login, once this screen has been popped.
    Action loginSuccessHandle;

protected:
    void viewDidLoad() override;

private:
    void buildViews(const QFUser& user);
    void loginLastUser(const QFUser& user);
    void loginOther();
    void thirdLoginStatus();
    void completeLogin(const QFUserContent& content);
    void refreshAndFinish();
    void finish(Animated animated);

    QMetaObject::Connection m_statusObservation;
    bool m_isFinished = false;
};

/// Has the user log in, through the screen above if it should be offered and else through the full login, and stores
/// the account. `onSuccess` runs once the login has closed, unless `opener` is gone by then.
void requestLogin(Screen* opener, Action onSuccess = {});
