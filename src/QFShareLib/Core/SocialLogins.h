#pragma once

#include "QFShareLib/Records/LoginVocabulary.h"

#include <QList>

struct SocialLogin {
    QFLoginType loginType;
    QString iconName;
    /// The key of the platform's name.
    QString nameKey;
};

/// The login screens that a row of social logins belongs to.
enum class SocialRow {
    /// Apple only from system 13.
    classic,
    /// Apple always, so that the row is never empty.
    declarative,
};

/// The region's platforms that are configured and, where they need their app, installed; then Apple.
QList<SocialLogin> offeredSocialLogins(SocialRow row);
