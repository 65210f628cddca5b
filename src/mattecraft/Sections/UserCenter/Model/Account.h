#pragma once

#include "QFShareLib/Records/LoginVocabulary.h"
#include "QFShareLib/Records/QFUserContent.h"

/// A user in short, for `Json::decodeLeniently`.
struct QFUserInfoModel {
    QString nickname;
    QString avatar;
    QString email;
    QString telephone;
    qint64 user_id = 0;
    MC_JSON_FIELDS(nickname, avatar, email, telephone, user_id)
};

/// None when nothing is stored, or a text that names no login type.
std::optional<QFLastLoginType> storedLoginType();

/// Whether the last login was one as guest.
bool isTouristLogin();

/// Blank while nobody is signed in.
QFUser currentUser();

/// Empty unless it is a web address.
QUrl currentAvatarUrl();

/// Signs out at the user's own wish.
void signOut();
/// After the account is deleted: nothing offers to log in to it again.
void forgetDeletedAccount();

// These two change the signed-in account at the service and then wherever the app keeps it. Without an account they
// fail at once.
void changeNickname(const QString& nickname, std::function<void(bool isChanged)> completion);
void changeAvatar(const QImage& picture, std::function<void(bool isChanged)> completion);

/// The key of the text that says why this is no nickname; none for a good one.
std::optional<QString> nicknameProblem(const QString& nickname);

/// Whether today's three changes have been made.
bool isNicknameLimitReached();
