/*
 * Writes the component's log lines and sends the usage events for login successes and failures.
 * Each event's name depends on the region, which is either given by the caller or taken from the
 * device, and its parameters name the login method. A success also says whether it was a first
 * registration, a failure its reason and code.
 */
#include "QFShareLib/Account/LoginReports.h"

#include "Platform/Core/UserDefaults.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace {

bool isMainland(EventRegion region)
{
    // An explicit region overrides the device: EventRegion::overseas gives false even where isCN()
    // is true.
    return region == EventRegion::device ? QFCommonTools::isCN() : region == EventRegion::mainland;
}

} // namespace

void componentLog(const QString& text)
{
    // This branch bypasses logI, so it has to mask the text itself. The "%s" keeps percent signs
    // in the text from being read as placeholders.
    if (UserDefaults::shared().flag("QFShareLibHideLogs"))
        qInfo("%s", qUtf8Printable(QFCommonTools::maskSecrets(text)));
    else
        QFCommonTools::logI(text);
}

QString eventMethod(QFLoginType way)
{
    using enum QFLoginType;
    switch (way) {
    case phoneNumberPasswordLess:
        return "VerificationCode";
    case emailPasswordLess:
        return "mailbox";
    case phoneNumberPassword:
        return "password";
    case emailPassword:
        return " mailbox";
    case bindPhoneNumber:
        return " bindPhone";
    case bindEmail:
        return " bindEmail";
    case phoneForReset:
    case emailForReset:
    case phoneForRegister:
    case emailForRegister:
        return rawValue(way);
    default:
        return {};
    }
}

void reportLoginSuccess(const QString& method, EventRegion region, std::optional<bool> isFirstRegister)
{
    using enum QFCommonTools::LoginKey;
    // The "::" reaches the function that the parameter of the same name hides. When the caller
    // passes nothing, the hub must already hold the new session, or the answer describes the
    // former one.
    const bool isFirst = isFirstRegister.value_or(::isFirstRegister(QFLoginManagerCenter::shared().userContent()));
    QFCommonTools::putBehavior(rawValue(isMainland(region) ? cnLoginSuccess : overseasLoginSuccess),
                               {{"method", method}, {"isFirstRegister", isFirst}});
}

void reportLoginFailure(const QString& method, FailureReason reason, const QString& code, EventRegion region)
{
    using enum QFCommonTools::LoginKey;
    QFCommonTools::putBehavior(
        rawValue(isMainland(region) ? cnLoginFail : overseasLoginFail),
        {{"method", method}, {"reason", reason == FailureReason::sdk ? "sdk error" : "api error"}, {"code", code}});
}
