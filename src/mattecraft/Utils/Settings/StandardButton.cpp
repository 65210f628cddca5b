/*
 * Fits the button to the common screen width less 32, so a width of 390 gives a button of 358 by
 * 48.
 */
#include "mattecraft/Utils/Settings/StandardButton.h"

#include "QFCommonConst/ScreenMetrics.h"

Button* makeStandardButton(QWidget* parent, const QString& objectName, const QString& title, const QColor& color)
{
    auto* button = new Button(parent, objectName, title,
                              {.font = systemFont(17), .textColor = Qt::white, .backdrop = {color, 10}});
    button->setFixedSize(kQFScreenWidth() - 32, 48);
    return button;
}
