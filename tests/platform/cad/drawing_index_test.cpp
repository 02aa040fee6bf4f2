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
    // height along the grid lines.
    Model model;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            model.entities.push_back(Line(QPointF(x, y), QPointF(x + 0.5, y + 0.5)));
            if ((x + y) % 7 == 0)
                model.entities.push_back(Line(QPointF(x, y), QPointF(x, y + 1)));
            if ((x + y) % 11 == 0)
                model.entities.push_back(Line(QPointF(x, y), QPointF(x + 1, y)));
        }
    const DrawingIndex index(model);
    // Areas inside the drawing, among them ones whose edges run along the grid's lines and ones of
    // no width or height.
    const std::vector<QRectF> areas = {QRectF(10, 10, 5, 5),     QRectF(20.5, 30.5, 0.25, 0.25), QRectF(40, 40, 0, 10),
                                       QRectF(0, 50, 100, 0),    QRectF(-5, -5, 6, 6),           QRectF(99.5, 99.5, 1, 1),
                                       QRectF(33.2, 12.7, 17.1, 3.3)};
    std::vector<std::vector<std::uint32_t>> fromList;
    for (const QRectF& area : areas) {
        std::vector<std::uint32_t> found;
        index.Query(-1, area, found);
        fromList.push_back(found);
    }
    ASSERT_TRUE(testsupport::WaitFor("the tree to be packed", [&] { return index.Packed(-1); }));
    for (std::size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::uint32_t> found;
        index.Query(-1, areas[i], found);
        EXPECT_FALSE(found.empty());
        EXPECT_EQ(found, fromList[i]);
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    }
}
