// The stand-ins for the SDKs that leave for another app and are answered by an address.

#include "Platform/Core/Crypto.h"
#include "Platform/Core/InfoList.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/Reachability.h"
#include "Platform/Sdk/Login/StandIn.h"

#include <QUrlQuery>

namespace {

using StandIn::Choice;

// Each of these names is the host of its platform's return address, which readAnswer compares
// exactly. They must stay in lower case, because QUrl turns a host into lower case.
const QString kWeChat = "weixin";
const QString kDingTalk = "dingtalk";
const QString kQQ = "qq";

// The order has to match the values of SocialAnswer::Kind: returnToApp uses the kind as an index
// here, and readAnswer casts the index back. An answer of any kind without an entry must not be
// given to returnToApp.
const QStringList kAnswerKinds = {"authorization", "share"};

// The state goes back with a refusal too, so the caller can match the answer to its request. A
// code is made only for an allowed login; an allowed share has an empty one.
SocialAnswer answerTo(SocialAnswer::Kind kind, const QString& platform, Choice choice, const QString& state = {})
{
    if (choice != Choice::allow)
        return {kind, choice == Choice::cancel ? SocialError::kCancelled : SocialError::kDenied, {}, state};
    const bool isLogin = kind == SocialAnswer::Kind::authorization;
    return {kind, SocialError::kNone, isLogin ? StandIn::credential(platform) : QString(), state};
}

/// Opens "<the app's scheme>://<platform>/<app id>?kind=…&error=…&code=…&state=…".
void returnToApp(const QString& platform, const QString& appId, const SocialAnswer& answer)
{
    QUrl url;
    url.setScheme(InfoList::text("CFBundleURLScheme").value_or(QString()));
    url.setHost(platform);
    // With a host in the address, QUrl accepts a path only if it begins with a slash.
    url.setPath('/' + appId);
    url.setQuery(QUrlQuery{{"kind", kAnswerKinds[qToUnderlying(answer.kind)]},
                           {"error", QString::number(answer.errorCode)},
                           {"code", answer.code},
                           {"state", answer.state}});
    OpenUrl::open(url);
}

// Reads what returnToApp wrote. Nothing is returned only when the host belongs to another
// platform. A kind that is not in the list, such as "pay", has index -1 and becomes `other`, and
// an error that is missing or no number reads as 0.
std::optional<SocialAnswer> readAnswer(const QString& platform, const QUrl& url)
{
    if (url.host() != platform)
        return std::nullopt;
    const QUrlQuery query(url);
    const qsizetype kind = kAnswerKinds.indexOf(query.queryItemValue("kind"));
    return SocialAnswer{kind < 0 ? SocialAnswer::Kind::other : static_cast<SocialAnswer::Kind>(kind),
                        query.queryItemValue("error").toInt(), query.queryItemValue("code"),
                        query.queryItemValue("state")};
}

class WeChatStandIn : public WeChatSdk {
public:
    QString version() const override { return StandIn::kVersion; }
    void startLog(int, std::function<void(const QString&)> write) override { m_log = std::move(write); }
    bool isAppInstalled() const override { return StandIn::isInstalled("weixin"); }
    bool isApiSupported() const override { return isAppInstalled(); }

    // An empty id is stored as well, so after a failed registration passOn refuses each request.
    bool registerApp(const QString& appId, const QString&) override
    {
        m_appId = appId;
        return !appId.isEmpty();
    }

    // The caller hears twice. The completion says only whether the request was taken; the user's
    // choice comes back later as an address, which the app has to hand to handleOpenUrl.
    void sendAuthorization(const QString&, const QString& state, Completion completion) override
    {
        if (!passOn(completion))
            return;
        // The id is copied, so the answer carries the one in force when the request was made, and
        // the callback does not depend on this object.
        StandIn::askToLogIn(kWeChat, [appId = m_appId, state](Choice choice) {
            returnToApp(kWeChat, appId, answerTo(SocialAnswer::Kind::authorization, kWeChat, choice, state));
        });
    }

    void sendMessage(const ShareMessage& message, Scene scene, Completion completion) override
    {
        if (!passOn(completion))
            return;
        const QString destination = scene == Scene::timeline ? "timeline" : "chat";
        StandIn::askToShare(kWeChat, message, destination, [appId = m_appId](Choice choice) {
            returnToApp(kWeChat, appId, answerTo(SocialAnswer::Kind::share, kWeChat, choice));
        });
    }

