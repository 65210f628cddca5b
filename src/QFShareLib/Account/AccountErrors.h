#pragma once

#include "QFShareLib/Records/LoginVocabulary.h"

/// The statuses of an account request.
enum class QFUserErrorCode {
    noError = 200,
    accountNotFound = -200,
    nooperate = -201,
    userForbidden = -202,
    alreadyRegisterd = -203,
    duplicateBinding = -204,
    passwordError = -205,
    alreadyBoundAnotherUser = -206,
    tokenFailed = -207,
    passwordConfirmError = -209,
    unknow = -231,
    userDelete = -230,
    resetPasswordOverLimit = -227,
    captchaError = -303,
    paramterError = 400,
    tokenError = 401,
    accountDisable = -221,
    captchaMore = -305,
    verificationcaptchaMore = -307,
    frequentOperation = -240,
    loginTimeOut = -5002,
    emailTypeError = 600100,
    phoneTypeError = 600200,
    passwordTypeError = 600300,
    captchaTypeError = 600400,
    activityInviteError = -1,
    activityUseredError = -2,
    activityUnknowError = -3,
    activityloginback = -10,
};

/// The statuses of a request for a verification code. Some numbers mean something else in an account request.
enum class QFSMSErrorCode {
    noError = 1,
    formatError = -230,
    emailLimit = -210,
    phoneLimit = -305,
    parameterError = -202,
    frequentOperation = -240,
    hasRegistered = -208,
    unknow = -231,
    accountNotFound = -200,
    alreadyBoundAnotherUser = -206,
};

template <>
std::optional<QFUserErrorCode> fromRawValue(int number);
template <>
std::optional<QFSMSErrorCode> fromRawValue(int number);

/// Such as "passwordError".
QString caseName(QFUserErrorCode code);

/// What to tell a user who is on a screen of that way.
QString userErrorText(QFUserErrorCode code, QFLoginType way);
/// The same, after a usage event that reports the failure, whatever the code.
QString userErrorMessage(QFUserErrorCode code, QFLoginType way);
QString smsErrorMessage(QFSMSErrorCode code, QFLoginType way);
