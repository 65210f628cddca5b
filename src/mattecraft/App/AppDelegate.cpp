/*
 * Start-up runs in two halves, each ending in the base class's own step. The first registers login
 * screens, services and photo destinations; the second builds the window and its tabs, queues the
 * privacy question if it is still open, and then asks for the version and clears cached files.
 */
#include "mattecraft/App/AppDelegate.h"

#include "Platform/UI/PhoneWindow.h"
#include "QFCommonBridge/QFCommonBridge.h"
#include "QFShareLib/Classic/ClassicScreens.h"
#include "QFShareLib/Declarative/DeclarativeScreens.h"
#include "mattecraft/App/Destinations.h"
#include "mattecraft/App/PrivacyAgreement.h"
#include "mattecraft/App/QFRootTabController.h"
#include "mattecraft/Sections/Main/Common/VersionUpdate/VersionUpdate.h"
#include "mattecraft/Sections/Main/Template/Packages/QFFileTools.h"
#include "mattecraft/Utils/CustomUI/QFThemeTemplate.h"
#include "mattecraft/Utils/Services/AppServices.h"

#include <ctime>

void AppDelegate::willFinishLaunching()
{
    installClassicLoginScreens();
    installDeclarativeLoginScreens();
    startAppServices();
    installPhotoDestinations();
    QFAppDelegate::willFinishLaunching();
}

void AppDelegate::didFinishLaunching()
{
    // Loads the time zone into the C library's shared state; localtime_r, unlike localtime, is not
    // bound to do this itself.
    tzset();
    QFThemeTemplate::shared().apply();
    PhoneWindow& window = PhoneWindow::shared();
    window.setWindowTitle(QFCommonTools::appName());
    window.setWindowIcon(QPixmap::fromImage(imageNamed("toplogo")));
    // Posted rather than called, because the agreement is presented on the root screen, which is
    // only set below.
    if (!hasAgreedToPrivacy())
        postToMain(&window, showPrivacyAgreement);
    window.setRootScreen(makeRootTabController());
    window.show();

    QFCommonBridge::product::versionUpdate("appStore", VersionUpdate::handleVersionContent);
    QFFileTools::clearCachedFiles();
    QFAppDelegate::didFinishLaunching();
}

bool AppDelegate::continueUserActivity(const QUrl& webpageURL)
{
    // The base class handles the link, but its result is dropped, so the caller sees true whatever
    // happened there.
    QFAppDelegate::continueUserActivity(webpageURL);
    return true;
}
