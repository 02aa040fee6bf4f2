#pragma once
// Where the entities of a drawing lie: the box of each block (measured once, whatever the count of
// its inserts), of each entity in its own coordinates, and an R-tree (Boost.Geometry, bulk-loaded)
// over the drawing's own entities and over the entities of large blocks, so that a view visits
// only what it can show.
#include "platform/cad/DxfModel.h"

#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

namespace cadimage {

class DrawingBudget;

// A path entity's outline as a polyline in its own coordinates, its curves sampled as finely as a
// screen view of the whole curve needs (DxfGeometry.h): what its box is measured from. A view
// flattens curves for itself (DxfCurveView.h).
std::vector<QPointF> CurvePoints(const RawEntity& e);

// The bounding box of `box` mapped by `xf`; null for a null box.
QRectF MapBox(const QTransform& xf, const QRectF& box);

// Closed-rectangle overlap: boxes of no width (a vertical line) meet what they cross.
bool BoxesMeet(const QRectF& a, const QRectF& b);

class DrawingIndex {
public:
    // Measures every block and entity of `model`, whose texts have their boxes. Blocks that insert
    // themselves, directly or through others, are measured (and drawn) without the repeat.
    explicit DrawingIndex(const Model& model);
    ~DrawingIndex();
    DrawingIndex(const DrawingIndex&) = delete;
    DrawingIndex& operator=(const DrawingIndex&) = delete;

    // The box of everything the drawing itself draws.
    QRectF Extents() const { return extents_; }
    // A block's box in its own coordinates; null when it draws nothing.
    QRectF BlockBox(std::int32_t block) const;
    // An insert's box: its block's box placed in its four corner cells.
    QRectF InsertBox(const RawInsert& insert) const;
    // Indices of the drawing's own entities (`block` < 0) or of a block's entities whose boxes meet
    // `area`, in file order. Blocks too small to need a tree give all their entities.
    void Query(std::int32_t block, const QRectF& area, std::vector<std::uint32_t>& out) const;
    // Whether Query looks at the area for this block: one too small for a tree gives all.
    bool Searches(std::int32_t block) const { return block < 0 || blockTrees_[static_cast<std::size_t>(block)] != nullptr; }
    // What the drawing would make were its blocks placed at every insert: entities, insert cells
    // (over all levels), and the deepest nesting of blocks.
    double ExpandedEntities() const { return expandedEntities_; }
    double ExpandedCells() const { return expandedCells_; }
    int Depth() const { return depth_; }
    // What the index holds besides the model, in bytes.
    std::size_t Bytes() const;

private:
    class Tree;
    QRectF MeasureBlock(std::int32_t block);
    QRectF Measure(const RawEntity& e, bool inBlock);

    const Model& m_;
    std::vector<QRectF> blockBoxes_;
    std::vector<std::uint8_t> blockState_;   // 0 not measured, 1 being measured, 2 measured
    std::unique_ptr<Tree> top_;
    std::vector<std::unique_ptr<Tree>> blockTrees_;
    QRectF extents_;
    struct Expansion {
        double entities = 0, cells = 0;
        int depth = 0;
    };
    std::vector<Expansion> blockExpansion_;
    double expandedEntities_ = 0, expandedCells_ = 0;
    int depth_ = 0;
    void Expand(const RawEntity& e, bool inBlock, Expansion& into) const;
};

} // namespace cadimage
