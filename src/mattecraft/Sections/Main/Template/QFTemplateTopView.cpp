/*
 * Draws the category tabs and moves the emphasis between them. While the pages scroll, a
 * fractional progress sets each title's size and colour; `selectTab` then fixes the index and
 * centres the tab. Selecting also changes the tabs' widths, which scrolling does not.
 */
#include "mattecraft/Sections/Main/Template/QFTemplateTopView.h"

#include <QPainter>

namespace {

constexpr double kSelectedScale = 19.0 / 15;

} // namespace

QFTemplateThemeCell::QFTemplateThemeCell() : Label(nullptr, {}, systemFont(15, QFont::DemiBold)) {}

void QFTemplateThemeCell::setEmphasis(double emphasis)
{
    // Halfway, at 0.5, the scale is about 1.13, so the 15-point title looks like 17 points. The
    // colour goes from grey to green by the same share.
    m_scale = std::lerp(1.0, kSelectedScale, emphasis);
    const auto blend = [emphasis](double plain, double selected) {
        return float(std::lerp(plain, selected, emphasis));
    };
    setTextColor(QColor::fromRgbF(blend(0.4, 0), blend(0.4, 0.8), blend(0.4, 0.56)));
    update();
}

void QFTemplateThemeCell::paintEvent(QPaintEvent*)
{
    // A tab gets its wider frame only once it is selected; until then its title must still fit.
    const double scale = std::min(m_scale, double(width()) / std::max(1, textWidth(text(), font())));
    QPainter painter(this);
    // With the origin in the middle of the tab, the title grows evenly to all sides. The empty
    // rectangle only marks that point, and `TextDontClip` lets the text reach beyond it.
    painter.translate(QRectF(rect()).center());
    painter.scale(scale, scale);
    painter.setPen(textColor());
    painter.drawText(QRectF(), Qt::AlignCenter | Qt::TextDontClip, text());
}

QFTemplateTopView::QFTemplateTopView(QWidget* parent) : ListView(parent, Qt::Horizontal)
{
    setObjectName("templateTabs");
    setShowsIndicator(false);
    addSection({.count = [this] { return int(m_themeModels.size()); },
                .layout = {.lengthOf = [this](int index, double) { return tabWidth(index); },
                           .spacing = 20,
                           .margins = {16, 0, 16, 0}},
                .cells = cellsOf<QFTemplateThemeCell>([this](QFTemplateThemeCell& cell, int index) {
                    cell.setText(m_themeModels[index].title.value_or(""));
                    // At a progress of 1.25, tab 1 gets 0.75, tab 2 gets 0.25 and the others 0.
                    cell.setEmphasis(std::max(0.0, 1 - std::abs(m_progress - index)));
                }),
                .onSelect =
                    [this](int index) {
                        selectTab(index);
                        emit topViewDidSelect(index);
                    }});
}

void QFTemplateTopView::setThemeModels(const TemplateCategories& models)
{
    m_themeModels = models;
    reload();
}

void QFTemplateTopView::selectTab(int index)
{
    m_selectedIndex = index;
    m_progress = index;
    // The widths depend on the selected index, so the tabs must be laid out again before the strip
    // scrolls to one.
    reload();
    scrollToItem(index, ScrollPosition::center, true);
}

void QFTemplateTopView::updateScrollProgress(double progress)
{
    m_progress = progress;
    // Only the emphasis has changed, not the widths, so the cells are filled again without a new
    // layout.
    refill();
}

int QFTemplateTopView::tabWidth(int index) const
{
    // Measured one point larger than the title is drawn, 16 for 15 and 20 for 19, which leaves a
    // little room around it.
    return textWidth(m_themeModels[index].title.value_or(""),
                     systemFont(index == m_selectedIndex ? 20 : 16, QFont::DemiBold));
}
