#pragma once

#include "Platform/UI/Controls.h"

/// The wide button of a screen's main action.
Button* makeStandardButton(QWidget* parent, const QString& objectName, const QString& title, const QColor& color);
