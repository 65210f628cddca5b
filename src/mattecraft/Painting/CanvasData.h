#pragma once

#include "mattecraft/Painting/CanvasElement.h"
#include "mattecraft/Painting/Observers.h"

#include <functional>

/// A painting's elements, with their undo history.
class CanvasData {
public:
    using Handler = std::function<void(CanvasData&)>;

    /// Extends the stroke under way if it is of that very brush, else begins a new one.
    void appendLines(const InkLines& lines, const std::shared_ptr<Brush>& brush);
    void appendDecal(std::shared_ptr<Decal> decal);
    void finishCurrentElement();
    /// Sets the elements aside, where `undo` finds them.
    void clear();

    bool canUndo() const { return !elements.empty() || !clearedElements.empty(); }
    bool canRedo() const { return !undoArray.empty(); }
    /// False when nothing changed. A lone decal is never taken back: it is the mask that the user works on.
    bool undo();
    /// False when nothing changed, as it is during a stroke.
    bool redo();

    qint64 lastElementIndex() const { return elements.empty() ? 0 : elements.back()->index; }

    void addObserver(std::weak_ptr<DataObserver> observer) { observers->addObserver(std::move(observer)); }

    /// Each replaces the earlier handler, which runs right after the observers were told.
    CanvasData& onElementBegin(Handler handler) { return store(m_elementBeginHandler, std::move(handler)); }
    CanvasData& onElementFinish(Handler handler) { return store(m_elementFinishHandler, std::move(handler)); }
    CanvasData& onUndo(Handler handler) { return store(m_undoHandler, std::move(handler)); }
    CanvasData& onRedo(Handler handler) { return store(m_redoHandler, std::move(handler)); }

    /// The finished elements, in painting order. Replacing them tells nobody and leaves the history alone.
    CanvasElements elements;
    /// The stroke under way.
    std::shared_ptr<LineStrip> currentElement;
    /// What `redo` brings back, latest last.
    CanvasElements undoArray;
    std::vector<CanvasElements> clearedElements;
    std::shared_ptr<DataObserverPool> observers = std::make_shared<DataObserverPool>();

private:
    void finish(const std::shared_ptr<CanvasElement>& element);
    CanvasData& store(Handler& field, Handler handler);

    Handler m_elementBeginHandler;
    Handler m_elementFinishHandler;
    Handler m_undoHandler;
    Handler m_redoHandler;
};
