/*
 * Checks what a user has typed or agreed to before a login form sends it. The functions keep no
 * state of their own; the chosen region and the network's state are read anew on each call.
 */
#include "QFShareLib/Core/Validation.h"

#include "QFCommonTools/QFNetwork.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Kit/LoginHelpers.h"

#include <QRegularExpression>

namespace {

constexpr int kMainlandNumberLength = 11;
constexpr int kShortestAccount = 6;
constexpr int kShortestPassword = 6;
constexpr int kLongestPassword = 20;

} // namespace

bool isValidEmail(const QString& text)
{
    // Anchoring makes the whole text match, so an address inside a longer text is refused.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        R"([A-Z,a-z,\d]+([-_.][A-Z,a-z,\d]+)*@([A-Z,a-z,\d]+[-.])+[A-Z,a-z,\d]{2,4})"));
    return pattern.match(text).hasMatch();
}

bool isValidAccount(const QString& text, bool isPhone)
{
    return isPhone ? isValidPhoneNumber(text) : isValidEmail(text);
}

bool hasValidPasswordLength(const QString& password)
{
    const qsizetype length = characterCount(password);
    return length >= kShortestPassword && length <= kLongestPassword;
}

bool canSendCode(const QString& account, bool isPhone, ScreenSet set)
{
    const qsizetype length = characterCount(account);
    // With "cn" chosen, 10 or 12 characters are refused and 11 pass. A phone number of another
    // region falls through to the minimum of 6.
    if (isPhone && selectedRegion().value_or("").toLower() == "cn")
        return length == kMainlandNumberLength;
    if (!isPhone && set == ScreenSet::classic)
        return length > 0;
    return length >= kShortestAccount;
}

std::optional<Obstacle> firstObstacle(std::initializer_list<Obstacle> checks, bool hasAgreed)
{
    for (const Obstacle check : checks) {
        // Later checks are not evaluated once one fails.
        if (check == Obstacle::agreement ? !hasAgreed : !QFNetwork::shared().isReachable())
            return check;
    }
    return std::nullopt;
}
