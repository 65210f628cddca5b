#pragma once

#include "Platform/Sdk/Login/CarrierSdk.h"
#include "QFShareLib/Classic/Compact/QFCompactLoginWaysView.h"
#include "QFShareLib/Login/QFLoginBaseManager.h"

/// The carrier's one-click page in the compact style. It has no settings of its own, but uses those of the regular
/// page. Leaving it reports nothing.
class QFCompactSyCenter final : public QFLoginBaseManager, private QFCompactLoginWaysViewDelegate {
public:
    static QFCompactSyCenter& shared();

    void showOneClickPage(Screen* presenter);

private:
    QFCompactSyCenter();

    void buildCustomArea(View& area);
    void handlePageAction(CarrierSdk::PageAction action, int code);
    void handleOneClickResult(const CarrierSdk::Outcome& outcome);
    void actionForWechatLogin();
    void actionForOtherLogin();

    void waysViewQQLogin() override;
    void waysViewPhoneLogin() override;
    void waysViewAppleLogin() override;

    bool m_isSelectedPrivacy = false;
};
