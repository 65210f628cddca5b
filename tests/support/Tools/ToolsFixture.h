#pragma once

#include "Platform/Sdk/QFUserBehaviorCenter.h"
#include "QFCommonTools/QFCommonTools.h"
#include "support/Service/ServiceFixture.h"

/// The local service with `QFCommonTools` set up on it, for tests that need no app around them.
class ToolsFixture : public ServiceFixture {
protected:
    /// Sets the library up, after the constructors have had their say on the device profile.
    void SetUp() override;

    /// Goes with every request that has no headers of its own. At first it is a valid guest token.
    QString& bearerToken() { return *m_bearerToken; }

    /// Today's main log, or the one in the sub-folder "NetLog" or "CrashLog".
    static QString logText(const QString& folder = ".");
    /// The parameters of each usage event of that name, without the common "_country_".
    static QList<QJsonObject> usageEvents(const QString& name);

private:
    std::shared_ptr<QString> m_bearerToken = std::make_shared<QString>(issueToken());
};
