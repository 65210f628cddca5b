#pragma once

#include "Platform/UI/Controls.h"

/// Lets the button answer presses up to `size` points outside its frame, as far as its parent reaches.
void expandSize(QAbstractButton* button, int size);
/// Where the button answers presses, in its own coordinates.
QRect expandRect(const QAbstractButton* button);

/// Disables the button and shows a white spinner in place of its title, until `stopQueryAnimate`.
void startQueryAnimate(Button* button);
void stopQueryAnimate(Button* button);
/// None before the first start.
Spinner* activityIndicator(const Button* button);

/// Puts the image left of (0), right of (1), above (2) or below (3) the title.
void layoutButtonWithEdgeInsetsStyle(Button* button, int style, int imageTitleSpace);

Button* creatWhiteBarMoreInfoItem(QWidget* parent, bool isBlackStyle, Action handler);
Button* creatAddButtonItem(QWidget* parent, Action handler);
