#pragma once

#include "QFShareLib/Records/LoginVocabulary.h"

#include <QList>

struct SocialLogin {
    QFLoginType loginType;
    QString iconName;
    /// The key of the platform's name.
    QString nameKey;
};

/// The region's platforms that are configured and, where they need their app, installed; then Apple.
QList<SocialLogin> offeredSocialLogins();
