#include "platform/cad/DxfDrawingIndex.h"

#include "platform/cad/DxfBoxTree.h"
#include "platform/cad/DxfCurveView.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfPoints.h"
#include "platform/cad/DxfViewBox.h"
#include "platform/base/LargeBuffers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

namespace cadimage {

namespace {

// Blocks with more entities than this get a tree of their own; smaller ones are visited whole.
constexpr std::size_t kBlockTreeEntities = 256;

// Whether an entity's box for the view to cull by is the box of what it draws: for all but texts,
// inserts and splines.
bool InkIsDrawn(const RawEntity& e)
{
    switch (e.kind) {
    case RawEntity::Kind::Path: return e.curve != RawEntity::Curve::Spline;
    case RawEntity::Kind::Text:
    case RawEntity::Kind::Insert: return false;
    case RawEntity::Kind::Fill:
    case RawEntity::Kind::Hatch:
    case RawEntity::Kind::Point: return true;
    }
    return false;
}

BoxSlot EntitySlot(const QRectF& box, std::size_t entity)
{
    return {ClosedBox::Of(box), static_cast<std::uint32_t>(entity), 0};
}

} // namespace

// Packs the trees asked for, one after another, on a thread started by the first.
class DrawingIndex::Packer {
public:
    Packer() = default;
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;
    // Waits for the tree being packed; those waiting are left.
    ~Packer();
    void Ask(const Tree& tree);

private:
    void Work();

    std::mutex lock_;
    std::condition_variable asked_;
    std::deque<const Tree*> waiting_;
    bool stopping_ = false;
    std::thread worker_;
};

// The tree is packed on a thread of its own once a view first needs a search, and views search the
// list of boxes until it is: a view that holds everything (a drawing at fit, the view most drawings
// open at) takes all without a search, so a drawing only seen whole never pays for the packing
// (about a tenth of reading a large drawing's lines), and a view zoomed in first finds its entities
// sooner in the list than the tree could be packed.
class DrawingIndex::Tree {
public:
    explicit Tree(std::vector<BoxSlot> values) : values_(std::move(values)), count_(values_.size())
    {
        if (!values_.empty())
            bounds_ = values_.front().box;
        for (const BoxSlot& v : values_) {
            if (held_.size() <= v.id)
                held_.resize(v.id + 1);
            held_[v.id] = true;
            bounds_ = bounds_.United(v.box);
        }
    }

