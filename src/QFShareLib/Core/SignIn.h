#pragma once

#include "Platform/Core/MainQueue.h"
#include "QFCommonTools/QFApiManager.h"
#include "QFCommonTools/QFError.h"
#include "QFShareLib/Account/AccountErrors.h"
#include "QFShareLib/Core/ScreenSet.h"
#include "QFShareLib/Records/QFUserContent.h"

// The requests of the login screens. Where there is a `context`, a reply that outlives it is dropped whole.

struct SignInRequest {
    QFApiProtocol api;
    /// Stored as the request goes out, whatever comes of it.
    std::optional<QFLastLoginType> lastLoginType;
    /// Begins the error line of a failure.
    QString failureLog;
    /// Begins a line with the reply, less its secrets. Without it there is none.
    QString replyLog;
};

struct SignInFailure {
    /// None when the service reported success, but sent no usable record.
    std::optional<QFError> error;

    /// `unmapped` stands in for a status of the service that has no case. Any other failure without one is `unknow`.
    QFUserErrorCode code(QFUserErrorCode unmapped = QFUserErrorCode::unknow) const;
    /// The same, but a `paramterError` whose message is the number of another status with a case is read as that one.
    QFUserErrorCode codeWithinParameterError(QFUserErrorCode unmapped = QFUserErrorCode::unknow) const;
    /// The words to show in place of the code's message, where a connection failed.
    std::optional<QString> connectionFailure() const { return error ? error->connectionFailure() : std::nullopt; }
};

/// What a successful reply brought.
struct SignedIn {
    /// The account of the reply; none for a guest.
    std::optional<QFUser> user;
};

using SignInResult = Result<SignedIn, SignInFailure>;
using SignInCompletion = std::function<void(const SignInResult&)>;

/// Sends a login, a registration or a reset, and stores its session in the hub.
void signIn(const QObject* context, const SignInRequest& request, SignInCompletion completion);
/// Sends a binding, and puts the user that comes back into the hub's session, if there is one.
void bindContact(const QObject* context, const SignInRequest& request, SignInCompletion completion);
/// Of the hub's session; empty for a guest, and without one.
QFUser signedInUser();

/// Whether a code for that way goes to an e-mail address.
bool sendsCodeByEmail(QFLoginType way);
/// Hears how a request for a code ended, and the words of a connection that failed.
using CodeCompletion = std::function<void(QFSMSErrorCode code, const std::optional<QString>& connectionFailure)>;
/// Asks for a code with the way's scene and the chosen calling code; blanks in the account are dropped.
void requestCode(const QObject* context, const QString& account, QFLoginType way, ScreenSet set,
                 CodeCompletion completion);

/// The "method" of the guest login's usage events.
inline constexpr char kGuestMethod[] = "tourist";
/// Stores the session or reports the failure; the success event is the caller's. A failure's message is what to tell
/// the user. The last login type is stored after the completion, whatever the outcome.
void signInAsGuest(std::function<void(const Result<Done>&)> completion);

/// The steps of a successful login. Screens differ in their order.
enum class EndingStep {
    event,
    callback,
    close,
    /// 0.02 seconds.
    shortPause,
    /// 0.3 seconds.
    longPause,
};
using Ending = QList<EndingStep>;

inline const Ending kClassicEnding{EndingStep::event, EndingStep::longPause, EndingStep::close, EndingStep::callback};

/// What a screen does at each step. Any may be empty.
struct EndingActions {
    Action event;
    Action callback;
    Action close;
};

/// What follows a pause is dropped when `context` has gone by then.
void runEnding(QObject* context, Ending steps, const EndingActions& actions);
