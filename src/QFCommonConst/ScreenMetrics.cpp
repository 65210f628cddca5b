#include "QFCommonConst/ScreenMetrics.h"

#include "Platform/Core/DeviceProfile.h"

#include <cmath>

namespace {

constexpr QSizeF kDesignSize(375, 667);

bool hasHeight(int height)
{
    return DeviceProfile::screenSize().height() == height;
}

} // namespace

double qfScreenScale()
{
    static const double scale = DeviceProfile::screenScale();
    return scale;
}

QRect kQFScreenBounds()
{
    return {QPoint(), kQFScreenSize()};
}

QSize kQFScreenSize()
{
    static const QSize size = DeviceProfile::screenSize();
    return size;
}

int kQFScreenWidth()
{
    return kQFScreenSize().width();
}

int kQFScreenHeight()
{
    return kQFScreenSize().height();
}

bool IS_IPhoneX_All()
{
    return kQFScreenHeight() == 812 || kQFScreenHeight() == 896;
}

bool b_IPhoneX_All()
{
    static const bool isNotched = QFiPhoneX() || QFiPhoneXR();
    return isNotched;
}

int kQFNavBarHeight()
{
    return IS_IPhoneX_All() ? 88 : 64;
}

int kQFStatusBarHeight()
{
    return IS_IPhoneX_All() ? 44 : 20;
}

int kQFTabBarHeight()
{
    return IS_IPhoneX_All() ? 83 : 49;
}

int kQFSafeAreaBottomHeight()
{
    return IS_IPhoneX_All() ? 34 : 0;
}

double qfScreenWidthRatio()
{
    return kQFScreenWidth() / kDesignSize.width();
}

double qfScreenHeightRatio()
{
    return kQFScreenHeight() / kDesignSize.height();
}

double QFAdaptedWidth(double width)
{
    return std::ceil(float(width)) * qfScreenWidthRatio();
}

double QFAdaptedHeight(double height)
{
    return std::ceil(float(height)) * qfScreenHeightRatio();
}

bool QFiPhone4()
{
    return hasHeight(480);
}

bool QFiPhone5()
{
    return hasHeight(568);
}

bool QFiPhone6()
{
    return hasHeight(667);
}

bool QFiPhone6plus()
{
    return hasHeight(736);
}

bool QFiPhoneX()
{
    return hasHeight(812);
}

bool QFiPhoneXR()
{
    return hasHeight(896);
}
