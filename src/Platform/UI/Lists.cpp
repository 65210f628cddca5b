/*
 * Turns a count of items into frames along one scrolling axis and keeps cell widgets just for the
 * frames in view. A layout pass measures first if the size or a count has changed, which rebuilds
 * the frames and marks the sections stale. Then cells that left the view become spares, and newly
 * visible items take a spare or a new cell. Frames are computed as for a vertical list and
 * transposed where they meet widgets, so the arithmetic exists once.
 */
#include "Platform/UI/Lists.h"

#include "Platform/UI/Gestures.h"

#include <QScopedValueRollback>

#include <algorithm>

Label* makeSectionTitle(const QString& text, TableStyle style, bool isFooter)
{
    const TableLook& table = style == TableStyle::plain ? Theme::current().plainTable : Theme::current().groupedTable;
    const SectionEdgeLook& look = isFooter ? table.footer : table.header;
    auto* title = new Label(nullptr, text, look.font, look.textColor);
    title->setObjectName(isFooter ? "sectionFooter" : "sectionHeader");
    title->setWordWrap(true);
    title->setContentsMargins(look.contentInsets);
    if (look.background.isValid())
        title->setBackdrop({look.background});
    return title;
}

void ListView::addSection(ListSection section)
{
    for (QWidget* supplement : {section.header, section.footer}) {
        if (!supplement)
            continue;
        // A widget that was never shown also reports itself hidden, so the explicit flag tells a
        // caller's hide() from that. It is read before setParent(), which hides the widget.
        const bool staysHidden = supplement->isHidden() && supplement->testAttribute(Qt::WA_WState_ExplicitShowHide);
        supplement->setParent(content());
        supplement->setVisible(!staysHidden);
    }
    m_sections.push_back({std::move(section)});
    // A section without items has as many frames as its count, zero, so needsMeasuring() would not
    // notice it; the reset makes the next layout place its header and footer.
    m_measuredSize.reset();
    layoutContent();
}

