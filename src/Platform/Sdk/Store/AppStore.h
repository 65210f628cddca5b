#pragma once

#include <QUrl>

/// Stand-ins for the phone's app store and its review prompt. They write to the `SdkJournal` "store".
namespace AppStore {

// This app's addresses, from the settings "store/host", "store/web_host" and "store/app_id".
QUrl appLink();
QUrl writeReviewLink();
QUrl webPage();

/// Hands the address to the store, if the profile has "itms-apps" among its installed apps. Without it, a sheet shows
/// the web page of the same name. False when nothing could be shown.
bool open(const QUrl& url);

/// No prompt is shown.
void requestReview();

} // namespace AppStore
