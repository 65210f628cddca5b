#pragma once

#include "Platform/UI/View.h"

// What the notices and the HUD are both made of. The widgets come at their own size.

Backdrop noticeBackdrop();
/// A spinner on a dark square.
View* makeWaitPanel(QWidget* parent);
/// White and centred; it wraps at `maximumWidth`.
Label* makeNoticeLabel(QWidget* parent, const QString& text, const QFont& font, int maximumWidth);