    bool handleOpenUrl(const QUrl& url, const SocialAnswer::Handler& handler) override
    {
        const std::optional<SocialAnswer> answer = readAnswer(kWeChat, url);
        if (answer)
            handler(*answer);
        return answer.has_value();
    }

    bool handleUniversalLink(const QUrl& url, const SocialAnswer::Handler& handler) override
    {
        return handleOpenUrl(url, handler);
    }

private:
    // The completion is posted for a refusal as well as for a taken request, and runs after the
    // sending call has returned.
    bool passOn(const Completion& completion)
    {
        const bool isPossible = !m_appId.isEmpty() && isAppInstalled();
        notify(m_log, QString(isPossible ? "The stand-in takes a request" : "The stand-in refuses a request"));
        postToMain([=] { notify(completion, isPossible); });
        return isPossible;
    }

    QString m_appId;
    std::function<void(const QString&)> m_log;
};

class DingTalkStandIn : public DingTalkSdk {
public:
    bool isAppInstalled() const override { return StandIn::isInstalled("dingtalk"); }

    bool registerApp(const QString& appId, const QString&) override
    {
        m_appId = appId;
        return !appId.isEmpty();
    }

    bool sendAuthorization(const QString&) override
    {
        if (!isReady())
            return false;
        // Set before the question is asked, because handleOpenUrl drops a login answer that finds
        // this unset.
        m_isAuthorizing = true;
        StandIn::askToLogIn(kDingTalk, answerer(SocialAnswer::Kind::authorization));
        return true;
    }

    bool sendMessage(const ShareMessage& message) override
    {
        if (isReady())
            StandIn::askToShare(kDingTalk, message, {}, answerer(SocialAnswer::Kind::share));
        return isReady();
    }

    // The kind is tested before the flag is taken, so a share answer that arrives while a login is
    // pending does not use the flag up. The first login answer clears it, so the same address
    // opened again is turned down.
    bool handleOpenUrl(const QUrl& url, const SocialAnswer::Handler& handler) override
    {
        const std::optional<SocialAnswer> answer = readAnswer(kDingTalk, url);
        // Anyone can open an address, so a login that nobody asked for is not passed on.
        if (!answer || (answer->kind == SocialAnswer::Kind::authorization && !std::exchange(m_isAuthorizing, false)))
            return false;
        handler(*answer);
        return true;
    }

private:
    bool isReady() const { return !m_appId.isEmpty() && isAppInstalled(); }

    // Login and share differ only in the kind, which is copied along with the app id, so the
    // callback needs nothing from this object later.
    std::function<void(Choice)> answerer(SocialAnswer::Kind kind) const
    {
        return [appId = m_appId, kind](Choice choice) {
            returnToApp(kDingTalk, appId, answerTo(kind, kDingTalk, choice));
        };
    }

    QString m_appId;
    bool m_isAuthorizing = false;
};

class QQStandInAuthorization : public QQSdk::Authorization {
public:
    QQStandInAuthorization(QString appId, QQSdk::Delegate delegate)
        : m_appId(std::move(appId)), m_delegate(std::move(delegate))
    {
    }

    void setUniversalLink(const QString&) override {}
    QQSdk::Credentials credentials() const override { return m_credentials; }
    const QString& appId() const { return m_appId; }

    // The result is true even without a network: the request counts as taken, and the loss is
    // reported through the delegate afterwards. No login is pending in that case, so an address
    // that arrives later is not accepted.
    bool authorize(const QStringList&) override
    {
        if (!Reachability::shared().isReachable()) {
            postToMain([report = m_delegate.didLoseNetwork] { notify(report); });
            return true;
        }
        m_isAuthorizing = true;
        StandIn::askToLogIn(kQQ, [appId = m_appId](Choice choice) {
            returnToApp(kQQ, appId, answerTo(SocialAnswer::Kind::authorization, kQQ, choice));
        });
        return true;
    }

