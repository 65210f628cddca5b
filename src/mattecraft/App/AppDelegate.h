#pragma once

#include "QFCommonBridge/QFAppDelegate.h"

/// Brings the app up: first its services, then its window. Nothing here waits for the network.
class AppDelegate : public QFAppDelegate {
public:
    void willFinishLaunching() override;
    void didFinishLaunching() override;
    /// Always true.
    bool continueUserActivity(const QUrl& webpageURL) override;
};
