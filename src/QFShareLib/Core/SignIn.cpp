/*
 * Sends the requests of the login screens and turns replies into typed outcomes. signIn() and
 * bindContact() share send() and differ in the function that stores the reply: one has the hub
 * take a new session, the other replaces the user within the present one. Guest logins and
 * verification codes have their own requests and handlers. The session lives in
 * QFLoginManagerCenter, where signedInUser() reads it. runEnding() plays the steps that follow a
 * success.
 */
#include "QFShareLib/Core/SignIn.h"

#include "Platform/Core/Clock.h"
#include "QFCommonTools/Log.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFShareLib/Account/LoginReports.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace {

using Reply = QFResult<QJsonObject>;

// The hub decides whether the reply holds a usable session. The user is then read back from the
// hub, not from the reply.
std::optional<SignedIn> storeSession(const QJsonObject& reply)
{
    if (!QFLoginManagerCenter::shared().storeSession(reply))
        return std::nullopt;
    return SignedIn{QFLoginManagerCenter::shared().userContent().value_or(QFUserContent()).user};
}

std::optional<SignedIn> storeUser(const QJsonObject& reply)
{
    const std::optional<QFUser> user = Json::decode<QFUser>(reply["data"]);
    if (!user)
        return std::nullopt;
    // `session` is a local copy, so the new user counts once setUserContent() hands it back.
    // Without a session the user is still returned, but not stored.
    if (std::optional<QFUserContent> session = QFLoginManagerCenter::shared().userContent()) {
        session->user = user;
        QFLoginManagerCenter::shared().setUserContent(session);
    }
    return SignedIn{user};
}

void send(const QObject* context, const SignInRequest& request, std::optional<SignedIn> (*store)(const QJsonObject&),
          const SignInCompletion& completion)
{
    if (request.lastLoginType)
        storeLastLoginType(*request.lastLoginType);
    // Copies the log texts, as `request` is a reference that may be gone when the reply comes.
    const auto handleReply = [completion, store, failureLog = request.failureLog,
                              replyLog = request.replyLog](const Reply& reply) {
        if (!reply) {
            QFCommonTools::logE(failureLog + reply.error().description());
            return completion(SignInFailure{reply.error()});
        }
        if (!replyLog.isEmpty())
            QFCommonTools::logI(replyLog + Json::serialize(*reply));
        // Storing comes before the completion, which can thus read the new session from the hub. A
        // reply that cannot be stored becomes a failure without an error, whose code() is
        // `unknow`.
        const std::optional<SignedIn> stored = store(*reply);
        completion(stored ? SignInResult(*stored) : SignInFailure());
    };
    // The guard covers storing too: if the context goes first, the hub's session stays as it was,
    // though the last login type has been written.
    QFNetwork::shared().request(request.api, guarded(context, handleReply));
}

// Ways that are not listed fall under login, so a new way with a scene of its own needs a case
// here.
QFSMSScene sceneOf(QFLoginType way)
{
    using enum QFLoginType;
    switch (way) {
    case phoneForReset:
    case emailForReset:
        return QFSMSScene::resetPassword;
    case bindPhoneNumber:
    case bindEmail:
        return QFSMSScene::bind;
    case phoneForRegister:
    case emailForRegister:
        return QFSMSScene::register_;
    default:
        return QFSMSScene::login;
    }
}

/// A connection that failed is told as it is; the service's own refusal by its code.
QString guestFailureText(const SignInFailure& failure)
{
    if (!failure.error)
        return loginText("key_alert_loginFailed");
    return failure.connectionFailure().value_or(userErrorText(failure.code(), QFLoginType::tourist));
}

} // namespace

QFUserErrorCode SignInFailure::code(QFUserErrorCode unmapped) const
{
    if (!error)
        return QFUserErrorCode::unknow;
    const bool isServiceStatus = error->errorType == QFErrorType::serverError;
    // With captchaError as `unmapped`, a service status without a case becomes captchaError, while
    // the same number from another kind of error becomes `unknow`.
    const QFUserErrorCode code =
        fromRawValue<QFUserErrorCode>(error->code).value_or(isServiceStatus ? unmapped : QFUserErrorCode::unknow);
    // A failure whose number happens to be that of `noError` must not pass for a success.
    return code == QFUserErrorCode::noError ? QFUserErrorCode::unknow : code;
}

