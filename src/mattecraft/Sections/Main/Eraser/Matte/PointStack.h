#pragma once

#include <QPoint>

#include <optional>
#include <vector>

/// A stack of pixel positions in a pool of nodes that grows in steps, so that pushing and popping rarely allocate.
/// A point is packed as x × multiplier + y, so y must lie below the multiplier.
class PointStack {
public:
    explicit PointStack(int capacity = 500, int incrementSize = 500, int multiplier = 1000);

    void pushFront(QPoint point);
    std::optional<QPoint> popFront();

private:
    static constexpr qint64 kNone = -1;

    struct Node {
        qint64 next = kNone;
        qint64 value = 0;
    };

    qint64 getNextFreeNode();
    void addFreeNodes(int count);

    std::vector<Node> m_nodeCache;
    qint64 m_freeNodeOffset = kNone;
    qint64 m_topNodeOffset = kNone;
    int m_cacheSizeIncrements;
    int m_multiplier;
};
