#pragma once

#include <QUrl>

class QWidget;

namespace QFAppSetting {

/// The key-value cache of the rating prompt, and its two entries.
inline constexpr char kRatingCacheName[] = "kCommentAlertShowInfo";
inline constexpr char kCanShowAlertKey[] = "canShowAlert";
inline constexpr char kShowedTimesKey[] = "showedTimes";

/// Adds the entries that the rating prompt's record lacks.
void prepareRatingInfo();

/// Opens a link, and says `failure` for a second over `host` when the system cannot open it, at once or once it has
/// tried.
void openLink(const QUrl& link, const QString& failure, QWidget* host);
/// The app's page of the system settings, or says that it cannot be opened.
void openSystemSettings(QWidget* host);

/// The product's number at the maker's services.
int productId();
/// These are on the mainland or the overseas web site, by region.
QUrl termsUrl();
QUrl privacyUrl();

/// Whether the first of the user's preferred languages contains the text, letter case included. The tests below
/// look for "tw", "kr" and "jp" as written, which standard tags spell otherwise.
bool preferredLanguageContains(const QString& text);
bool isIndonesian();
bool isGerman();
bool isRussian();
bool isItalian();
bool isThai();
bool isTraditionalChinese();
bool isEnglish();
bool isFinnish();
bool isCzech();
bool isKorean();
bool isJapanese();
bool isChineseOrJapanese();

} // namespace QFAppSetting
