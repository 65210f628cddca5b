/*
 * Derives the login screens' measures from the device, the screen size and the language of the
 * texts.
 */
#include "QFShareLib/Kit/LoginMetrics.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFShareLib/Kit/LoginHelpers.h"

double loginLayoutScale()
{
    static const double scale = DeviceProfile::isPad() ? 1.1 : DeviceProfile::screenSize().width() / 375.0;
    return scale;
}

int keyWindowSafeAreaBottom()
{
    return DeviceProfile::bottomInset();
}

int navigationBarHeight()
{
    // Sizes must match exactly: 390 x 844 gives 91, while an unlisted size falls through to 64.
    const QSize screen = DeviceProfile::screenSize();
    if (screen == QSize(375, 812))
        return 94;
    if (screen == QSize(390, 844) || screen == QSize(428, 926))
        return 91;
    return screen == QSize(414, 896) ? 88 : 64;
}

double loginTitleFontSize()
{
    static const double size = (loginText("key_login_getcode") == "获取" ? 19 : 22) * loginLayoutScale();
    return size;
}
