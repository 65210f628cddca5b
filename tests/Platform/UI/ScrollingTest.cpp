/*
 * Exercises scrolling containers with drags, flings and wheel steps: a plain scroll view, lists
 * and grids that reuse cells, a pager and a zooming view. Each test puts its view into the same
 * frame, 375 by 500, so expected offsets follow from the content's length less 500. Lists read
 * their length and cells through callbacks into the fixture, which counts the cells made and
 * records the items selected. Gliding and springing back need the clock moved on before the final
 * offset is checked.
 */
#include "Platform/UI/Lists.h"
#include "Platform/UI/ZoomView.h"

#include "support/Fixture.h"
#include "support/Phone.h"

using namespace testing;

namespace {

class Scrolling : public Fixture {
protected:
    template <typename T>
    T* add(T* view)
    {
        view->setObjectName("list");
        view->setGeometry(0, 100, 375, 500);
        view->show();
        return view;
    }

    ListCells numberedCells()
    {
        // The comma operator counts the cell and then returns it. The label gets its number
        // separately, as a reused cell is filled again for another index.
        return {[this] { return ++madeCells, new Label; },
                [](QWidget& cell, int index) { static_cast<Label&>(cell).setText(QString::number(index)); }};
    }

    ListView* addList(const ListLayout& layout)
    {
        auto* list = add(new ListView(screen));
        // Reads the member on each call, so a test can change the length of the list by assigning
        // to count.
        list->addSection({.count = [this] { return count; },
                          .layout = layout,
                          .cells = numberedCells(),
                          .onSelect = [this](int index) { selected << index; }});
        return list;
    }

    void fling(QPoint from, QPoint way)
    {
        phone.press(from);
        // The pause gives the movement a finite speed: 100 points in 50 ms are 2000 a second,
        // still in force at the release.
        advance(50ms);
        phone.moveTo(from + way);
        phone.release(from + way);
    }