    // Queries come one at a time (a drawing paints one view at a time); `packer` packs the tree
    // once asked.
    void Query(const QRectF& area, std::vector<std::uint32_t>& out, Packer& packer) const
    {
        out.clear();
        if (count_ == 0)
            return;
        // A view that holds everything takes all, in order, without a search.
        if (bounds_.Within(area)) {
            for (std::uint32_t i = 0; i < held_.size(); ++i)
                if (held_[i])
                    out.push_back(i);
            return;
        }
        if (!packed_.load(std::memory_order_acquire)) {
            if (!asked_) {
                asked_ = true;
                packer.Ask(*this);
            }
            // The values are in file order.
            for (const BoxSlot& v : values_)
                if (v.box.Meets(area))
                    out.push_back(v.id);
            return;
        }
        // The packer is done with the list.
        if (!values_.empty())
            std::vector<BoxSlot>().swap(values_);
        tree_.Query(area, out);
        std::sort(out.begin(), out.end());
    }
    bool IsPacked() const { return packed_.load(std::memory_order_acquire); }
    // On the packer's thread, while queries only read the list.
    void Pack() const
    {
        tree_ = BoxTree(values_);
        packed_.store(true, std::memory_order_release);
    }
    // Near enough: a packed tree holds each value once and a node per 16 of them; the values wait
    // in a list of the same size until it is packed.
    std::size_t Bytes() const
    {
        return count_ * (sizeof(BoxSlot) + sizeof(BoxSlot) / 8) + held_.size() / 8;
    }

private:
    mutable std::vector<BoxSlot> values_;   // until the tree is packed
    mutable BoxTree tree_;                  // once packed_
    mutable std::atomic<bool> packed_{false};
    mutable bool asked_ = false;
    ClosedBox bounds_;
    std::vector<bool> held_;   // by entity: whether the tree holds it
    std::size_t count_;
};

DrawingIndex::Packer::~Packer()
{
    {
        const std::lock_guard<std::mutex> lock(lock_);
        stopping_ = true;
    }
    asked_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void DrawingIndex::Packer::Ask(const Tree& tree)
{
    {
        const std::lock_guard<std::mutex> lock(lock_);
        waiting_.push_back(&tree);
    }
    if (!worker_.joinable())
        worker_ = std::thread([this] { Work(); });
    asked_.notify_one();
}

void DrawingIndex::Packer::Work()
{
    for (;;) {
        const Tree* tree = nullptr;
        {
            std::unique_lock<std::mutex> lock(lock_);
            asked_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_)
                return;
            tree = waiting_.front();
            waiting_.pop_front();
        }
        tree->Pack();
    }
}

DrawingIndex::DrawingIndex(const Model& model)
    : m_(model), blockBoxes_(model.blocks.size()), blockExtents_(model.blocks.size()), blockState_(model.blocks.size(), 0),
      blockTrees_(model.blocks.size()), entityBoxes_(model.blocks.size()), blockExpansion_(model.blocks.size()),
      packer_(std::make_unique<Packer>())
{
    std::vector<BoxSlot> values;
    for (std::size_t b = 0; b < model.blocks.size(); ++b)
        MeasureBlock(static_cast<std::int32_t>(b));
    values.reserve(model.entities.size());
    platform::AdviseLargePages(values.data(), values.capacity() * sizeof(BoxSlot));
    for (std::size_t i = 0; i < model.entities.size(); ++i) {
        const RawEntity& e = model.entities[i];
        if (!model.layers[static_cast<std::size_t>(e.attr.layer)].visible)
            continue;
        const QRectF box = Measure(e);
        if (box.isNull())
            continue;
        extents_ = UniteBoxes(extents_, InkIsDrawn(e) ? box : BoxOf(e, Reach::Drawn));
        values.push_back(EntitySlot(box, i));
    }
    top_ = std::make_unique<Tree>(std::move(values));
    Expansion whole;
    for (const RawEntity& e : model.entities)
        Expand(e, false, whole);
    expandedEntities_ = whole.entities;
    expandedCells_ = whole.cells;
    depth_ = whole.depth;
}

// Counts what an entity makes once its blocks are placed (blocks measured before).
void DrawingIndex::Expand(const RawEntity& e, bool inBlock, Expansion& into) const
{
    into.entities += 1;
    if (e.kind != RawEntity::Kind::Insert || !e.insert || e.insert->block < 0)
        return;
    if ((inBlock ? e.attr.layer != 0 : true) && !m_.layers[static_cast<std::size_t>(e.attr.layer)].visible)
        return;
    const auto b = static_cast<std::size_t>(e.insert->block);
    if (!m_.blocks[b].defined)
        return;
    const double n = static_cast<double>(e.insert->placement.columns) * e.insert->placement.rows;
    const Expansion& child = blockExpansion_[b];
    into.entities += n * child.entities;
    into.cells += n * (1 + child.cells);
    into.depth = std::max(into.depth, child.depth + 1);
}

DrawingIndex::~DrawingIndex() = default;

QRectF DrawingIndex::BlockBox(std::int32_t block) const
{
    return block >= 0 && static_cast<std::size_t>(block) < blockBoxes_.size() ? blockBoxes_[static_cast<std::size_t>(block)]
                                                                                : QRectF();
}

QRectF DrawingIndex::BlockExtents(std::int32_t block) const
{
    return block >= 0 && static_cast<std::size_t>(block) < blockExtents_.size()
               ? blockExtents_[static_cast<std::size_t>(block)]
               : QRectF();
}

QRectF DrawingIndex::PlacedBox(const RawInsert& insert, Reach reach) const
{
    if (insert.block < 0 || static_cast<std::size_t>(insert.block) >= blockBoxes_.size())
        return {};
    const auto b = static_cast<std::size_t>(insert.block);
    const QRectF box = reach == Reach::Ink ? blockBoxes_[b] : blockExtents_[b];
    if (box.isNull())
        return {};
    const Block& block = m_.blocks[static_cast<std::size_t>(insert.block)];
    const QTransform fromBase = QTransform::fromTranslate(-block.base.x(), -block.base.y());
    const InsertPlacement& at = insert.placement;
    QRectF out;
    for (const int column : {0, at.columns - 1})
        for (const int row : {0, at.rows - 1})
            out = UniteBoxes(out, MapBox(fromBase * at.Cell(column, row), box));
    return out;
}

QRectF DrawingIndex::MeasureBlock(std::int32_t b)
{
    const auto index = static_cast<std::size_t>(b);
    if (blockState_[index] != 0)
        return blockBoxes_[index];   // measured, or being measured: a repeat adds nothing
    blockState_[index] = 1;
    const Block& block = m_.blocks[index];
    QRectF box, extents;
    std::vector<BoxSlot> values;
    const bool large = block.entities.size() > kBlockTreeEntities;
    std::vector<QRectF> boxes(block.entities.size());
    for (std::size_t i = 0; i < block.entities.size(); ++i) {
        const RawEntity& e = block.entities[i];
        // Entities on layer 0 take the layer of their insert, which is drawn.
        if (e.attr.layer != 0 && !m_.layers[static_cast<std::size_t>(e.attr.layer)].visible)
            continue;
        const QRectF r = Measure(e);
        if (r.isNull())
            continue;
        boxes[i] = r;
        box = UniteBoxes(box, r);
        extents = UniteBoxes(extents, InkIsDrawn(e) ? r : BoxOf(e, Reach::Drawn));
        if (large)
            values.push_back(EntitySlot(r, i));
    }
    if (large)
        blockTrees_[index] = std::make_unique<Tree>(std::move(values));
    blockBoxes_[index] = box;
    blockExtents_[index] = extents;
    entityBoxes_[index] = std::move(boxes);
    // Inserts of blocks being measured (a block inserting itself) count as what they have so far.
    Expansion expansion;
    for (const RawEntity& e : block.entities)
        Expand(e, true, expansion);
    blockExpansion_[index] = expansion;
    blockState_[index] = 2;
    return box;
}

QRectF DrawingIndex::Measure(const RawEntity& e)
{
    if (e.kind == RawEntity::Kind::Insert && e.insert && e.insert->block >= 0)
        MeasureBlock(e.insert->block);
    return Box(e);
}

QRectF DrawingIndex::Box(const RawEntity& e) const { return BoxOf(e, Reach::Ink); }

QRectF DrawingIndex::BoxOf(const RawEntity& e, Reach reach) const
{
    QRectF box;
    switch (e.kind) {
    case RawEntity::Kind::Path:
        // A spline is culled by its control points, which hold it, and measured by its curve.
        box = reach == Reach::Drawn && e.curve == RawEntity::Curve::Spline ? SplineCurveBox(e) : PathBox(e);
        break;
    case RawEntity::Kind::Fill:
        box = PointsBox(e.pts);
        break;
    case RawEntity::Kind::Hatch:
        box = e.path ? e.path->boundingRect() : QRectF();
        break;
    case RawEntity::Kind::Text:
        if (e.text)
            box = reach == Reach::Ink ? e.text->ink : e.text->box;
        break;
    case RawEntity::Kind::Insert:
        box = e.insert ? PlacedBox(*e.insert, reach) : QRectF();
        break;
    case RawEntity::Kind::Point:
        box = PointBox(m_, e);
        break;
    }
    if (e.flipped && !box.isNull())
        box = QRectF(QPointF(-box.right(), box.top()), QPointF(-box.left(), box.bottom()));
    return box;
}

void DrawingIndex::Query(std::int32_t block, const QRectF& area, std::vector<std::uint32_t>& out) const
{
    if (block < 0) {
        top_->Query(area, out, *packer_);
        return;
    }
    const auto index = static_cast<std::size_t>(block);
    if (blockTrees_[index]) {
        blockTrees_[index]->Query(area, out, *packer_);
        return;
    }
    out.resize(m_.blocks[index].entities.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint32_t>(i);
}

bool DrawingIndex::Packed(std::int32_t block) const
{
    const Tree* tree = block < 0 ? top_.get() : blockTrees_[static_cast<std::size_t>(block)].get();
    return tree && tree->IsPacked();
}

std::size_t DrawingIndex::Bytes() const
{
    std::size_t bytes = blockBoxes_.size() * (2 * sizeof(QRectF) + 1 + sizeof(void*)) + top_->Bytes();
    for (const auto& tree : blockTrees_)
        if (tree)
            bytes += tree->Bytes();
    for (const auto& boxes : entityBoxes_)
        bytes += sizeof(boxes) + boxes.size() * sizeof(QRectF);
    return bytes;
}

} // namespace cadimage
