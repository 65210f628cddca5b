/*
 * Writes each request to the journal, then posts the delegate's answer to the main queue; the slot
 * id alone decides between loaded and failed.
 */
#include "Platform/Sdk/SplashAd.h"

#include "Platform/Core/MainQueue.h"
#include "Platform/Sdk/SdkJournal.h"

namespace {

constexpr char kJournal[] = "adverts";

} // namespace

SplashAd::SplashAd(QString slotId, SplashAdDelegate& delegate) : m_slotId(std::move(slotId)), m_delegate(delegate) {}

void SplashAd::load()
{
    SdkJournal::record(kJournal, "load", {{"slotId", m_slotId}});
    postToMain(this, [this] {
        if (m_slotId.isEmpty())
            m_delegate.splashAdFailedToPresent(*this, {"The advert has no slot"});
        else
            m_delegate.splashAdDidLoad(*this);
    });
}

void SplashAd::showFullScreen(QWidget* window, const QImage& logo, QWidget* skipView)
{
    SdkJournal::record(kJournal, "show",
                       {{"slotId", m_slotId},
                        {"hasWindow", window != nullptr},
                        {"hasLogo", !logo.isNull()},
                        {"hasSkipView", skipView != nullptr}});
    // Posting lets the caller return from this method before the delegate hears of the closing,
    // when it may destroy the ad.
    postToMain(this, [this] { m_delegate.splashAdWillClose(*this); });
}
