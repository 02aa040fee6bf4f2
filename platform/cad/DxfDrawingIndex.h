#pragma once
// Where the entities of a drawing lie: the box of each block (measured once, whatever the count of
// its inserts), of each entity in its own coordinates, and an R-tree (DxfBoxTree.h, packed on a
// thread of its own once a view first needs a search in it, the list of boxes searched until it is)
// over the drawing's own entities and over the entities of large blocks, so that a view visits only
// what it can show.
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfViewBox.h"

#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

namespace cadimage {

class DrawingBudget;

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
    // What a block draws in its own coordinates, as the drawing's extents measure it; null when it
    // draws nothing.
    QRectF BlockExtents(std::int32_t block) const;
    // The box of what an entity draws in its own coordinates, ink included (DxfViewBox.h): the one
    // box a view culls it by and measures its size with. Null when it draws nothing.
    QRectF Box(const RawEntity& e) const;
    // The box of a block's entity as Box gives it, measured once; null for one that draws nothing
    // or lies on a hidden layer other than 0.
    const QRectF& EntityBox(std::int32_t block, std::uint32_t entity) const
    {
        return entityBoxes_[static_cast<std::size_t>(block)][entity];
    }
    // Indices of the drawing's own entities (`block` < 0) or of a block's entities whose boxes meet
    // `area`, in file order. Blocks too small to need a tree give all their entities.
    void Query(std::int32_t block, const QRectF& area, std::vector<std::uint32_t>& out) const;
    // Whether Query looks at the area for this block: one too small for a tree gives all.
    bool Searches(std::int32_t block) const { return block < 0 || blockTrees_[static_cast<std::size_t>(block)] != nullptr; }
    // Whether the tree of the drawing's own entities (`block` < 0) or of a block's is packed, so that
    // a search goes through it rather than through the list of boxes.
    bool Packed(std::int32_t block) const;
    // What the drawing would make were its blocks placed at every insert: entities, insert cells
    // (over all levels), and the deepest nesting of blocks.
    double ExpandedEntities() const { return expandedEntities_; }
    double ExpandedCells() const { return expandedCells_; }
    int Depth() const { return depth_; }
    // What the index holds besides the model, in bytes.
    std::size_t Bytes() const;

private:
    class Tree;
    class Packer;
    // What a box holds: all an entity may ink, for a view to cull by, or what it draws, which the
    // drawing's extents are measured by (a text's laid-out lines without the reach of their glyphs).
    enum class Reach { Ink, Drawn };
    QRectF BoxOf(const RawEntity& e, Reach reach) const;
    // An insert's box: its block's box placed in its four corner cells.
    QRectF PlacedBox(const RawInsert& insert, Reach reach) const;
    QRectF MeasureBlock(std::int32_t block);
    // Box, once the blocks an insert places are measured.
    QRectF Measure(const RawEntity& e);

    const Model& m_;
    std::vector<QRectF> blockBoxes_;     // ink included
    std::vector<QRectF> blockExtents_;   // what is drawn
    std::vector<std::uint8_t> blockState_;   // 0 not measured, 1 being measured, 2 measured
    std::unique_ptr<Tree> top_;
    std::vector<std::unique_ptr<Tree>> blockTrees_;
    std::vector<std::vector<QRectF>> entityBoxes_;   // by block, by entity
    QRectF extents_;
    struct Expansion {
        double entities = 0, cells = 0;
        int depth = 0;
    };
    std::vector<Expansion> blockExpansion_;
    double expandedEntities_ = 0, expandedCells_ = 0;
    int depth_ = 0;
    // Last: gone first, so that no tree is packed once the trees go.
    std::unique_ptr<Packer> packer_;
    void Expand(const RawEntity& e, bool inBlock, Expansion& into) const;
};

} // namespace cadimage
