#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/UI/View.h"

class Gesture;
class ScrollIndicator;
class StatusRow;
struct Pan;

enum class ScrollPosition { start, center, end, nearest };

enum class LoadMoreState { hidden, idle, loading, noMoreData };

/// The wording of pull-to-refresh and load-more. It starts out as the platform's own.
struct RefreshTexts {
    QString pull, release, refreshing;
    QString loadMore, loading, noMoreData;
};

/// Scrolls `content()` along one direction, by drag, fling and wheel. Put children into `content()`, and either give
/// it a layout, whose size it then follows, or call `setContentLength`.
class ScrollView : public View {
    Q_OBJECT

public:
    explicit ScrollView(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Vertical);

    QWidget* content() const { return m_content; }
    void setContentLength(int length);
    /// Free space around the content, such as for a bar that lies over it.
    void setInsets(const QMargins& insets);

    void setScrollEnabled(bool enabled);
    void setShowsIndicator(bool shows) { m_showsIndicator = shows; }
    /// Comes to rest only on whole multiples of the view's length.
    void setPaging(bool pages) { m_isPaging = pages; }

    /// From 0 to `maximumOffset()`, and beyond them while it is pulled.
    double offset() const { return m_offset; }
    double maximumOffset() const;
    void setOffset(double offset, bool animated = false);
    /// Brings a rectangle of the content into view.
    void scrollTo(const QRect& area, ScrollPosition position = ScrollPosition::nearest, bool animated = false);

    /// Turns on pull-to-refresh. The handler's work ends with `endRefreshing`.
    void setRefreshHandler(Action handler);
    void endRefreshing();
    bool isRefreshing() const { return m_isRefreshing; }

    /// Turns on the footer that loads more when the user reaches it. The handler's work ends by setting a state.
    void setLoadMoreHandler(Action handler);
    void setLoadMoreState(LoadMoreState state);
    /// The footer's words; call it after `setLoadMoreHandler`.
    void setLoadMoreFont(const QFont& font);
    LoadMoreState loadMoreState() const { return m_loadMoreState; }

    void setRefreshTexts(const RefreshTexts& texts);

signals:
    void scrolled(double offset);
    /// Came to rest after a drag or an animated move.
    void settled();

protected:
    /// Called when the offset or the size has changed, before `scrolled`.
    virtual void layoutContent() {}
    /// The part of the content that shows.
    QRect visibleArea() const;
    /// The content's size across the scrolling direction.
    int breadth() const;
    /// The view's size in the scrolling direction.
    int viewLength() const;
    Qt::Orientation orientation() const { return m_orientation; }

    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isVertical() const { return m_orientation == Qt::Vertical; }
    double along(QPointF point) const { return isVertical() ? point.y() : point.x(); }
    int startInset() const { return isVertical() ? m_insets.top() : m_insets.left(); }
    int endInset() const { return isVertical() ? m_insets.bottom() : m_insets.right(); }
    double clamped(double offset) const;
    bool hasVerticalScrollerAround() const;

    void drag(const Pan& pan);
    void endDrag(double velocity);
    void glide(double target, Duration duration, Action arrival = {});
    void moveTo(double offset);
    void followLayout();
    void rangeChanged();
    void loadMoreIfAtEnd();
    void loadMore();
    void updateStatusRows();

    Qt::Orientation m_orientation;
    QWidget* m_content;
    ScrollIndicator* m_indicator;
    StatusRow* m_header = nullptr;
    StatusRow* m_footer = nullptr;
    Gesture* m_pan;
    QMargins m_insets;
    int m_contentLength = 0;
    double m_offset = 0;
    /// Where the finger would have the content, were there no ends; none outside a drag.
    std::optional<double> m_pulledOffset;
    /// Where a fling is heading.
    std::optional<double> m_flingTarget;
    Animation m_glide;
    RefreshTexts m_texts;
    Action m_refresh;
    Action m_loadMore;
    LoadMoreState m_loadMoreState = LoadMoreState::hidden;
    bool m_isRefreshing = false;
    bool m_showsIndicator = true;
    bool m_isPaging = false;
};
