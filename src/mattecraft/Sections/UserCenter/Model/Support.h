#pragma once

#include "Platform/Core/Result.h"

#include <QImage>
#include <QUrl>

/// The ways in which a user reaches us. Every host and address is a setting.
namespace Support {

using Completion = std::function<void(bool isSent)>;

/// In the user's language.
QUrl helpPage();
/// The page that a user shares. It follows the language, not the region.
QUrl productPage();
QString qqGroupNumber();
/// A QQ group on the mainland, a Facebook group elsewhere.
QUrl customerGroup();

/// Yields the live chat of the user's region. On the mainland a signed-in user needs a token for it; without one the
/// error says why, in the interface's language.
void findChatPage(std::function<void(const Result<QUrl>&)> completion);

/// The images are encoded in the background, and lie in the documents until the upload has ended.
void sendFeedback(const QString& email, const QString& description, const QList<QImage>& images, Completion completion);

/// A business enquiry; `contact` is a phone number or an e-mail address.
void sendTicket(const QString& contact, const QString& message, Completion completion);

/// Without the spaces and tabs at its ends. Line breaks stay.
QString trimmedBlanks(const QString& text);

/// The key of the text that says why this is neither a phone number nor an e-mail address; none when it is one.
std::optional<QString> contactProblem(const QString& contact);

} // namespace Support
