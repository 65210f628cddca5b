#pragma once

#include "Platform/UI/ScrollView.h"

#include <map>

/// How a section's items lie. Each goes into the column that is shortest so far, which makes a table or a strip of one
/// column, a grid of equal items, and a waterfall of unequal ones. In a horizontal list the columns run sideways.
struct ListLayout {
    int columns = 1;
    /// Every item's size in the scrolling direction. With 0 and no `lengthOf`, items are square.
    double length = 0;
    /// For items of different sizes; `breadth` is the column's.
    std::function<double(int index, double breadth)> lengthOf;
    /// Between items, both ways.
    double spacing = 0;
    QMargins margins;
};

/// How cells are made, and filled for an item. A cell is reused for other items, so `fill` sets all that can differ.
struct ListCells {
    std::function<QWidget*()> make;
    std::function<void(QWidget&, int index)> fill;
};

template <typename Cell>
ListCells cellsOf(std::function<void(Cell&, int index)> fill)
{
    return {[] { return new Cell; },
            [fill = std::move(fill)](QWidget& cell, int index) { fill(static_cast<Cell&>(cell), index); }};
}

enum class TableStyle { plain, grouped };

/// A section's title in the theme's look of that style, for `ListSection::header` or, with `isFooter`, `footer`.
Label* makeSectionTitle(const QString& text, TableStyle style, bool isFooter = false);

/// A run of items with one kind of cell.
struct ListSection {
    std::function<int()> count;
    ListLayout layout;
    ListCells cells;
    std::function<void(int index)> onSelect;
    /// The list takes these over, and gives each its fixed size or its size hint. A hidden one takes no room.
    QWidget* header = nullptr;
    QWidget* footer = nullptr;
};

/// A table, grid, strip or waterfall that has cells only for the items in view:
///
///     list->addSection({.count = [this] { return m_photos.size(); },
///                       .layout = {.columns = 3, .spacing = 10},
///                       .cells = cellsOf<PhotoCell>([this](PhotoCell& cell, int i) { cell.setPhoto(m_photos[i]); }),
///                       .onSelect = [this](int i) { open(m_photos[i]); }});
///
/// A cell's object name is "<list's name>_<index>", from the second section on "<list's name>_<section>_<index>",
/// unless `fill` gives it another.
class ListView : public ScrollView {
    Q_OBJECT

public:
    using ScrollView::ScrollView;

    void addSection(ListSection section);
    void removeSections();

    /// Counts and measures the items again, and fills the cells in view.
    void reload();
    /// Fills the cells in view again, for a change that moves nothing, such as of the selection.
    void refill();

    /// None when the item is out of view.
    QWidget* cellAt(int index, int section = 0) const;
    /// The indexes of the items in view, ascending.
    QList<int> visibleItems(int section = 0) const;
    /// In the coordinates of `content()`; null when there is no such item.
    QRect itemFrame(int index, int section = 0);
    void scrollToItem(int index, ScrollPosition position = ScrollPosition::nearest, bool animated = false,
                      int section = 0);

protected:
    void layoutContent() override;

private:
    /// Frames are kept as for a vertical list.
    struct Section : ListSection {
        std::vector<QRect> frames;
        int longestItem = 0;
        /// Measured since its cells were filled.
        bool isStale = false;
        std::map<int, QWidget*> shown;
        std::vector<QWidget*> spare;
    };

    QRect oriented(const QRect& frame) const;
    bool needsMeasuring() const;
    void measure();
    int placeSupplement(QWidget* widget, int start);
    double measureItems(Section& section, double start) const;
    void showCells(int sectionIndex);
    QWidget* takeCell(int sectionIndex);
    void fill(int sectionIndex, int index, QWidget& cell);

    std::vector<Section> m_sections;
    std::optional<QSize> m_measuredSize;
    bool m_isLayingOut = false;
};

/// Pages side by side, each as large as the view.
class Pager : public ListView {
    Q_OBJECT

public:
    explicit Pager(QWidget* parent = nullptr);

    void setPages(std::function<int()> count, ListCells cells);
    /// The page that shows most.
    int page() const { return qRound(progress()); }
    /// The page index, with a fraction on the way between two.
    double progress() const;
    void setPage(int page, bool animated = false);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The width that the offset is a multiple of.
    int m_pageWidth;
};
