/*
 * Moves a content widget inside the view along one axis. Drags, flings, the wheel and calls from
 * outside all end in moveTo, which stores the offset, places the content and the status rows, and
 * then tells of the change. While a finger is down, m_pulledOffset holds its unresisted position;
 * on release, endDrag chooses between a page, a refresh, a return into range, a fling and rest.
 * glide does the animated moves, and m_flingTarget is set only while one of them is a fling.
 * Changes of size or content pass through rangeChanged, which leaves a running drag or glide
 * undisturbed.
 */
#include "Platform/UI/ScrollView.h"

#include "Platform/Core/Strings.h"
#include "Platform/UI/Gestures.h"

#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kStatusRowHeight = 50;
constexpr double kPointsPerWheelNotch = 72;
constexpr Duration kMoveDuration = 300ms;
/// A fling goes as far as it would in this time at its first speed.
constexpr double kFlingSeconds = 0.4;
constexpr double kSlowestFling = 120;
/// A press stops a fling that has further than this to go, and presses nothing.
constexpr double kCatchDistance = 24;

/// How far the content follows a finger that has pulled `distance` past an end.
double resisted(double distance, double viewLength)
{
    constexpr double kStiffness = 0.55;
    // Starts at 0.55 of the pull and flattens out, always staying below the view's length. In a
    // view of 600, a pull of 100 moves the content by about 50 and one of 600 by about 213. Only
    // the divisor takes the absolute value, so the sign of the pull is kept.
    return distance * kStiffness * viewLength / (viewLength + kStiffness * std::abs(distance));
}

} // namespace

