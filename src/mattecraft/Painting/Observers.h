#pragma once

#include <QPointF>

#include <memory>
#include <mutex>
#include <vector>

class Canvas;
class CanvasData;
class CanvasElement;
class Decal;
class LineStrip;
class RenderTarget;

/// Hears of changes to a canvas's element list.
class DataObserver {
public:
    virtual ~DataObserver() = default;
    virtual void didBeginLineStrip(LineStrip&, CanvasData&) {}
    virtual void didFinishElement(CanvasElement&, CanvasData&) {}
    virtual void didClear(CanvasData&) {}
    virtual void didUndo(CanvasData&) {}
    virtual void didRedo(CanvasData&) {}
    virtual void didReset(CanvasData& /*old*/, CanvasData& /*newData*/) {}
};

/// Hears of what a canvas draws. The canvas itself sends only the last three notices.
class ActionObserver {
public:
    virtual ~ActionObserver() = default;
    virtual void didRenderTap(Canvas&, QPointF) {}
    virtual void didRenderDecal(Canvas&, Decal&) {}
    virtual void didBeginLine(Canvas&, QPointF, double /*force*/) {}
    virtual void didMoveLine(Canvas&, QPointF, double /*force*/) {}
    virtual void didFinishLine(Canvas&, QPointF, double /*force*/) {}
    /// Comes later, on a pool thread: the pointers only tell which canvas and target it was.
    virtual void didRedraw(const Canvas*, const RenderTarget*) {}
};

/// May veto what a canvas is about to draw.
class RenderingDelegate {
public:
    virtual ~RenderingDelegate() = default;
    virtual bool shouldRenderTap(Canvas&, QPointF) { return true; }
    virtual bool shouldRenderDecal(Canvas&, Decal&) { return true; }
    virtual bool shouldBeginLine(Canvas&, QPointF, double /*force*/) { return true; }
};

/// Observers in the order in which they joined. One leaves by being released. Any thread may use the pool.
template <typename Observer>
class WeakObjectsPool {
public:
    void addObserver(std::weak_ptr<Observer> observer)
    {
        const std::scoped_lock lock(m_mutex);
        std::erase_if(m_boxes, [](const auto& box) { return box.expired(); });
        m_boxes.push_back(std::move(observer));
    }

    std::vector<std::shared_ptr<Observer>> aliveObservers() const
    {
        const std::scoped_lock lock(m_mutex);
        std::vector<std::shared_ptr<Observer>> alive;
        for (const auto& box : m_boxes) {
            if (auto observer = box.lock())
                alive.push_back(std::move(observer));
        }
        return alive;
    }

    /// Calls that member of each observer. One that joins meanwhile misses the notice.
    template <typename Notice, typename... Arguments>
    void send(Notice notice, Arguments&&... arguments) const
    {
        for (const auto& observer : aliveObservers())
            (*observer.*notice)(arguments...);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::weak_ptr<Observer>> m_boxes;
};

using DataObserverPool = WeakObjectsPool<DataObserver>;
using ActionObserverPool = WeakObjectsPool<ActionObserver>;
