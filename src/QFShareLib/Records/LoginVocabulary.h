#pragma once

#include <QString>

#include <algorithm>
#include <optional>

/// The way a user signs in, or the account flow that a screen is in.
enum class QFLoginType {
    phoneNumberPasswordLess,
    emailPasswordLess,
    phoneNumberPassword,
    emailPassword,
    WeChat,
    DingTalk,
    QQ,
    facebook,
    google,
    twitter,
    appleId,
    sylogin,
    phoneForReset,
    emailForReset,
    phoneForRegister,
    emailForRegister,
    tourist,
    bindPhoneNumber,
    bindEmail,
};

/// The way of the last login, which the app offers again.
enum class QFLastLoginType {
    WeChat,
    Ding,
    Apple,
    FaceBook,
    Google,
    Twitter,
    pwd,
    phoneCode,
    emailCode,
    tourist,
    quickLogin,
    QQ,
};

/// Why a verification code is asked for.
enum class QFSMSScene { register_, bind, rebind, resetPassword, login };

enum class QFSMSMethod { PhoneNumber, Email };

/// The pair of credentials in a login request; "pwdLess" stands for a verification code.
enum class QFUserLoginMethod { pwdLessForTelephone, pwdForTelephone, pwdLessForEmail, pwdForEmail };

/// The values are the account service's statuses.
enum class QFUserDeleteErrorCode {
    noError = 200,
    checkPassword = -228,
    passwordError = -205,
    programError = 400,
    unknown = -1,
};

enum class QFShareType { WeChat, QQ, Ding, Google, Twitter, Facebook };

/// The name in logs, stored values and requests. It is not always that of the case.
QString rawValue(QFLoginType type);
QString rawValue(QFLastLoginType type);
QString rawValue(QFSMSScene scene);

/// The case of exactly that name or number.
template <typename Enum>
std::optional<Enum> fromRawValue(const QString& name);
template <typename Enum>
std::optional<Enum> fromRawValue(int number);
template <>
std::optional<QFSMSMethod> fromRawValue(int number);
template <>
std::optional<QFUserLoginMethod> fromRawValue(int number);
template <>
std::optional<QFUserDeleteErrorCode> fromRawValue(int number);

template <typename Enum>
std::optional<Enum> caseAmong(std::initializer_list<Enum> cases, int number)
{
    const auto found = std::ranges::find(cases, static_cast<Enum>(number));
    return found == cases.end() ? std::nullopt : std::optional(*found);
}

/// The user default that holds the raw value of the last `QFLastLoginType`.
inline constexpr char kUserLoginType[] = "kUserLoginType";

void storeLastLoginType(QFLastLoginType type);
