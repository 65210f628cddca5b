/*
 * Builds the store's addresses from the settings, and opens an address through the store's own
 * scheme or else as a web page over the top screen.
 */
#include "Platform/Sdk/Store/AppStore.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/Settings.h"
#include "Platform/Sdk/SdkJournal.h"
#include "Platform/UI/BrowserSheet.h"
#include "Platform/UI/PhoneWindow.h"

namespace {

constexpr char kJournal[] = "store";
constexpr char kScheme[] = "itms-apps";

QString appId()
{
    return Settings::required("store/app_id");
}

} // namespace

QUrl AppStore::appLink()
{
    return QString("%1://%2/app/id%3").arg(kScheme, Settings::required("store/host"), appId());
}

QUrl AppStore::writeReviewLink()
{
    QUrl link = appLink();
    link.setQuery("action=write-review");
    return link;
}

QUrl AppStore::webPage()
{
    return QString("https://%1/cn/app/%2").arg(Settings::required("store/web_host"), appId());
}

bool AppStore::open(const QUrl& url)
{
    SdkJournal::record(kJournal, "open", {{"url", url.toString()}});
    if (DeviceProfile::installedApps().contains(kScheme))
        return OpenUrl::open(url);

    Screen* presenter = PhoneWindow::shared().topScreen();
    // The fallback needs a screen to present over and a host to turn into a web page.
    if (!presenter || url.host().isEmpty())
        return false;
    // Only the scheme changes, so path and query reach the web page as they were. The sheet
    // ignores other schemes, so without this step nothing would appear.
    QUrl page = url;
    page.setScheme("https");
    presentBrowserSheet(*presenter, page);
    return true;
}

void AppStore::requestReview()
{
    SdkJournal::record(kJournal, "requestReview");
}