QFUserErrorCode SignInFailure::codeWithinParameterError(QFUserErrorCode unmapped) const
{
    const QFUserErrorCode code = this->code(unmapped);
    bool isNumber = false;
    // toInt() clears the flag for empty or other non-numeric text, and the code then stays as it
    // is. A number without a case also leaves `paramterError` standing.
    const int status = error ? error->message.toInt(&isNumber) : 0;
    if (code != QFUserErrorCode::paramterError || !isNumber)
        return code;
    const QFUserErrorCode detail = fromRawValue<QFUserErrorCode>(status).value_or(code);
    return detail == QFUserErrorCode::noError ? QFUserErrorCode::unknow : detail;
}

void signIn(const QObject* context, const SignInRequest& request, SignInCompletion completion)
{
    send(context, request, storeSession, completion);
}

void bindContact(const QObject* context, const SignInRequest& request, SignInCompletion completion)
{
    send(context, request, storeUser, completion);
}

QFUser signedInUser()
{
    return QFLoginManagerCenter::shared().userContent().value_or(QFUserContent()).user.value_or(QFUser());
}

bool sendsCodeByEmail(QFLoginType way)
{
    using enum QFLoginType;
    // Every way outside this list counts as e-mail, so a new phone way has to be added or its
    // codes are requested for an e-mail address.
    return !QList{phoneNumberPasswordLess, phoneForReset, phoneForRegister, bindPhoneNumber}.contains(way);
}

void requestCode(const QObject* context, const QString& account, QFLoginType way, ScreenSet set,
                 CodeCompletion completion)
{
    // Of the classic screens, only the code login logs more than a failure.
    const auto log = [isLogged = set == ScreenSet::declarative ||
                                 way == QFLoginType::phoneNumberPasswordLess](const QString& line) {
        if (isLogged)
            componentLog(line);
    };
    const auto handleReply = [completion, log](const Reply& reply) {
        if (reply) {
            log("验证码回调 " + Json::serialize(*reply));
            return completion(QFSMSErrorCode::noError, std::nullopt);
        }
        // Logged for both screen sets, past the filter of `log`.
        QFCommonTools::logE("验证码发送失败 ，原因 ：" + reply.error().description());
        const auto code = fromRawValue<QFSMSErrorCode>(reply.error().code);
        // A failure's status may happen to be the number of `noError`.
        completion(code && code != QFSMSErrorCode::noError ? *code : QFSMSErrorCode::unknow,
                   reply.error().connectionFailure());
    };
    log("开始发送验证码");
    // remove() changes a string in place, hence the copy of the account: "12 34" is sent as
    // "1234".
    QFNetwork::shared().request(QFShareCenterApi::sendVerificationCode(QString(account).remove(' '), sceneOf(way),
                                                                       sendsCodeByEmail(way), selectedCallingCode()),
                                guarded(context, handleReply));
}

void signInAsGuest(std::function<void(const Result<Done>&)> completion)
{
    // Takes no context, so the session is stored and the completion told even if the asking screen
    // has closed.
    QFNetwork::shared().request(QFShareCenterApi::touristLogin(), [completion](const Reply& reply) {
        // Covers failed requests. A reply that brings no usable session is not reported here; it
        // reaches the completion with the general login failure text.
        if (!reply) {
            QFCommonTools::logE(reply.error().description());
            reportLoginFailure(kGuestMethod, FailureReason::api, QString::number(reply.error().code));
        }
        if (reply && storeSession(*reply))
            notify(completion, Done());
        else
            notify(completion, Error{guestFailureText(reply ? SignInFailure() : SignInFailure{reply.error()})});
        storeLastLoginType(QFLastLoginType::tourist);
    });
}

void runEnding(QObject* context, Ending steps, const EndingActions& actions)
{
    // `steps` is this call's own copy and shrinks as it goes, so what is left at a pause is what
    // remains to be done.
    while (!steps.isEmpty()) {
        switch (const EndingStep step = steps.takeFirst()) {
        case EndingStep::event:
            notify(actions.event);
            break;
        case EndingStep::callback:
            notify(actions.callback);
            break;
        case EndingStep::close:
            notify(actions.close);
            break;
        case EndingStep::shortPause:
        case EndingStep::longPause:
            // Ends this call and lets a later one play the rest. In kClassicEnding the event runs
            // at once; close and callback follow 300 ms later, back to back. The closure holds
            // copies of the steps and actions, so the caller's may be gone by then.
            return after(step == EndingStep::shortPause ? 20ms : 300ms, context,
                         [=] { runEnding(context, steps, actions); });
        }
    }
}
