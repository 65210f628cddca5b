/*
 * Holds a painting as a list of finished elements and at most one open stroke. Each new element
 * passes through `finish`, which numbers it and empties the redo list. Undo and redo move elements
 * between the lists without copying them, and observers hear of a change after the lists have been
 * updated.
 */
#include "mattecraft/Painting/CanvasData.h"

#include "Platform/Core/MainQueue.h"

#include <limits>

namespace {

// The list must not be empty. `undo` and `redo` make sure of it through `canUndo` and `canRedo`.
template <typename T>
T takeLast(std::vector<T>& list)
{
    T last = std::move(list.back());
    list.pop_back();
    return last;
}

} // namespace

void CanvasData::appendLines(const InkLines& lines, const std::shared_ptr<Brush>& brush)
{
    if (lines.empty())
        return;
    if (currentElement && currentElement->brush() == brush) {
        currentElement->append(lines);
        return;
    }
    finishCurrentElement();
    const auto strip = std::make_shared<LineStrip>(lines, brush);
    currentElement = strip;
    undoArray.clear();
    observers->send(&DataObserver::didBeginLineStrip, *strip, *this);
    notify(m_elementBeginHandler, *this);
}

void CanvasData::appendDecal(std::shared_ptr<Decal> decal)
{
    finishCurrentElement();
    finish(std::move(decal));
}

void CanvasData::finishCurrentElement()
{
    // The member is emptied before `finish` tells anyone, so an observer that calls back finds no
    // open stroke.
    if (currentElement)
        finish(std::exchange(currentElement, nullptr));
}

// The number follows that of the last element, so one freed by undo is used again: after 1, 2, 3
// and an undo, the next is 3. The cap keeps the addition from overflowing.
void CanvasData::finish(const std::shared_ptr<CanvasElement>& element)
{
    // A document may carry any number.
    element->index = std::min(lastElementIndex(), std::numeric_limits<qint64>::max() - 1) + 1;
    elements.push_back(element);
    undoArray.clear();
    observers->send(&DataObserver::didFinishElement, *element, *this);
    notify(m_elementFinishHandler, *this);
}

void CanvasData::clear()
{
    finishCurrentElement();
    // Clearing an empty painting leaves no batch behind, so it costs no extra undo.
    if (elements.empty())
        return;
    clearedElements.push_back(std::exchange(elements, {}));
    undoArray.clear();
    observers->send(&DataObserver::didClear, *this);
}

bool CanvasData::undo()
{
    // An open stroke thus becomes the last element and is the one taken back.
    finishCurrentElement();
    if (!canUndo() || (elements.size() == 1 && dynamic_cast<Decal*>(elements.front().get())))
        return false;
    // After strokes A and B and a clear, the list is empty: undo brings A and B back together and
    // leaves a `ClearAction`, which tells `redo` to set them aside again.
    if (elements.empty()) {
        undoArray.push_back(std::make_shared<ClearAction>());
        elements = takeLast(clearedElements);
    } else {
        undoArray.push_back(takeLast(elements));
    }
    observers->send(&DataObserver::didUndo, *this);
    notify(m_undoHandler, *this);
    return true;
}

bool CanvasData::redo()
{
    if (currentElement || !canRedo())
        return false;
    auto element = takeLast(undoArray);
    if (dynamic_cast<ClearAction*>(element.get()))
        clearedElements.push_back(std::exchange(elements, {}));
    else
        elements.push_back(std::move(element));
    observers->send(&DataObserver::didRedo, *this);
    notify(m_redoHandler, *this);
    return true;
}

CanvasData& CanvasData::store(Handler& field, Handler handler)
{
    field = std::move(handler);
    return *this;
}