    Phone phone;
    Screen* screen = phone.showRoot(std::make_unique<Screen>());
    int count = 10'000;
    int madeCells = 0;
    QList<int> selected;
};

TEST_F(Scrolling, FollowsItsLayoutAndSpringsBackFromTheEnds)
{
    auto* view = add(new ScrollView(screen));
    auto* tall = new View;
    tall->setFixedHeight(800);
    makeColumn(view->content())->addWidget(tall);
    tall->show();
    pump();
    // 800 of content less the 500 on view.
    EXPECT_EQ(view->maximumOffset(), 300);

    phone.drag({100, 500}, {100, 400});
    EXPECT_EQ(view->offset(), 100);
    phone.wheel({100, 400}, -10);
    EXPECT_EQ(view->offset(), 300);
    // At the end already, so the content gives way by less than the 100 dragged and springs back
    // within the second.
    phone.drag({100, 500}, {100, 400});
    EXPECT_THAT(view->offset(), AllOf(Gt(300), Lt(400)));
    advance(1s);
    EXPECT_EQ(view->offset(), 300);

    tall->setFixedHeight(550);
    // Lets the layout run: with 550 of content the largest offset is 50, and the view must give up
    // its old 300.
    pump();
    EXPECT_EQ(view->offset(), 50);
}

TEST_F(Scrolling, AFlingGlidesOnAndThePressThatStopsItSelectsNothing)
{
    ListView* list = addList({.length = 50});
    fling({100, 500}, {0, -100});
    advance(200ms);
    const double caught = list->offset();
    // More than the 100 of the drag itself, so the list has glided on after the release.
    EXPECT_GT(caught, 200);
    // This press catches the moving list, so its release must neither select the row beneath nor
    // let the glide resume.
    phone.clickAt({100, 300});
    advance(2s);
    EXPECT_EQ(list->offset(), caught);
    EXPECT_THAT(selected, IsEmpty());
}

TEST_F(Scrolling, AHugeGridReusesAScreenfulOfCells)
{
    ListView* list = addList({.columns = 3, .spacing = 10, .margins = {10, 10, 10, 10}});
    // Over a hundred jumps through 10,000 items; making new cells at each stop would soon pass the
    // limit of 18, which is six rows of three.
    for (int index = 0; index < count; index += 97)
        list->scrollToItem(index, ScrollPosition::center);
    list->scrollToItem(count - 1);
    EXPECT_LE(madeCells, 18);
    phone.clickText("9999");
    phone.click("list_9995");
    EXPECT_THAT(selected, ElementsAre(9999, 9995));

    count = 2;
    // The wheel makes the list look at count again; cells beyond the new end must vanish, not
    // linger with old numbers.
    phone.wheel({100, 300}, 1);
    EXPECT_THAT(phone.texts(), UnorderedElementsAre("0", "1"));
}

TEST_F(Scrolling, AWaterfallFillsTheShortestColumnAndSectionsFollowTheirHeaders)
{
    count = 4;
    const std::vector<double> lengths{200, 50, 60, 70};
    ListView* list = addList({.columns = 2,
                              .lengthOf = [&](int index, double) { return lengths[index]; },
                              .spacing = 15,
                              .margins = {20, 0, 20, 5}});
    auto* header = new View;
    header->setFixedHeight(30);
    list->addSection({.count = [] { return 1; }, .layout = {.length = 44}, .cells = numberedCells(), .header = header});

    // Columns are (375 - 20 - 20 - 15) / 2 = 160 wide, the second starting at 20 + 160 + 15 = 195.
    EXPECT_EQ(list->itemFrame(0), QRect(20, 0, 160, 200));
    // Items 1 and 2 stack in the second column, ending at 50 and at 65 + 60 = 125, still short of
    // the first column's 200. Item 3 therefore goes there too, at 125 + 15 = 140.
    EXPECT_EQ(list->itemFrame(3), QRect(195, 140, 160, 70));
    // The longer column ends at 140 + 70 = 210, and the bottom margin adds 5. The next section's
    // cells start 30 lower, below the header.
    EXPECT_EQ(header->geometry(), QRect(0, 215, 375, 30));
    EXPECT_EQ(list->cellAt(0, 1)->geometry(), QRect(0, 245, 375, 44));
}

TEST_F(Scrolling, APagerAndTheListsOnItsPagesEachTakeTheirOwnDirection)
{
    auto* pager = add(new Pager(screen));
    const auto makePage = [this] {
        auto* page = new ListView;
        page->addSection({.count = [] { return 100; }, .layout = {.length = 50}, .cells = numberedCells()});
        return page;
    };
    pager->setPages([] { return 3; }, {makePage, [](QWidget&, int) {}});

    // Mostly vertical, so the list takes the whole gesture and the pager ignores the 10 points
    // sideways.
    phone.drag({300, 500}, {290, 300});
    EXPECT_EQ(static_cast<ListView*>(pager->cellAt(0))->offset(), 200);
    EXPECT_EQ(pager->offset(), 0);

    // Mostly sideways but short of half a page, so the pager settles back. The fling below covers
    // only 60 points, yet turns the page by its speed.
    phone.drag({300, 500}, {200, 490});
    advance(1s);
    EXPECT_EQ(pager->progress(), 0);
    fling({300, 500}, {-60, 0});
    advance(1s);
    EXPECT_EQ(pager->progress(), 1);
    EXPECT_THAT(pager->visibleItems(), ElementsAre(1));
    // The offset of page 1 depends on the width, so it has to be recomputed for the page to stay
    // flush with the pager.
    pager->resize(300, 400);
    EXPECT_EQ(pager->cellAt(1)->mapTo(pager, QPoint()), QPoint());
}

TEST_F(Scrolling, RefreshesOnAPullAndLoadsMoreAtTheEnd)
{
    count = 12;
    int refreshes = 0, loads = 0;
    ListView* list = addList({.length = 50});
    list->setRefreshHandler([&] { ++refreshes; });
    list->setLoadMoreHandler([&] { ++loads; });

    // Too short a pull to refresh. The longer one does it, and a second one during the refresh
    // must not ask again.
    phone.drag({100, 200}, {100, 240});
    advance(1s);
    EXPECT_EQ(refreshes, 0);
    for (int pull = 0; pull < 2; ++pull) {
        phone.drag({100, 200}, {100, 400});
        advance(1s);
    }
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(phone.shows("Refreshing…"));
    phone.screenshot("list-refreshing");
    list->endRefreshing();
    advance(1s);
    EXPECT_EQ(list->offset(), 0);

    phone.wheel({100, 300}, -1);
    EXPECT_EQ(loads, 0);
    phone.wheel({100, 300}, -5);
    // Reaching the end again while a load is pending must not ask for another.
    phone.wheel({100, 300}, -5);
    EXPECT_EQ(loads, 1);
    list->setLoadMoreState(LoadMoreState::noMoreData);
    phone.drag({100, 500}, {100, 200});
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(phone.shows("No more data"));
}

TEST_F(Scrolling, ZoomingKeepsThePointUnderThePointerAndPanningStopsAtTheEdges)
{
    auto* view = add(new ZoomView(screen));
    auto* picture = new View;
    view->setContent(picture, {3, 4});
    view->setZoom(2, QPointF(100, 100));
    // The 3 by 4 content fills the view exactly at zoom 1. At zoom 2 the point at 100 would move
    // to 200, so the picture shifts by -100 to keep it in place.
    EXPECT_EQ(picture->geometry(), QRect(-100, -100, 750, 1000));
    phone.drag({100, 300}, {300, 350});
    // Dragged by 200 and 50 from (-100, -100): x would reach 100 but stops at 0, where the
    // picture's edge meets the view's, while y moves freely to -50.
    EXPECT_EQ(picture->pos(), QPoint(0, -50));
    phone.wheel({100, 300}, 50);
    EXPECT_EQ(view->zoom(), 4);
    phone.wheel({100, 300}, -50);
    EXPECT_EQ(picture->geometry(), view->rect());
}

} // namespace
