/*
 * Copies the app's fixed look into the platform's current `Theme`, field by field. `apply` reads
 * the template's colours, sizes and alphas, and `tableLook` and `edgeLook` turn its two tables
 * into the platform's types. Values that are not copied, such as the tables' own separators, can
 * be read from `shared()`.
 */
#include "mattecraft/Utils/CustomUI/QFThemeTemplate.h"

#include "Platform/UI/Theme.h"

const QFThemeTemplate& QFThemeTemplate::shared()
{
    static const QFThemeTemplate values;
    return values;
}

namespace {

SectionEdgeLook edgeLook(const QFThemeTemplate::SectionEdge& edge)
{
    // Filled by position, in another order than `SectionEdge`: size and weight are joined in one
    // font, and the background comes before the insets.
    return {systemFont(edge.fontSize, edge.weight), edge.textColor, edge.background, edge.contentInsets,
            edge.accessoryMargin};
}

TableLook tableLook(const QFThemeTemplate::Table& table)
{
    return {edgeLook(table.header), edgeLook(table.footer), table.warningCell, table.accessorySpacing};
}

} // namespace

void QFThemeTemplate::apply() const
{
    Theme& theme = Theme::current();
    theme.accent = controls.buttonTint;
    theme.placeholder = palette.placeholder;
    theme.separator = palette.separator;
    theme.destructive = palette.red;
    theme.mask = palette.maskDark;
    // One colour serves the whole theme; `groupedTable.selectedCell` is not read here.
    theme.selectedCell = plainTable.selectedCell;
    theme.highlightedAlpha = controls.highlightedAlpha;
    theme.disabledAlpha = controls.disabledAlpha;
    theme.textFieldInset = controls.textFieldInset;

    theme.barBackground = navigationBar.background;
    theme.barTint = navigationBar.tint;
    theme.barHairline = navigationBar.hairline;
    theme.barTitleSize = navigationBar.titleSize;
    theme.backImage = navigationBar.backImage;
    theme.barItemHighlightedAlpha = navigationBar.itemHighlightedAlpha;
    theme.barItemDisabledAlpha = navigationBar.itemDisabledAlpha;
    theme.selectedTabTitle = selectedTabTitle;

    theme.toolbarHighlightedAlpha = toolbar.highlightedAlpha;
    theme.toolbarDisabledAlpha = toolbar.disabledAlpha;
    theme.searchFieldCornerRadius = searchBar.cornerRadius;
    theme.placeholder = searchBar.placeholder;
    theme.plainTable = tableLook(plainTable);
    theme.groupedTable = tableLook(groupedTable);
    theme.badge = {badge.background,    badge.textColor,    badge.boldFontSize,
                   badge.contentInsets, badge.centerOffset, badge.updateIndicatorSize};
}
