#pragma once

#include "Platform/Core/Settings.h"

/// Gives the app the larger phone's screen, 414 by 896 points. Call it before the first screen is made.
inline void useWidePhone()
{
    Settings::set("device/width", "414");
    Settings::set("device/height", "896");
}

/// A fixture whose screens are laid out for the larger phone.
template <class Base>
class OnWidePhone : public Base {
protected:
    OnWidePhone() { useWidePhone(); }
};
