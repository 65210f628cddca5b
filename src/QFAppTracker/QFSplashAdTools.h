#pragma once

#include "Platform/Core/Json.h"
#include "Platform/Core/MainQueue.h"
#include "Platform/Sdk/SplashAd.h"

#include <QColor>

#include <memory>

enum class QFSlotType { banner = 1, splash, interstitial, feed, content, fullVideo, rewardVideo };

std::optional<QFSlotType> slotTypeOf(int code);

/// One advert slot.
struct QFSlotPlatform {
    /// The code of a `QFSlotType`.
    std::optional<int> type;
    std::optional<QString> slotid;
    MC_JSON_FIELDS(type, slotid)
};

/// The look of a splash ad's skip label.
struct QFtrackerConfigContent {
    std::optional<QRectF> frame;
    std::optional<double> jumpLabelBottomConstraint;
    std::optional<QString> jumpLabelText;
    bool jumpLabelHidden = false;
    std::optional<QColor> jumpLabelColor;
    std::optional<QColor> jumpLabelBackgroundColor;
};

/// Shows the ad that its owner has stored in it once that has loaded, and lets go of it when it closes.
class QFSplashAdTools : public SplashAdDelegate {
public:
    void splashAdDidLoad(SplashAd& ad) override;
    void splashAdFailedToPresent(SplashAd& ad, const Error& error) override;
    void splashAdWillClose(SplashAd& ad) override;

    std::unique_ptr<SplashAd> plashAd;
    std::optional<QFSlotPlatform> bannerModel;
    Action closeClosure;
    /// The ad stays until the owner drops it.
    Action errorClosure;
};