/// The thin bar that shows the position while the user scrolls.
class ScrollIndicator : public QWidget {
public:
    explicit ScrollIndicator(QWidget* parent) : QWidget(parent)
    {
        // The bar lies over the content, so presses have to pass through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void flash(Qt::Orientation orientation, double offset, double maximumOffset)
    {
        constexpr int kThickness = 3, kMargin = 3, kShortest = 36;
        const bool isVertical = orientation == Qt::Vertical;
        // A horizontal bar is worked out as if it were upright, and its rectangle is transposed at
        // the end.
        const QSize view = isVertical ? parentWidget()->size() : parentWidget()->size().transposed();
        const int track = view.height() - 2 * kMargin;
        // The bar takes the share of the track that the view has of the whole. A view of 600 with
        // a maximum offset of 600 has a track of 594 and a bar of 297. The position below divides
        // by the maximum offset, so callers make sure that it is above 0.
        const int length = std::max(kShortest, int(track * (view.height() / (view.height() + maximumOffset))));
        const QPoint origin(view.width() - kMargin - kThickness,
                            kMargin + qRound((track - length) * std::clamp(offset / maximumOffset, 0.0, 1.0)));
        const QSize size(kThickness, length);
        setGeometry(isVertical ? QRect(origin, size) : QRect(origin.transposed(), size.transposed()));
        show();
        m_pause.start(600ms, [this] { hide(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawRoundedRect(rect(), 1.5, 1.5);
    }

private:
    Timer m_pause;
};

/// The line above or below the content that tells of refreshing or loading.
class StatusRow : public QWidget {
public:
    StatusRow(QWidget* parent, const QString& name)
        : QWidget(parent), m_spinner(new Spinner(this)),
          m_label(new Label(this, {}, systemFont(12, QFont::Medium), QColor(0xB7B7B7)))
    {
        m_label->setObjectName(name);
        QHBoxLayout* row = makeRow(this, 8);
        row->addStretch();
        row->addWidget(m_spinner);
        row->addWidget(m_label);
        row->addStretch();
    }

    void setFont(const QFont& font) { m_label->setFont(font); }

    void setStatus(const QString& text, bool isBusy)
    {
        m_label->setText(text);
        m_label->setVisible(!text.isEmpty());
        m_spinner->setVisible(isBusy);
    }

private:
    Spinner* m_spinner;
    Label* m_label;
};

ScrollView::ScrollView(QWidget* parent, Qt::Orientation orientation)
    : View(parent), m_orientation(orientation), m_content(new QWidget(this)),
      m_indicator(new ScrollIndicator(this)), m_texts{
                                                  platformText("pull_to_refresh"), platformText("release_to_refresh"),
                                                  platformText("refreshing"),      platformText("pull_to_load_more"),
                                                  platformText("loading_more"),    platformText("no_more_data")}
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A layout inside the content posts its requests to the content widget, so the view has to
    // watch for them there.
    m_content->installEventFilter(this);
    // Content that fits can still be pulled once a refresh or load-more handler is set; without
    // either, the drag does not begin.
    m_pan = addPanGesture(
        this, [this](const Pan& pan) { drag(pan); },
        {.directions = orientation,
         .shouldBegin = [this](QPointF, QPointF) { return maximumOffset() > 0 || m_refresh || m_loadMore; },
         .beginsOnPress = [this] { return m_flingTarget && std::abs(*m_flingTarget - m_offset) > kCatchDistance; }});
}

void ScrollView::setContentLength(int length)
{
    m_contentLength = length;
    rangeChanged();
}

void ScrollView::setInsets(const QMargins& insets)
{
    m_insets = insets;
    followLayout();
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_pan->setEnabled(enabled);
}

double ScrollView::maximumOffset() const
{
    // The footer counts towards the range, so showing or hiding it moves the end by 50. With
    // insets of 10 and 20, content of 1000, the footer and a view of 600, the maximum is 480.
    // Content that fits gives 0.
    const int footer = m_loadMoreState == LoadMoreState::hidden ? 0 : kStatusRowHeight;
    return std::max(0, startInset() + m_contentLength + footer + endInset() - viewLength());
}

void ScrollView::setOffset(double offset, bool animated)
{
    if (animated)
        return glide(clamped(offset), kMoveDuration);
    // A glide still running would overwrite the new offset at its next step.
    m_glide.stop();
    m_flingTarget.reset();
    moveTo(clamped(offset));
}

void ScrollView::scrollTo(const QRect& area, ScrollPosition position, bool animated)
{
    // Offset 0 already puts the content's start behind the start inset, so this needs no inset,
    // while the offset for the far end needs both. For an area from 300 to 400 in a view of 200
    // without insets, they are 300 and 200.
    const double atStart = along(area.topLeft());
    const double atEnd =
        atStart + along(QPoint(area.width(), area.height())) + startInset() + endInset() - viewLength();
    switch (position) {
    case ScrollPosition::start:
        return setOffset(atStart, animated);
    case ScrollPosition::center:
        return setOffset((atStart + atEnd) / 2, animated);
    case ScrollPosition::end:
        return setOffset(atEnd, animated);
    case ScrollPosition::nearest:
        // Moves no further than needed: with 300 and 200 as above, an offset of 0 becomes 200, 500
        // becomes 300, and 250 stays. For an area longer than the view the start wins, since
        // atStart is then the smaller.
        return setOffset(std::min(atStart, std::max(m_offset, atEnd)), animated);
    }
}

void ScrollView::setRefreshHandler(Action handler)
{
    m_refresh = std::move(handler);
    if (!m_header)
        m_header = new StatusRow(this, "refreshStatus");
    updateStatusRows();
}

void ScrollView::endRefreshing()
{
    if (!std::exchange(m_isRefreshing, false))
        return;
    updateStatusRows();
    // The flag is down by now, so the range starts at 0 again. If a finger still holds the
    // content, the end of that drag brings it back instead.
    if (!m_pulledOffset && m_offset < 0)
        glide(0, kMoveDuration);
}

void ScrollView::setLoadMoreHandler(Action handler)
{
    m_loadMore = std::move(handler);
    if (!m_footer) {
        m_footer = new StatusRow(this, "loadMoreStatus");
        addTapGesture(m_footer, [this] { loadMore(); });
    }
    setLoadMoreState(LoadMoreState::idle);
}

void ScrollView::setLoadMoreFont(const QFont& font)
{
    if (m_footer)
        m_footer->setFont(font);
}

void ScrollView::setLoadMoreState(LoadMoreState state)
{
    m_loadMoreState = state;
    rangeChanged();
}

void ScrollView::setRefreshTexts(const RefreshTexts& texts)
{
    m_texts = texts;
    updateStatusRows();
}

QRect ScrollView::visibleArea() const
{
    // In the content's coordinates. It includes what lies under the insets, and can reach beyond
    // the content's ends.
    return rect().translated(-m_content->pos());
}

int ScrollView::breadth() const
{
    const QSize inner = size().shrunkBy(m_insets);
    return std::max(0, isVertical() ? inner.width() : inner.height());
}

int ScrollView::viewLength() const
{
    return isVertical() ? height() : width();
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    followLayout();
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    // Exact pixels are used where the device reports them. Otherwise a notch, 120 in Qt's units,
    // makes 72 points.
    const QPointF turn = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) * kPointsPerWheelNotch /
                                                            double(QWheelEvent::DefaultDeltasPerStep)
                                                      : QPointF(event->pixelDelta());
    double distance = -along(turn);
    // Most mice have no sideways wheel, so a strip takes the upright one where nothing else wants it.
    if (distance == 0 && !isVertical() && !m_isPaging && !hasVerticalScrollerAround())
        distance = -turn.y();
    // An ignored event goes on to the parent, which may scroll instead. Once accepted, it is used
    // up even at the end of the range.
    if (distance == 0 || !m_pan->isEnabled() || m_pulledOffset)
        return event->ignore();
    event->accept();
    if (!m_isPaging) {
        setOffset(m_offset + distance);
        if (m_showsIndicator && maximumOffset() > 0)
            m_indicator->flash(m_orientation, m_offset, maximumOffset());
        if (distance > 0)
            loadMoreIfAtEnd();
    } else if (!m_glide.isRunning()) {
        // One page at a time: wheel events that arrive during the glide are accepted but dropped,
        // so a quick turn does not skip pages.
        setOffset(m_offset + std::copysign(viewLength(), distance), true);
    }
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest && m_content->layout())
        followLayout();
    return View::eventFilter(watched, event);
}

double ScrollView::clamped(double offset) const
{
    // During a refresh the range begins at -50, which keeps the header row in view.
    return std::clamp<double>(offset, m_isRefreshing ? -kStatusRowHeight : 0, maximumOffset());
}

bool ScrollView::hasVerticalScrollerAround() const
{
    for (const QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (const auto* outer = qobject_cast<const ScrollView*>(widget); outer && outer->isVertical())
            return outer->maximumOffset() > 0;
    }
    return false;
}

void ScrollView::drag(const Pan& pan)
{
    if (pan.phase == GesturePhase::began) {
        m_glide.stop();
        m_flingTarget.reset();
        m_pulledOffset = m_offset;
    }
    *m_pulledOffset -= along(pan.delta);
    // The part within the range follows the finger exactly, and only the excess is resisted. The
    // length is at least 1 because an empty view would otherwise divide 0 by 0.
    const double inside = clamped(*m_pulledOffset);
    moveTo(inside + resisted(*m_pulledOffset - inside, std::max(1, viewLength())));
    if (pan.phase == GesturePhase::ended || pan.phase == GesturePhase::cancelled) {
        const bool wentOn = along(pan.translation) < 0;
        // A cancelled drag ends with no speed, so it never flings. The sign turns because the
        // offset grows as the finger moves towards the start.
        endDrag(pan.phase == GesturePhase::ended ? -along(pan.velocity) : 0);
        if (wentOn)
            loadMoreIfAtEnd();
    }
}

void ScrollView::endDrag(double velocity)
{
    // Cleared first, because rangeChanged, endRefreshing and the header's text all take a set
    // value to mean that a finger is down.
    m_pulledOffset.reset();
    const bool isFling = std::abs(velocity) >= kSlowestFling;
    if (m_isPaging) {
        const double pages = m_offset / std::max(1, viewLength());
        // At offset 640 in a view of 300, the position is 2.13 pages: a slow release goes to page
        // 2, a fling forward to 3 and a fling back to 2.
        const double page = !isFling ? std::round(pages) : velocity > 0 ? std::ceil(pages) : std::floor(pages);
        glide(clamped(page * viewLength()), kMoveDuration);
    } else if (m_refresh && !m_isRefreshing && m_offset <= -kStatusRowHeight) {
        // The flag has to be set before the glide, whose target would otherwise be clamped to 0.
        // The handler comes last, so if it calls endRefreshing at once, the glide back to 0
        // replaces this one.
        m_isRefreshing = true;
        glide(-kStatusRowHeight, kMoveDuration);
        notify(m_refresh);
    } else if (m_offset != clamped(m_offset)) {
        glide(clamped(m_offset), kMoveDuration);
    } else if (isFling) {
        // At 1000 a second from offset 100, the target is 500 and the glide takes 1200 ms. If the
        // range ends at 300, it takes 600 ms, so it still sets off at the finger's speed.
        const double target = clamped(m_offset + velocity * kFlingSeconds);
        // A cubic ease-out sets off at three times its mean speed.
        const Duration duration(qRound(3000 * (target - m_offset) / velocity));
        glide(target, std::max(duration, 1ms), velocity > 0 ? [this] { loadMoreIfAtEnd(); } : Action());
        // Set after the call, because glide clears it.
        m_flingTarget = target;
    } else {
        // Nothing is left to move here; in the other cases the end of the glide emits this.
        emit settled();
    }
}

void ScrollView::glide(double target, Duration duration, Action arrival)
{
    m_flingTarget.reset();
    // The target is clamped anew at each step, so a glide still ends within the range if the
    // content shrinks on its way.
    m_glide.start(
        duration,
        [this, from = m_offset, target](double progress) { moveTo(std::lerp(from, clamped(target), progress)); },
        [this, arrival = std::move(arrival)] {
            m_flingTarget.reset();
            notify(arrival);
            emit settled();
        });
}

void ScrollView::moveTo(double offset)
{
    const bool hasMoved = std::exchange(m_offset, offset) != offset;
    const int start = startInset() - qRound(offset);
    // Short content is stretched to fill the view, except with a footer, which sits right behind
    // the content's real length.
    const int length = std::max(m_contentLength, m_footer ? 0 : viewLength() - startInset() - endInset());
    m_content->setGeometry(isVertical() ? QRect(m_insets.left(), start, breadth(), length)
                                        : QRect(start, m_insets.top(), length, breadth()));
    updateStatusRows();
    layoutContent();
    // The steps above also run for an unchanged offset, since rangeChanged relies on them after a
    // change of size or length.
    if (!hasMoved)
        return;
    // Of the moves made here, only a drag or a fling shows the bar, not a glide started by code.
    if (m_showsIndicator && (m_pulledOffset || m_flingTarget) && maximumOffset() > 0)
        m_indicator->flash(m_orientation, offset, maximumOffset());
    emit scrolled(offset);
}

void ScrollView::followLayout()
{
    if (const QLayout* layout = m_content->layout()) {
        // Without a layout, the length last given to setContentLength stays. Where the height
        // depends on the width, as with wrapped text, it is measured at the present breadth.
        const QSize wanted = layout->totalSizeHint();
        m_contentLength = !isVertical()                 ? wanted.width()
                          : layout->hasHeightForWidth() ? layout->totalHeightForWidth(breadth())
                                                        : wanted.height();
    }
    rangeChanged();
}

void ScrollView::rangeChanged()
{
    // Clamping at once would make the content jump under the finger or cut a glide short; both
    // find their way back into the range by themselves.
    moveTo(m_pulledOffset || m_glide.isRunning() ? m_offset : clamped(m_offset));
}

void ScrollView::loadMoreIfAtEnd()
{
    // Half a row short of the end is enough: with a maximum of 480, loading starts from 455.
    if (m_offset >= maximumOffset() - kStatusRowHeight / 2.0)
        loadMore();
}

void ScrollView::loadMore()
{
    if (m_loadMoreState != LoadMoreState::idle || m_isRefreshing || m_contentLength == 0)
        return;
    // The state changes before the handler runs, so a handler that finishes at once has the last
    // word. Until it sets idle again, further calls return above.
    setLoadMoreState(LoadMoreState::loading);
    notify(m_loadMore);
}

void ScrollView::updateStatusRows()
{
    if (m_header) {
        // Uses the same limit as endDrag, so the release text shows just when letting go would
        // start a refresh.
        const bool isArmed = m_pulledOffset && m_offset <= -kStatusRowHeight;
        m_header->setStatus(m_isRefreshing ? m_texts.refreshing
                            : isArmed      ? m_texts.release
                                           : m_texts.pull,
                            m_isRefreshing);
        m_header->setGeometry(0, m_content->y() - kStatusRowHeight, width(), kStatusRowHeight);
        m_header->setVisible(m_offset < 0);
    }
    if (m_footer) {
        const bool isLoading = m_loadMoreState == LoadMoreState::loading;
        const bool isIdle = m_loadMoreState == LoadMoreState::idle;
        m_footer->setStatus(isLoading ? m_texts.loading : isIdle ? m_texts.loadMore : m_texts.noMoreData, isLoading);
        // Follows the content's position, so the row scrolls along with it.
        m_footer->setGeometry(0, m_content->y() + m_contentLength, width(), kStatusRowHeight);
        m_footer->setVisible(m_loadMoreState != LoadMoreState::hidden && m_contentLength > 0);
    }
}
