/*
 * Keeps two linked lists in one vector, the stack and the free nodes, and moves nodes between
 * them. The links are offsets, not pointers, so they survive when the vector grows.
 */
#include "mattecraft/Sections/Main/Eraser/Matte/PointStack.h"

#include <utility>

PointStack::PointStack(int capacity, int incrementSize, int multiplier)
    : m_cacheSizeIncrements(std::max(incrementSize, 1)), m_multiplier(multiplier)
{
    addFreeNodes(capacity);
}

void PointStack::pushFront(QPoint point)
{
    // Fetched first, because this may grow the vector and move its nodes.
    const qint64 offset = getNextFreeNode();
    m_nodeCache[offset] = {std::exchange(m_topNodeOffset, offset), qint64(point.x()) * m_multiplier + point.y()};
}

std::optional<QPoint> PointStack::popFront()
{
    if (m_topNodeOffset == kNone)
        return std::nullopt;
    const Node top = std::exchange(m_nodeCache[m_topNodeOffset], {.next = m_freeNodeOffset});
    m_freeNodeOffset = std::exchange(m_topNodeOffset, top.next);
    // With a multiplier of 1000, (3, 7) was packed as 3007 and comes apart again.
    return QPoint(int(top.value / m_multiplier), int(top.value % m_multiplier));
}

qint64 PointStack::getNextFreeNode()
{
    if (m_freeNodeOffset == kNone)
        addFreeNodes(m_cacheSizeIncrements);
    return std::exchange(m_freeNodeOffset, m_nodeCache[m_freeNodeOffset].next);
}

void PointStack::addFreeNodes(int count)
{
    for (int i = 0; i < count; ++i)
        m_nodeCache.push_back({.next = std::exchange(m_freeNodeOffset, std::ssize(m_nodeCache))});
}
