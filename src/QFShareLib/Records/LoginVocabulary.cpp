/*
 * Translates the login enums to and from the names and numbers used in stored values and requests.
 * Names rest on position: a case's underlying value is its index in the matching list, and the
 * reverse lookup casts the found index back. Numbers are checked against an explicit list of
 * cases, and anything unknown gives an empty optional.
 */
#include "QFShareLib/Records/LoginVocabulary.h"

#include "Platform/Core/UserDefaults.h"

namespace {

/// In the order of the cases.
template <typename Enum>
const QStringList kNames;

// A new case needs its name at the same position, or all later names shift. DingTalk is case 5 and
// reads "DingDing"; facebook is case 7 and reads "FaceBook".
template <>
const QStringList kNames<QFLoginType> = {"phoneNumberPasswordLess",
                                         "emailPasswordLess",
                                         "phoneNumberPassword",
                                         "emailPassword",
                                         "WeChat",
                                         "DingDing",
                                         "QQ",
                                         "FaceBook",
                                         "Google",
                                         "Twitter",
                                         "appleId",
                                         "sylogin",
                                         "phoneForReset",
                                         "emailForReset",
                                         "phoneForRegister",
                                         "emailForRegister",
                                         "tourist",
                                         "bindPhoneNumber",
                                         "bindEmail"};
// These names are kept in the user defaults, so changing one makes values stored earlier
// unreadable.
template <>
const QStringList kNames<QFLastLoginType> = {"WeChat", "Ding",      "Apple",     "FaceBook", "Google",     "Twitter",
                                             "pwd",    "phoneCode", "emailCode", "tourist",  "quickLogin", "QQ"};
template <>
const QStringList kNames<QFSMSScene> = {"register", "bind", "rebind", "resetpwd", "login"};

} // namespace

QString rawValue(QFLoginType type)
{
    return kNames<QFLoginType>[qToUnderlying(type)];
}

QString rawValue(QFLastLoginType type)
{
    return kNames<QFLastLoginType>[qToUnderlying(type)];
}

QString rawValue(QFSMSScene scene)
{
    return kNames<QFSMSScene>[qToUnderlying(scene)];
}

template <typename Enum>
std::optional<Enum> fromRawValue(const QString& name)
{
    // The match is case-sensitive: "FaceBook" gives 3 for QFLastLoginType, while "facebook" gives
    // -1 and so no case.
    const qsizetype index = kNames<Enum>.indexOf(name);
    return index < 0 ? std::nullopt : std::optional(static_cast<Enum>(index));
}

// The template's body is visible in this file alone, so each enum used elsewhere has to be
// instantiated here; a missing line shows up as a link error.
template std::optional<QFLoginType> fromRawValue(const QString&);
template std::optional<QFLastLoginType> fromRawValue(const QString&);
template std::optional<QFSMSScene> fromRawValue(const QString&);

template <>
std::optional<QFSMSMethod> fromRawValue(int number)
{
    // A bare cast would accept any number. Here 0 and 1 give the two cases and 2 gives none.
    return caseAmong({QFSMSMethod::PhoneNumber, QFSMSMethod::Email}, number);
}

template <>
std::optional<QFUserLoginMethod> fromRawValue(int number)
{
    using enum QFUserLoginMethod;
    return caseAmong({pwdLessForTelephone, pwdForTelephone, pwdLessForEmail, pwdForEmail}, number);
}

template <>
std::optional<QFUserDeleteErrorCode> fromRawValue(int number)
{
    using enum QFUserDeleteErrorCode;
    // The values have gaps and negatives, so they are compared one by one: -205 gives
    // passwordError, 0 gives nothing. A new case must be added to this list too.
    return caseAmong({noError, checkPassword, passwordError, programError, unknown}, number);
}

void storeLastLoginType(QFLastLoginType type)
{
    UserDefaults::shared().set(kUserLoginType, rawValue(type));
}
