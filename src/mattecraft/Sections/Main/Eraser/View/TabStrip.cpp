/*
 * Places title buttons by hand in a scrolling strip and marks the one at the current index. A tap
 * goes through setCurrent() and then reports to onSelect, while setCurrent() called from code
 * reports nothing. New titles rebuild the buttons and keep the index.
 */
#include "mattecraft/Sections/Main/Eraser/View/TabStrip.h"

namespace {

constexpr int kStripHeight = 44;
constexpr int kTabHeight = 28;
constexpr int kTabPadding = 13;
constexpr int kSideMargin = 16;
constexpr int kTabGap = 4;

} // namespace

TabStrip::TabStrip(QWidget* parent, const QString& name) : ScrollView(parent, Qt::Horizontal)
{
    setObjectName(name);
    setShowsIndicator(false);
    setFixedHeight(kStripHeight);
}

void TabStrip::setTitles(const QStringList& titles)
{
    for (Button* tab : std::exchange(m_tabs, {}))
        discard(tab);

    const Theme& theme = Theme::current();
    const ButtonLook look{.font = systemFont(14), .textColor = theme.secondaryText};
    const ButtonLook selectedLook{.font = systemFont(14, QFont::Medium),
                                  .textColor = theme.accent,
                                  .backdrop = {withAlpha(theme.accent, 0.1), kTabHeight / 2.0}};
    // Text widths of 40 and 50 give tabs at 16 and 86, 66 and 76 wide, and a content length of
    // 178.
    int left = kSideMargin;
    for (int index = 0; index < titles.size(); ++index) {
        const QString name = QString("%1_%2").arg(objectName()).arg(index);
        auto* tab = new Button(content(), name, titles[index], look, [this, index] {
            // Set first, so that current() is already right inside the callback.
            setCurrent(index);
            notify(onSelect, index);
        });
        tab->setSelectedLook(selectedLook);
        // Measured in the selected look's heavier font, so that marking a tab needs no new layout.
        tab->setGeometry(left, kStripHeight - kTabHeight - kTabGap,
                         textWidth(titles[index], selectedLook.font) + 2 * kTabPadding, kTabHeight);
        tab->show();
        left += tab->width() + kTabGap;
        m_tabs << tab;
    }
    setContentLength(left - kTabGap + kSideMargin);
    // If the kept index lies beyond the new titles, no tab is marked.
    setCurrent(m_current);
}

void TabStrip::setCurrent(int index)
{
    m_current = index;
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setSelected(i == index);
    // value() gives null for an index out of range, so nothing scrolls then, nor while the strip
    // is hidden.
    if (const Button* tab = m_tabs.value(index); tab && isVisible())
        scrollTo(tab->geometry(), ScrollPosition::center, true);
}
