/*
 * Maps slot codes and drives one splash ad from loading to closing.
 */
#include "QFAppTracker/QFSplashAdTools.h"

#include "Platform/UI/PhoneWindow.h"

std::optional<QFSlotType> slotTypeOf(int code)
{
    // The cast accepts any number, so the range is checked afterwards: 7 gives `rewardVideo`, 0
    // and 8 give none.
    const auto type = QFSlotType(code);
    return type >= QFSlotType::banner && type <= QFSlotType::rewardVideo ? std::optional(type) : std::nullopt;
}

void QFSplashAdTools::splashAdDidLoad(SplashAd&)
{
    if (plashAd)
        plashAd->showFullScreen(&PhoneWindow::shared(), QImage(), nullptr);
}

void QFSplashAdTools::splashAdFailedToPresent(SplashAd&, const Error&)
{
    notify(errorClosure);
}

void QFSplashAdTools::splashAdWillClose(SplashAd&)
{
    plashAd.reset();
    notify(closeClosure);
}
