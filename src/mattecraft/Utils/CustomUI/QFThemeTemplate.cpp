#include "mattecraft/Utils/CustomUI/QFThemeTemplate.h"

#include "Platform/UI/Theme.h"

const QFThemeTemplate& QFThemeTemplate::shared()
{
    static const QFThemeTemplate values;
    return values;
}

void QFThemeTemplate::apply() const
{
    Theme& theme = Theme::current();
    theme.accent = controls.buttonTint;
    theme.placeholder = palette.placeholder;
    theme.separator = palette.separator;
    theme.destructive = palette.red;
    theme.mask = palette.maskDark;
    theme.selectedCell = plainTable.selectedCell;
    theme.highlightedAlpha = controls.highlightedAlpha;
    theme.disabledAlpha = controls.disabledAlpha;
    theme.textFieldInset = controls.textFieldInset;

    theme.barBackground = navigationBar.background;
    theme.barTint = navigationBar.tint;
    theme.barHairline = navigationBar.hairline;
    theme.barTitleSize = navigationBar.titleSize;
    theme.backImage = navigationBar.backImage;
    theme.selectedTabTitle = selectedTabTitle;
}
