#pragma once

#include <QRect>

// Measures are whole points. They are read once and then kept.

double qfScreenScale();
QRect kQFScreenBounds();
QSize kQFScreenSize();
int kQFScreenWidth();
int kQFScreenHeight();

/// Whether the screen is 812 or 896 points tall. No other height counts as notched here.
bool IS_IPhoneX_All();
bool b_IPhoneX_All();
/// The status bar is part of it.
int kQFNavBarHeight();
int kQFStatusBarHeight();
/// The bottom inset is part of it.
int kQFTabBarHeight();
int kQFSafeAreaBottomHeight();

/// This screen against the design screen of 375 × 667.
double qfScreenWidthRatio();
double qfScreenHeightRatio();
/// A design length, rounded up and then scaled to this screen.
double QFAdaptedWidth(double width);
double QFAdaptedHeight(double height);

// Tests of the screen's height, which ask afresh at every call.

bool QFiPhone4();
bool QFiPhone5();
bool QFiPhone6();
bool QFiPhone6plus();
bool QFiPhoneX();
bool QFiPhoneXR();
