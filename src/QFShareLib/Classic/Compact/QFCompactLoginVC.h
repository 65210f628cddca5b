#pragma once

#include "Platform/UI/Screen.h"
#include "QFShareLib/Classic/Compact/QFCompactLoginWaysView.h"
#include "QFShareLib/Records/LoginVocabulary.h"

/// The compact style's page for a device without a SIM. Closing it reports nothing.
class QFCompactLoginVC : public Screen, private QFCompactLoginWaysViewDelegate {
public:
    QFCompactLoginVC();

protected:
    void viewDidLoad() override;

private:
    void actionForWechatLogin();
    void actionForOtherLogin();
    /// The page closes whatever the outcome.
    void logIn(QFLoginType type);

    void waysViewQQLogin() override { logIn(QFLoginType::QQ); }
    void waysViewPhoneLogin() override;
    void waysViewAppleLogin() override { logIn(QFLoginType::appleId); }

    Button* m_checkBtn = nullptr;
};
