#pragma once

#include "Platform/Core/Result.h"

#include <QImage>
#include <QObject>

class QWidget;
class SplashAd;

class SplashAdDelegate {
public:
    virtual ~SplashAdDelegate() = default;

    virtual void splashAdDidLoad(SplashAd& ad) = 0;
    virtual void splashAdFailedToPresent(SplashAd& ad, const Error& error) = 0;
    /// The delegate may destroy the ad.
    virtual void splashAdWillClose(SplashAd& ad) = 0;
};

/// The stand-in for the advertising SDK's splash ad. It shows nothing, and writes to the `SdkJournal` "adverts".
/// The delegate, which must outlive it, hears from it on later turns of the main loop.
class SplashAd : public QObject {
public:
    SplashAd(QString slotId, SplashAdDelegate& delegate);

    /// Fails for an empty slot id.
    void load();
    /// Closes again at once.
    void showFullScreen(QWidget* window, const QImage& logo, QWidget* skipView);

private:
    QString m_slotId;
    SplashAdDelegate& m_delegate;
};
