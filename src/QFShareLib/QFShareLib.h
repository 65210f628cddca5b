#pragma once

#include "Platform/Core/Result.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Records/LoginVocabulary.h"
#include "QFShareLib/Records/QFUserContent.h"

#include <QUrl>
#include <QVariantMap>

class Screen;

/// The face of the login and share component. Everything runs on the main thread, and every completion may be empty.
/// Without a `presenter`, the window's root screen presents.
namespace QFShareLib {

using LoginResultCallback = std::function<void(bool isSuccess, const std::optional<QFUserContent>& userContent)>;

/// Lets `configure` fill in the platforms' settings, then registers their SDKs.
void config(const std::function<void(QFShareLibConfigMaker&)>& configure);
void customUI(const std::function<void(QFShareLibUIMaker&)>& configure = {});

// Logging in

/// Hears how every login ends. No result comes before the call that starts the login has returned, so it may be set
/// right after that.
inline LoginResultCallback loginResultCallback;
/// Calls it with the hub's session.
void notifyLoginResult(bool isSuccess);

/// Forgets the component's session and shows the login for the device's region.
void showLogin(Screen* presenter, bool needTouristLogin);
/// The same in the compact page style.
void showCompactLogin(Screen* presenter, bool needTouristLogin);
/// `type` is the raw value of a `QFLastLoginType`; any other text counts as "pwd". "Twitter", "quickLogin" and "QQ"
/// do nothing, and a failed guest login only shows a notice. A login by phone selects the number's `callingCode`.
void loginWithLastType(const QString& type, const QString& telephone, const QString& email, Screen* presenter,
                       const QString& callingCode = {});

void presentCNLogin(Screen* presenter, bool needTouristLogin, bool animated, bool jumpForSyLogin);
void presentOverseasLogin(Screen* presenter, bool needTouristLogin);
void presentLastAccountScreen(const QString& account, QFLastLoginType type, Screen* presenter);

// Addresses that come into the app. Each tells whether a social SDK has taken it.

bool openURLWithSourceApplication(const QUrl& url, const std::optional<QString>& sourceApplication = {},
                                  const QVariant& annotation = {});
bool openURLWithOptions(const QUrl& url, const QVariantMap& options = {});
/// Takes the web page of a universal link, which is empty for any other activity.
bool continueUserActivity(const QUrl& webpageURL);
/// Always true.
bool didFinishLaunching(const QVariantMap& launchOptions = {});

// The account. The first three keep the hub's session in step with what they are given and what the service answers.

void getUserInfo(const QString& apiToken, LoginResultCallback completion);
/// Sends the record's nickname and avatar address.
void userChange(const QFUserContent& content, LoginResultCallback completion = {});
void deleteUser(const QFUserContent& content, const QString& password,
                std::function<void(QFUserDeleteErrorCode)> completion = {});
/// Yields the uploaded picture's address, which `userChange` then stores.
void uploadAvatar(const QUrl& fileUrl, const QString& userId, const QString& apiToken,
                  std::function<void(const Result<QString>&)> completion = {});

// Sharing

using ShareCompletion = std::function<void(bool isDone)>;

void shareQQNews(const QUrl& url, const QString& title, const QString& description, const QByteArray& previewImage);
/// To QZone.
void shareQQImages(const QList<QByteArray>& images, const QString& title);
void shareQQImage(const QByteArray& image, const std::optional<QByteArray>& previewImage, const QString& title,
                  const QString& description);
/// WeChat's completions hear whether the message was passed on. `timeline` sends it to the moments, not to a chat.
void shareWeChatMiniProgram(const QString& webpageUrl, const QString& userName, const QString& path,
                            const QByteArray& hdImage, bool withShareTicket, const QString& title,
                            ShareCompletion completion = {});
void shareWeChatWeb(const QString& url, const QString& title, const QString& description, const QImage& thumbnail,
                    bool timeline, ShareCompletion completion = {});
void shareWeChatImage(const QImage& thumbnail, const QByteArray& imageData, bool timeline,
                      ShareCompletion completion = {});
void shareFacebookLink(const QString& link);
void shareTwitter(const QString& text, const QString& url, const QImage& image, Screen* presenter);
void shareDingTalkWeb(const QString& url, const QString& title, const QString& description,
                      const QByteArray& thumbnail);
/// Offers, in the system's share sheet, those that are given: an empty address and a null image are not. On a
/// tablet the sheet is a popover that points at (width / 2, height / 2) of the source rectangle, from the
/// presenter's origin.
void shareSystem(const std::optional<QString>& text, const QUrl& url, const QImage& image, Screen* presenter,
                 const QRectF& sourceRect = {}, ShareCompletion completion = {});

bool isWeChatInstalled();
/// TIM counts too.
bool isQQInstalled();
bool isDingTalkInstalled();

} // namespace QFShareLib
