// An entity's points are held inside it up to two, on the heap past that: whatever the list goes
// through (growing past two, copies, moves, assignments), it holds the points it was given, in order.
#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfPointList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using cadimage::PointList;

namespace {

std::vector<QPointF> Points(int count)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(i + 0.5, -2.0 * i);
    return points;
}

PointList Pushed(const std::vector<QPointF>& points)
{
    PointList list;
    for (const QPointF& p : points)
        list.push_back(p);
    return list;
}

} // namespace

TEST(PointList, HoldsItsPointsThroughCopiesMovesAndGrowth)
{
    for (const int count : {0, 1, 2, 3, 5, 40}) {
        SCOPED_TRACE(std::to_string(count) + " points");
        const std::vector<QPointF> points = Points(count);
        PointList pushed = Pushed(points);
        EXPECT_EQ(pushed.Vector(), points);
        EXPECT_EQ(pushed.OnHeap(), count > 2);

        PointList assigned;
        assigned = points;
        EXPECT_EQ(assigned.Vector(), points);

        const PointList copy(pushed);
        EXPECT_EQ(copy.Vector(), points);
        PointList copyAssigned = Pushed(Points(4));
        copyAssigned = copy;
        EXPECT_EQ(copyAssigned.Vector(), points);

        PointList moved(std::move(pushed));
        EXPECT_EQ(moved.Vector(), points);
        EXPECT_TRUE(pushed.empty());
        PointList moveAssigned = Pushed(Points(3));
        moveAssigned = std::move(moved);
        EXPECT_EQ(moveAssigned.Vector(), points);

        // Room made on top of what it holds keeps it.
        moveAssigned.reserve(64);
        EXPECT_EQ(moveAssigned.Vector(), points);
        moveAssigned.push_back(QPointF(7, 7));
        EXPECT_EQ(moveAssigned.back(), QPointF(7, 7));
        EXPECT_EQ(moveAssigned.size(), points.size() + 1);
    }
}

TEST(PointList, CountsOnlyTheHeapBufferAsMemoryOfItsOwn)
{
    PointList line = {QPointF(0, 0), QPointF(1, 1)};
    EXPECT_EQ(cadimage::BufferBytes(line), 0u);
    PointList quad = {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
    EXPECT_EQ(cadimage::BufferBytes(quad), cadimage::HeapBytes(4 * sizeof(QPointF)));
}
