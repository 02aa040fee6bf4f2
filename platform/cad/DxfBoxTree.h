#pragma once
// A static R-tree over boxes given once, packed by sort-tile-recursive: the boxes are sorted by the
// x of their centres into vertical slices, each slice by the y of theirs, and runs of them become
// nodes; the nodes are packed into the level above the same way, up to a single root. The nodes lie
// in flat lists, one per level, so that packing a drawing's many boxes costs two sorts of them and
// a search visits only the nodes whose boxes meet its area.
#include <QRectF>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cadimage {

// A closed box: boxes that touch meet.
struct ClosedBox {
    double left = 0, top = 0, right = 0, bottom = 0;

    static ClosedBox Of(const QRectF& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }
    bool Meets(const QRectF& area) const
    {
        return area.left() <= right && left <= area.right() && area.top() <= bottom && top <= area.bottom();
    }
    // A coordinate that is no number widens nothing: a node's box holds every box below it that an
    // area can meet.
    ClosedBox United(const ClosedBox& o) const
    {
        return {std::fmin(left, o.left), std::fmin(top, o.top), std::fmax(right, o.right), std::fmax(bottom, o.bottom)};
    }
    bool Within(const QRectF& area) const
    {
        return area.left() <= left && right <= area.right() && area.top() <= top && bottom <= area.bottom();
    }
};

// A box and what it stands for: an entity's index, or a node's first child.
struct BoxSlot {
    ClosedBox box;
    std::uint32_t id = 0;
    std::uint32_t count = 0;   // a node's children; 0 for an entity
};

class BoxTree {
public:
    BoxTree() = default;
    // Packs `items` (entities, count 0), which are left as they are.
    explicit BoxTree(const std::vector<BoxSlot>& items);

    // The ids of the boxes that meet `area` appended to `out`, in no particular order.
    void Query(const QRectF& area, std::vector<std::uint32_t>& out) const;
    // What the tree holds, in bytes.
    std::size_t Bytes() const;

private:
    std::vector<BoxSlot> entities_;              // in the order the leaves take them
    std::vector<std::vector<BoxSlot>> levels_;   // leaves first, the root's level last
};

} // namespace cadimage
