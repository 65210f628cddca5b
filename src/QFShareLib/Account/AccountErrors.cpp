/*
 * Turns the status numbers of account requests and of code requests into enum cases, case names
 * and localized sentences. For account requests one table supplies the case, its name and, where a
 * single key is enough, its text, so a case that is missing there is unknown to all lookups alike.
 * Code requests use a list of cases and a switch instead. The login way matters only where the
 * wording differs between phone and e-mail. The message for an account failure also sends a usage
 * event; the one for a code request sends none.
 */
#include "QFShareLib/Account/AccountErrors.h"

#include "QFShareLib/Account/LoginReports.h"
#include "QFShareLib/Kit/LoginHelpers.h"

namespace {

struct UserError {
    QFUserErrorCode code;
    const char* name;
    /// Null where the text is not one plain key.
    const char* key = nullptr;
};

// Expands to the first two initializers of a row, so the name is always spelled like the
// enumerator: MC_CASE(nooperate) gives the case and "nooperate".
#define MC_CASE(name) QFUserErrorCode::name, #name
// A row without a key is still a known case with a name; its text is chosen by the later branches
// of userErrorText.
constexpr UserError kUserErrors[] = {
    {MC_CASE(noError)},
    {MC_CASE(accountNotFound), "key_alert_accountNotFound"},
    {MC_CASE(nooperate), "key_error_nooperate"},
    {MC_CASE(userForbidden), "key_error_userForbidden"},
    {MC_CASE(alreadyRegisterd), "key_login_areadyregister"},
    {MC_CASE(duplicateBinding), "key_error_duplicateBinding"},
    {MC_CASE(passwordError), "key_alert_passwordError"},
    {MC_CASE(alreadyBoundAnotherUser)},
    {MC_CASE(tokenFailed), "key_login_kotenError"},
    {MC_CASE(passwordConfirmError)},
    {MC_CASE(unknow)},
    {MC_CASE(userDelete), "key_error_userDelete"},
    {MC_CASE(resetPasswordOverLimit), "key_error_resetPasswordOverLimit"},
    {MC_CASE(captchaError), "key_alert_captchaError"},
    {MC_CASE(paramterError)},
    {MC_CASE(tokenError)},
    {MC_CASE(accountDisable)},
    {MC_CASE(captchaMore)},
    {MC_CASE(verificationcaptchaMore), "key_login_requestmore"},
    {MC_CASE(frequentOperation), "key_login_frequentoperation"},
    {MC_CASE(loginTimeOut), "ket_alert_loginTimeOut"},
    {MC_CASE(emailTypeError), "key_alert_invalidEmail"},
    {MC_CASE(phoneTypeError), "key_alert_invalidTelephone"},
    {MC_CASE(passwordTypeError), "ket_login_passwordCount"},
    {MC_CASE(captchaTypeError), "key_alert_captchaError"},
    {MC_CASE(activityInviteError)},
    {MC_CASE(activityUseredError)},
    {MC_CASE(activityUnknowError)},
    {MC_CASE(activityloginback)},
};
#undef MC_CASE

/// Null for a number without a case.
const UserError* rowOf(QFUserErrorCode code)
{
    // A miss yields the end pointer, which must not be dereferenced, hence the translation to
    // null.
    const UserError* row = std::ranges::find(kUserErrors, code, &UserError::code);
    return row == std::end(kUserErrors) ? nullptr : row;
}

template <typename Code>
QString unknownError(Code code)
{
    // The number goes into the sentence as its argument, so unknow is passed as -231.
    return loginText("key_alert_foundUnkownError", qToUnderlying(code));
}

QString boundElsewhere(QFLoginType way)
{
    // Only bindPhoneNumber gets the phone wording; every other way gets the e-mail one.
    return loginText(way == QFLoginType::bindPhoneNumber ? "key_error_alreadyPhoneBoundAnotherUser"
                                                         : "key_error_alreadyEmailBoundAnotherUser");
}

bool usesPhoneNumber(QFLoginType way)
{
    using enum QFLoginType;
    // A new way that takes a phone number has to be added here, or smsErrorMessage will speak of
    // an e-mail address.
    return QList{phoneNumberPasswordLess, phoneNumberPassword, phoneForReset, phoneForRegister, bindPhoneNumber}
        .contains(way);
}

} // namespace

template <>
std::optional<QFUserErrorCode> fromRawValue(int number)
{
    // The cast is defined for every int, because an enum class has int as its fixed underlying
    // type. The table then decides: 200 yields noError, 201 yields nothing.
    const UserError* row = rowOf(static_cast<QFUserErrorCode>(number));
    return row ? std::optional(row->code) : std::nullopt;
}

template <>
std::optional<QFSMSErrorCode> fromRawValue(int number)
{
    using enum QFSMSErrorCode;
    // Holds every enumerator of QFSMSErrorCode, so a new one must be added here as well.
    return caseAmong({noError, formatError, emailLimit, phoneLimit, parameterError, frequentOperation, hasRegistered,
                      unknow, accountNotFound, alreadyBoundAnotherUser},
                     number);
}

QString caseName(QFUserErrorCode code)
{
    const UserError* row = rowOf(code);
    // A number that was cast to the enum but has no row gets a null string.
    return row ? row->name : QString();
}

QString userErrorText(QFUserErrorCode code, QFLoginType way)
{
    using enum QFUserErrorCode;
    // A key in the table wins, so the branches below see only cases without one.
    if (const UserError* row = rowOf(code); row && row->key)
        return loginText(row->key);
    if (code == alreadyBoundAnotherUser)
        return boundElsewhere(way);
    // Shares its key with tokenFailed but also passes its number, 401, which a row cannot express.
    if (code == tokenError)
        return loginText("key_login_kotenError", qToUnderlying(code));
    // Only paramterError (400) and accountDisable (-221) show their own number; whatever else gets
    // here, noError included, is shown as -231.
    return unknownError(code == paramterError || code == accountDisable ? code : unknow);
}

QString userErrorMessage(QFUserErrorCode code, QFLoginType way)
{
    // The event carries the real number even where the text hides it: captchaMore is reported as
    // "-305", while its sentence is built with -231.
    reportLoginFailure(eventMethod(way), FailureReason::api, QString::number(qToUnderlying(code)));
    return userErrorText(code, way);
}

QString smsErrorMessage(QFSMSErrorCode code, QFLoginType way)
{
    using enum QFSMSErrorCode;
    // The default covers noError, hasRegistered and unknow, which all read as the unknown error
    // -231.
    switch (code) {
    case formatError:
        return loginText(usesPhoneNumber(way) ? "key_alert_invalidTelephone" : "key_alert_invalidEmail");
    case emailLimit:
    case phoneLimit:
        return loginText("key_alert_captchaSendLimit");
    case parameterError:
        return unknownError(code);
    case frequentOperation:
        return loginText("key_login_frequentoperation");
    case accountNotFound:
        return loginText("key_alert_accountNotFound");
    case alreadyBoundAnotherUser:
        return boundElsewhere(way);
    default:
        return unknownError(unknow);
    }
}
