/*
 * Binds the tools library to the settings and to the fixture's bearer token, then reads back the
 * logs and usage events that a test checks.
 */
#include "support/Tools/ToolsFixture.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/Http.h"

#include <QDir>

namespace {

class BearerInterceptor : public QFNetworkManager {
public:
    // Shares the fixture's string rather than copying it, so a token changed through
    // `bearerToken()` after `SetUp()` goes out with the next request.
    explicit BearerInterceptor(std::shared_ptr<const QString> token) : m_token(std::move(token)) {}

    void adapt(Http::Request& request) override { request.setHeader("Authorization", "Bearer " + m_token->toUtf8()); }
    // Answers at once with no value, whatever the response or the attempt count.
    void retry(const Http::Response&, int, RetryAnswer answer) override { answer(std::nullopt); }

private:
    std::shared_ptr<const QString> m_token;
};

class ServiceKeys : public QFCommonConfigManager {
public:
    QString appKey() const override { return Settings::text("app/key"); }
    QString aesKey() const override { return Settings::text("app/aes_key"); }
};

} // namespace

void ToolsFixture::SetUp()
{
    QFCommonTools::setup(Settings::integer("app/product_id", 0), false,
                         std::make_shared<BearerInterceptor>(m_bearerToken), std::make_shared<ServiceKeys>());
}

QString ToolsFixture::logText(const QString& folder)
{
    const QDir directory(QFCommonTools::logDirectoryPath() + '/' + folder);
    // The first name in `QDir`'s default name order is read; `value(0)` gives an empty name
    // instead of failing when there is no log.
    return readFile(directory.filePath(directory.entryList({"*.txt"}).value(0))).valueOr({});
}

QList<QJsonObject> ToolsFixture::usageEvents(const QString& name)
{
    QList<QJsonObject> events;
    // Each event is taken by value, as the removal below changes it.
    for (QFUserBehaviorCenter::Event event : QFUserBehaviorCenter::shared().postedEvents(name)) {
        event.parameters.remove("_country_");
        events << event.parameters;
    }
    return events;
}