void ListView::removeSections()
{
    for (QWidget* child : content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        discard(child);
    m_sections.clear();
    reload();
}

void ListView::reload()
{
    // Forces a measurement even if size and counts are the same. Measuring marks the sections
    // stale, so cells that stay in view are filled too.
    m_measuredSize.reset();
    layoutContent();
}

void ListView::refill()
{
    if (needsMeasuring())
        return reload();
    for (int section = 0; section < std::ssize(m_sections); ++section) {
        for (const auto& [index, cell] : m_sections[section].shown)
            fill(section, index, *cell);
    }
}

QWidget* ListView::cellAt(int index, int section) const
{
    if (section < 0 || section >= std::ssize(m_sections))
        return nullptr;
    const auto& shown = m_sections[section].shown;
    return shown.contains(index) ? shown.at(index) : nullptr;
}

QList<int> ListView::visibleItems(int section) const
{
    QList<int> indexes;
    if (section >= 0 && section < std::ssize(m_sections)) {
        for (const auto& item : m_sections[section].shown)
            indexes << item.first;
    }
    return indexes;
}

QRect ListView::itemFrame(int index, int section)
{
    if (needsMeasuring())
        measure();
    if (section < 0 || section >= std::ssize(m_sections) || index < 0 ||
        index >= std::ssize(m_sections[section].frames))
        return {};
    return oriented(m_sections[section].frames[index]);
}

void ListView::scrollToItem(int index, ScrollPosition position, bool animated, int section)
{
    if (const QRect frame = itemFrame(index, section); !frame.isNull())
        scrollTo(frame, position, animated);
}

void ListView::layoutContent()
{
    // Until the first resize event the size is no real one, and cells made for it would be wasted.
    if (m_isLayingOut || !(testAttribute(Qt::WA_Resized) || isVisible()))
        return;
    if (needsMeasuring())
        measure();
    const QScopedValueRollback guard(m_isLayingOut, true);
    for (int section = 0; section < std::ssize(m_sections); ++section)
        showCells(section);
}

// Swapping both corner and size is its own inverse, so this converts in either direction: in a
// horizontal list (0, 50, 300, 40) becomes (50, 0, 40, 300) and back.
QRect ListView::oriented(const QRect& frame) const
{
    return orientation() == Qt::Vertical ? frame : QRect(frame.topLeft().transposed(), frame.size().transposed());
}

bool ListView::needsMeasuring() const
{
    // A count that changed without a reload must never lead to filling an item that is gone.
    return m_measuredSize != QSize(breadth(), viewLength()) ||
           std::ranges::any_of(m_sections, [](const Section& section) {
               return (section.count ? section.count() : 0) != std::ssize(section.frames);
           });
}

void ListView::measure()
{
    // While this is set, layoutContent() returns at once, so a layout triggered from in here can't
    // show cells from half-built frames.
    const QScopedValueRollback guard(m_isLayingOut, true);
    m_measuredSize = QSize(breadth(), viewLength());
    int end = 0;
    for (Section& section : m_sections) {
        end = placeSupplement(section.header, end);
        end = qRound(measureItems(section, end));
        end = placeSupplement(section.footer, end);
        section.isStale = true;
    }
    setContentLength(end);
}

// Returns where the next thing starts. The size limits are applied last, so a fixed size beats the
// hint.
int ListView::placeSupplement(QWidget* widget, int start)
{
    if (!widget || widget->isHidden())
        return start;
    QSize size = widget->sizeHint().isValid() ? widget->sizeHint() : QSize(0, 0);
    if (orientation() == Qt::Vertical && widget->hasHeightForWidth())
        size.setHeight(widget->heightForWidth(breadth()));
    size = size.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
    const int length = oriented({{}, size}).height();
    widget->setGeometry(oriented({0, start, breadth(), length}));
    return start + length;
}

double ListView::measureItems(Section& section, double start) const
{
    const ListLayout& layout = section.layout;
    const QMargins& m = layout.margins;
    const QMargins margins = orientation() == Qt::Vertical ? m : QMargins(m.top(), m.left(), m.bottom(), m.right());
    const int count = section.count ? section.count() : 0;
    const int columns = std::max(1, layout.columns);
    // A breadth of 320 with three columns, spacing 10 and no margins gives (320 - 20) / 3 = 100,
    // so the columns start at 0, 110 and 220.
    const double itemBreadth =
        std::max(0.0, (breadth() - margins.left() - margins.right() - layout.spacing * (columns - 1)) / columns);

    section.frames.clear();
    section.frames.reserve(count);
    section.longestItem = 0;
    std::vector<double> nextStarts(columns, start + margins.top());
    for (int index = 0; index < count; ++index) {
        // This finds the first of equally short columns, so items of equal length fill row by row.
        const auto shortest = std::ranges::min_element(nextStarts);
        const double length = layout.lengthOf     ? layout.lengthOf(index, itemBreadth)
                              : layout.length > 0 ? layout.length
                                                  : itemBreadth;
        const double x = margins.left() + (itemBreadth + layout.spacing) * double(shortest - nextStarts.begin());
        // Edges are rounded, not sizes, so adjoining items leave no gap: three columns in 100
        // without spacing have edges 0, 33, 67 and 100, hence widths 33, 34 and 33.
        section.frames.emplace_back(qRound(x), qRound(*shortest), qRound(x + itemBreadth) - qRound(x),
                                    qRound(*shortest + length) - qRound(*shortest));
        section.longestItem = std::max(section.longestItem, section.frames.back().height());
        *shortest += length + layout.spacing;
    }
    // Each used column's next start includes a spacing after its last item, which is taken off
    // again. Without items not even the margins take room.
    return count == 0 ? start : std::ranges::max(nextStarts) - layout.spacing + margins.bottom();
}

void ListView::showCells(int sectionIndex)
{
    Section& section = m_sections[sectionIndex];
    const QRect area = oriented(visibleArea());
    const int count = int(section.frames.size());
    const auto isInView = [&](int index) { return index < count && section.frames[index].intersects(area); };

    // Spares added after this point have just left the view and are still visible. takeCell()
    // takes from the end, so they are reused first, and the loop at the end hides those left over.
    const size_t hiddenSpares = section.spare.size();
    std::erase_if(section.shown, [&](const auto& item) {
        if (!isInView(item.first))
            section.spare.push_back(item.second);
        return !isInView(item.first);
    });

    // Items start in ascending order, whatever their column.
    const auto first = std::ranges::lower_bound(section.frames, area.top() - section.longestItem, {}, &QRect::top);
    const bool isStale = std::exchange(section.isStale, false);
    // An item that starts above the view can still reach into it, by the longest item's length at
    // most: with the view at 1000 and a longest item of 300, the search begins at the first top of
    // 700 or more.
    for (int index = int(first - section.frames.begin()); index < count; ++index) {
        if (section.frames[index].top() > area.bottom())
            break;
        const bool isNew = !section.shown.contains(index);
        if (!isInView(index) || !(isNew || isStale))
            continue;
        QWidget* cell = isNew ? section.shown[index] = takeCell(sectionIndex) : section.shown[index];
        cell->setGeometry(oriented(section.frames[index]));
        fill(sectionIndex, index, *cell);
        cell->show();
    }
    for (size_t spare = hiddenSpares; spare < section.spare.size(); ++spare)
        section.spare[spare]->hide();
}

QWidget* ListView::takeCell(int sectionIndex)
{
    Section& section = m_sections[sectionIndex];
    if (!section.spare.empty()) {
        QWidget* cell = section.spare.back();
        section.spare.pop_back();
        return cell;
    }
    QWidget* cell = section.cells.make();
    cell->setParent(content());
    if (section.onSelect) {
        // The gesture is attached once, but the cell's item changes with reuse, so the tap looks
        // up the index that the cell shows at that moment.
        addTapGesture(cell, [this, cell, sectionIndex] {
            for (const int index : visibleItems(sectionIndex)) {
                if (cellAt(index, sectionIndex) == cell)
                    return notify(m_sections[sectionIndex].onSelect, index);
            }
        });
    }
    return cell;
}

void ListView::fill(int sectionIndex, int index, QWidget& cell)
{
    const QString section = sectionIndex > 0 ? QString("_%1").arg(sectionIndex) : QString();
    cell.setObjectName(objectName() + section + QString("_%1").arg(index));
    m_sections[sectionIndex].cells.fill(cell, index);
}

// The page width is kept at 1 or more because progress() divides by it.
Pager::Pager(QWidget* parent) : ListView(parent, Qt::Horizontal), m_pageWidth(std::max(1, width()))
{
    setPaging(true);
    setShowsIndicator(false);
}

void Pager::setPages(std::function<int()> count, ListCells cells)
{
    removeSections();
    addSection({.count = std::move(count),
                .layout = {.lengthOf = [this](int, double) { return double(width()); }},
                .cells = std::move(cells)});
}

double Pager::progress() const
{
    return offset() / m_pageWidth;
}

void Pager::setPage(int page, bool animated)
{
    m_pageWidth = std::max(1, width());
    scrollToItem(page, ScrollPosition::start, animated);
}

void Pager::resizeEvent(QResizeEvent* event)
{
    // page() is worked out before setPage() stores the new width. Page 2 at a width of 320 has
    // offset 640; after widening to 480 this still gives 640 / 320 = 2, where the new width would
    // give 1.
    setPage(page());
    ListView::resizeEvent(event);
}
