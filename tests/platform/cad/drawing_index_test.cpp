// The spatial index of a drawing answers a search from its list of boxes until its tree is packed,
// and from the tree after: both give the same entities, in file order, boxes that only touch the
// area's edge included.
#include "platform/cad/DxfDrawingIndex.h"
#include "platform/cad/DxfModel.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <vector>

using cadimage::DrawingIndex;
using cadimage::Model;
using cadimage::RawEntity;

namespace {

// A line entity from a to b on layer 0.
RawEntity Line(QPointF a, QPointF b)
{
    RawEntity e;
    e.kind = RawEntity::Kind::Path;
    e.curve = RawEntity::Curve::Polyline;
    e.pts = {a, b};
    return e;
}

} // namespace

TEST(DrawingIndex, TheListAndThePackedTreeFindTheSameEntitiesInFileOrder)
{
    // A grid of short diagonals one unit apart, with vertical and horizontal lines of no width or
    // height along the grid lines: the drawing's own entities, and a block's, which has a tree of
    // its own. Its 11,500 boxes make a tree of several levels.
    const auto grid = [] {
        std::vector<RawEntity> lines;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                lines.push_back(Line(QPointF(x, y), QPointF(x + 0.5, y + 0.5)));
                if ((x + y) % 7 == 0)
                    lines.push_back(Line(QPointF(x, y), QPointF(x, y + 1)));
                if ((x + y) % 11 == 0)
                    lines.push_back(Line(QPointF(x, y), QPointF(x + 1, y)));
            }
        return lines;
    };
    Model model;
    model.entities = grid();
    const std::int32_t block = model.BlockIndex("GRID");
    model.blocks[static_cast<std::size_t>(block)].entities = grid();
    model.blocks[static_cast<std::size_t>(block)].defined = true;
    const DrawingIndex index(model);
    ASSERT_TRUE(index.Searches(block));
    // Areas inside the drawing, among them ones whose edges run along the grid's lines and ones of
    // no width or height, a band across all of it, and one that holds all but a corner.
    const std::vector<QRectF> areas = {QRectF(10, 10, 5, 5),     QRectF(20.5, 30.5, 0.25, 0.25), QRectF(40, 40, 0, 10),
                                       QRectF(0, 50, 100, 0),    QRectF(-5, -5, 6, 6),           QRectF(99.5, 99.5, 1, 1),
                                       QRectF(33.2, 12.7, 17.1, 3.3), QRectF(-1, 61.9, 102, 0.2),
                                       QRectF(0.25, -1, 101, 101)};
    for (const std::int32_t list : {-1, block}) {
        SCOPED_TRACE(list);
        std::vector<std::vector<std::uint32_t>> fromList;
        for (const QRectF& area : areas) {
            std::vector<std::uint32_t> found;
            index.Query(list, area, found);
            fromList.push_back(found);
        }
        ASSERT_TRUE(testsupport::WaitFor("the tree to be packed", [&] { return index.Packed(list); }));
        for (std::size_t i = 0; i < areas.size(); ++i) {
            SCOPED_TRACE(i);
            std::vector<std::uint32_t> found;
            index.Query(list, areas[i], found);
            EXPECT_FALSE(found.empty());
            EXPECT_EQ(found, fromList[i]);
            EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
        }
    }
}
