#pragma once

#include <QUrl>

#include <functional>

/// Addresses that leave the app for another one, and those that come in. Main thread only.
namespace OpenUrl {

using Handler = std::function<bool(const QUrl& url)>;

/// True for web, mail and telephone addresses, and for the schemes of the profile's installed apps.
bool canOpen(const QUrl& url);
/// Hands the address to the desktop, never through a shell; one in the app's own scheme comes straight back in.
/// Addresses that name local or inline content (file, about, data, blob, javascript) are refused.
bool open(const QUrl& url);
/// Opening this shows the app's settings.
QUrl settingsUrl();
/// Shows those settings inside the window. Without it, the desktop opens the settings file.
void setSettingsPage(std::function<void()> show);
/// Takes the desktop's place, as tests do.
void setOpener(Handler opener);

/// Offers the app an address from outside, and tells whether it was taken.
bool receive(const QUrl& url);
void setReceiver(Handler receiver);

} // namespace OpenUrl
