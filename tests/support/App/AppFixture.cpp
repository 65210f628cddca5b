/*
 * Starts the app's delegate and waits until it is idle, optionally storing an earlier run's
 * agreement first.
 */
#include "support/App/AppFixture.h"

#include "Platform/Core/UserDefaults.h"

void AppFixture::launch()
{
    delegate.launch();
    settle();
}

void AppFixture::launchAgreed()
{
    UserDefaults::shared().set("service", "1");
    UserDefaults::shared().set("QFCommonBridge_attributeAppType", "appstore");
    launch();
}
