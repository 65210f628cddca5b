#pragma once

#include "Platform/Core/MainQueue.h"

#include <QUrl>

/// Addresses that leave the app for another one, and those that come in. Main thread only.
namespace OpenUrl {

using Handler = std::function<bool(const QUrl& url)>;
/// Returns whether it has set about opening the address; `didFail` runs if it gives up after that.
using Opener = std::function<bool(const QUrl& url, const Action& didFail)>;

/// True for web, mail and telephone addresses, and for the schemes of the profile's installed apps.
bool canOpen(const QUrl& url);
/// Hands the address to the desktop, never through a shell; one in the app's own scheme comes straight back in.
/// Addresses that name local or inline content (file, about, data, blob, javascript) are refused. The desktop tells
/// only later that nothing took the address, such as a web page where no browser is set up: then `didFail` runs.
bool open(const QUrl& url, Action didFail = {});
/// Opening this shows the app's settings.
QUrl settingsUrl();
/// Shows those settings inside the window. Without it, the desktop opens the settings file.
void setSettingsPage(std::function<void()> show);
/// Takes the desktop's place, as tests do.
void setOpener(Opener opener);
/// The desktop's own opener.
Opener desktopOpener();

/// Offers the app an address from outside, and tells whether it was taken.
bool receive(const QUrl& url);
void setReceiver(Handler receiver);

} // namespace OpenUrl