    // The id depends on the user's name alone, so one user has the same id in different apps.
    void requestUnionId() override
    {
        m_credentials.unionId = Crypto::md5Hex(StandIn::userName().toUtf8());
        postToMain([report = m_delegate.didGetUnionId] { notify(report); });
    }

    // Accepts an answer only between authorize and the first answer to it, and returns false
    // otherwise, so that handleOpenUrl can report the address as not handled.
    bool receive(const SocialAnswer& answer)
    {
        if (!std::exchange(m_isAuthorizing, false))
            return false;
        if (answer.errorCode == SocialError::kNone) {
            // The app id is part of the hash, so one user gets a different value in each app. The
            // credentials are replaced as a whole, an earlier union id included, so requestUnionId
            // has to follow the login. They are set before didLogin, whose receiver may read them
            // at once.
            m_credentials = {answer.code, Crypto::md5Hex((m_appId + StandIn::userName()).toUtf8()), {}};
            notify(m_delegate.didLogin);
        } else {
            notify(m_delegate.didNotLogin, answer.errorCode == SocialError::kCancelled);
        }
        return true;
    }

private:
    const QString m_appId;
    const QQSdk::Delegate m_delegate;
    QQSdk::Credentials m_credentials;
    bool m_isAuthorizing = false;
};

class QQStandIn : public QQSdk {
public:
    int version() const override { return 0; }
    void setUserAgreed(bool hasAgreed) override { m_hasUserAgreed = hasAgreed; }
    bool isQQInstalled() const override { return StandIn::isInstalled("mqq"); }
    bool isTimInstalled() const override { return StandIn::isInstalled("tim"); }
    bool canHandleUrl(const QUrl& url) const override { return url.host() == kQQ; }
    bool canHandleUniversalLink(const QUrl& url) const override { return canHandleUrl(url); }
    bool handleUniversalLink(const QUrl& url, const SocialAnswer::Handler& shareAnswers) override
    {
        return handleOpenUrl(url, shareAnswers);
    }

    // setUserAgreed(true) has to come first, or the result is null just as for an empty id.
    std::shared_ptr<Authorization> makeAuthorization(const QString& appId, Delegate delegate) override
    {
        if (appId.isEmpty() || !m_hasUserAgreed)
            return nullptr;
        const auto authorization = std::make_shared<QQStandInAuthorization>(appId, std::move(delegate));
        // The caller owns the authorization and must keep it. Once it is released, or replaced by
        // a newer one, its pending login can no longer be answered, and sendMessage does nothing
        // while there is none.
        m_authorization = authorization;
        return authorization;
    }

    void sendMessage(const ShareMessage& message) override
    {
        const auto authorization = m_authorization.lock();
        if (!authorization || !(isQQInstalled() || isTimInstalled()))
            return;
        StandIn::askToShare(kQQ, message, message.kind == ShareMessage::Kind::imageSet ? "qzone" : "chat",
                            [appId = authorization->appId()](Choice choice) {
                                returnToApp(kQQ, appId, answerTo(SocialAnswer::Kind::share, kQQ, choice));
                            });
    }

    // Shares go to the handler given here, while other answers go to the latest authorization,
    // which reports through its own delegate. The caller's handler therefore does not hear of a
    // login.
    bool handleOpenUrl(const QUrl& url, const SocialAnswer::Handler& shareAnswers) override
    {
        const std::optional<SocialAnswer> answer = readAnswer(kQQ, url);
        if (answer && answer->kind == SocialAnswer::Kind::share) {
            notify(shareAnswers, *answer);
            return true;
        }
        const auto authorization = m_authorization.lock();
        return answer && authorization && authorization->receive(*answer);
    }

private:
    bool m_hasUserAgreed = false;
    std::weak_ptr<QQStandInAuthorization> m_authorization;
};

} // namespace

std::unique_ptr<WeChatSdk> WeChatSdk::makeStandIn()
{
    return std::make_unique<WeChatStandIn>();
}

std::unique_ptr<DingTalkSdk> DingTalkSdk::makeStandIn()
{
    return std::make_unique<DingTalkStandIn>();
}

// A new object has neither consent nor an authorization, so sendMessage has no effect until both
// setUserAgreed and makeAuthorization have been called.
std::unique_ptr<QQSdk> QQSdk::makeStandIn()
{
    return std::make_unique<QQStandIn>();
}
