/*
 * Supplies two login flows, mainland and overseas, as factories installed on LoginScreens. Each
 * flow is a LoginRoot that keeps its current step in m_loginType. A pane reports a tap through the
 * closure it was given, switchTo stores the next step, and replacePane swaps in what makePane
 * returns for it.
 */
#include "QFShareLib/Declarative/DeclarativeScreens.h"
#include "QFShareLib/Declarative/MainlandPanes.h"
#include "QFShareLib/Declarative/OverseasPanes.h"
#include "QFShareLib/Declarative/QFForgotPane.h"
#include "QFShareLib/Login/LoginScreens.h"

namespace {

enum class QFLoginCNType { phoneNumber, password, forgot, binding };

class QFLoginCNPane : public LoginRoot {
public:
    QFLoginCNPane(bool needTouristLogin, bool jumpForSyLogin)
        : LoginRoot(jumpForSyLogin), m_needTouristLogin(needTouristLogin)
    {
    }

private:
    QWidget* makePane(const QFHostWrapper& host) override
    {
        using enum QFLoginCNType;
        switch (m_loginType) {
        case phoneNumber:
            return new QFPasswordLessPane(host, m_needTouristLogin,
                                          [this](bool mustBind) { switchTo(mustBind ? binding : password); });
        case password:
            return new QFPasswordPane(host,
                                      [this](bool hasForgotten) { switchTo(hasForgotten ? forgot : phoneNumber); });
        case forgot:
            return new QFForgotPane(host, [this] { switchTo(password); });
        case binding:
            // The binding step leaves the switch for the return below, which also gives the
            // function a result on its last path.
            break;
        }
        return new QFPhoneBindingPane(host);
    }

    void switchTo(QFLoginCNType type)
    {
        // Must be set before replacePane, which calls makePane at once and would otherwise rebuild
        // the old step.
        m_loginType = type;
        replacePane();
    }

    const bool m_needTouristLogin;
    QFLoginCNType m_loginType = QFLoginCNType::phoneNumber;
};

class QFLoginOverseasPane : public LoginRoot {
public:
    // Leaves jumpForSyLogin at its default of false, so closing this flow dismisses the controller
    // and does not touch the carrier's page.
    explicit QFLoginOverseasPane(bool needTouristLogin) : m_needTouristLogin(needTouristLogin) {}

private:
    QWidget* makePane(const QFHostWrapper& host) override
    {
        using enum QFLoginOverseasType;
        // Both side steps lead back to the password step, never to each other.
        const Action back = [this] { switchTo(password); };
        if (m_loginType == register_)
            return new QFRegisterPane(host, back);
        if (m_loginType == forgot)
            return new QFForgotPane(host, back);
        return new QFPasswordOverseasPane(host, m_needTouristLogin,
                                          [this](QFLoginOverseasType type) { switchTo(type); });
    }

    void switchTo(QFLoginOverseasType type)
    {
        m_loginType = type;
        replacePane();
    }

    const bool m_needTouristLogin;
    QFLoginOverseasType m_loginType = QFLoginOverseasType::password;
};

} // namespace

void installDeclarativeLoginScreens()
{
    LoginScreens::installed().hostedCNPane = [](bool needTouristLogin, bool jumpForSyLogin) {
        // The controller owns the root, and the first pane is made only in viewDidLoad.
        return std::make_unique<QFHostingController>(std::make_unique<QFLoginCNPane>(needTouristLogin, jumpForSyLogin));
    };
    LoginScreens::installed().hostedOverseasPane = [](bool needTouristLogin) {
        return std::make_unique<QFHostingController>(std::make_unique<QFLoginOverseasPane>(needTouristLogin));
    };
}
