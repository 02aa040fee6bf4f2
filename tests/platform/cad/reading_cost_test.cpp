// What reading a drawing may cost, and what it does cost: the allowances a file's size and records
// give, pinned by number, and small drawings made to take minutes or gigabytes, each refused by
// its reason or opened within its allowance.
#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfModelReader.h"
#include "platform/cad/DxfScan.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/platform/cad/fixtures/ProcessMemory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>

using namespace dxftest;
using cadimage::Drawing;
using cadimage::DrawingBudget;

namespace {

// The bytes the heap holds: glibc's count of its chunks in use, small and mapped.
long HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>(m.uordblks + m.hblkhd);
}

// `count` entities made by `entity` (given their number), with `blocks`.
std::string Many(int count, const std::function<std::string(int)>& entity, const std::string& blocks = "")
{
    Dxf dxf;
    dxf.blocks = blocks;
    for (int i = 0; i < count; ++i)
        dxf.entities += entity(i);
    return dxf.Text();
}

std::string Xy(int i, double dx = 0, double dy = 0)
{
    return P(10, Num(i % 200 * 10.0 + dx)) + P(20, Num(i / 200 * 10.0 + dy));
}

// A light polyline of six vertices, with a bulge after each when `bulged`.
std::string Polyline(int i, bool bulged)
{
    std::string s = P(0, "LWPOLYLINE") + P(8, "0") + P(90, "6") + P(70, "1");
    for (int k = 0; k < 6; ++k)
        s += Xy(i, k, k % 2) + (bulged ? P(42, "0.3") : "");
    return s;
}

// A drawing of a line from (0, 0) to (1, 1) and `entity`.
std::string Overflowing(const std::string& entity)
{
    Dxf dxf;
    dxf.entities = Line("0", 0, 0, 1, 1) + entity;
    return dxf.Text();
}

} // namespace

TEST(ReadingCost, AllowancesFollowTheFilesSizeAndRecords)
{
    const struct {
        std::size_t bytes, records;
        long long visits, cells;
        std::size_t memory;
        long long work;
    } cases[] = {
        {0, 0, 100000000, 10000000, 33554432, 8000000},
        {1000000, 10000, 356000000, 74000000, 74514432, 16000000},
        {100000000, 1000000, 25700000000, 6410000000, 536870912, 808000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const DrawingBudget budget(c.bytes, c.records);
        EXPECT_EQ(budget.VisitsAllowed(), c.visits);
        EXPECT_EQ(budget.CellsAllowed(), c.cells);
        EXPECT_EQ(budget.MemoryAllowed(), c.memory);
        EXPECT_EQ(budget.WorkAllowed(), c.work);
    }
}

TEST(ReadingCost, MemoryGivenBackIsFreeAgainAndThePeakStays)
{
    DrawingBudget budget(0, 0);
    ASSERT_TRUE(budget.ChargeMemory(budget.MemoryAllowed() - 10));
    budget.ReleaseMemory(budget.MemoryAllowed() - 10);
    EXPECT_TRUE(budget.ChargeMemory(budget.MemoryAllowed()));
    EXPECT_EQ(budget.PeakMemory(), budget.MemoryAllowed());
    EXPECT_FALSE(budget.ChargeMemory(1));
    EXPECT_EQ(budget.Reason().Key(), "图纸需要超过 %1 MB 的内存。");

    DrawingBudget work(0, 0);
    EXPECT_TRUE(work.ChargeWork(7999999));
    EXPECT_TRUE(work.ChargeWork(1));
    EXPECT_FALSE(work.ChargeWork(1));
    EXPECT_EQ(work.Reason().Key(), "图纸需要超过 %1 步计算。");
    EXPECT_EQ(work.Reason().Shown(), "图纸需要超过 8000000 步计算。");
}

TEST(ReadingCost, DrawingsMadeToCostMuchAreRefusedByTheirReasonOrOpenWithinTheirAllowance)
{
    const struct {
        const char* what;
        std::string text;
        std::size_t size;       // the file's bytes, which the allowance in the reason follows (0: any)
        std::string reason;     // empty: opens
    } cases[] = {
        {"gap-only linetype", GapOnlyLinetypeInCells(), 817, ""},
        {"splines announcing a million items", SplinesAnnouncingItems(), 3170, ""},
        {"leaders announcing a million vertices", LeadersAnnouncingItems(), 4020, ""},
        {"polylines announcing a million vertices", PolylinesAnnouncingItems(), 2811, ""},
        {"insert scaled by 1e308", InsertsScaledPastRange(), 24695, "图纸的坐标超出可以绘制的范围。"},
        {"hatch of many loops", HatchOfManyLoops(), 0, "图纸需要超过 32 MB 的内存。"},
        {"90,000 inserted solids", InsertedSolids(), 268, ""},
        {"coordinates of 1e39", FarCoordinates(1e39), 170, "图纸的坐标超出可以绘制的范围。"},
        {"coordinates of 1e308", FarCoordinates(1e308), 172, "图纸的坐标超出可以绘制的范围。"},
        // A curve whose numbers overflow to infinities and NaNs: its box is no box.
        {"ellipse of ratio 1e300", Overflowing(P(0, "ELLIPSE") + P(8, "0") + P(10, "0") + P(20, "0") + P(11, "1e10") +
                                               P(21, "0") + P(40, "1e300") + P(41, "0") + P(42, "6.283185307179586")),
         0, "图纸的坐标超出可以绘制的范围。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.size > 0) {
            EXPECT_EQ(c.text.size(), c.size);
        }
        TempFolder folder;
        platform::UserText error;
        const auto d = Drawing::Load(folder.Write("costly.dxf", c.text), {}, error);
        if (c.reason.empty()) {
            EXPECT_TRUE(d) << error.Shown();
        } else {
            EXPECT_EQ(error.Shown(), c.reason);
        }
    }

    // What is announced beyond what follows is left out; what follows is drawn.
    TempFolder folder;
    platform::UserText error;
    const auto polylines = Drawing::Load(folder.Write("lw.dxf", PolylinesAnnouncingItems()), {}, error);
    ASSERT_TRUE(polylines) << error.Shown();
    const std::vector<cadimage::Primitive> picture = polylines->Picture(QSize(1600, 1000));
    ASSERT_EQ(picture.size(), 50u);
    EXPECT_EQ(picture[0].points.size(), 2u);
    EXPECT_EQ(polylines->Extents(), QRectF(0, 0, 50, 2));

    // A spline announcing a million knots and control points (one as a real, whose digits before
    // the point the reader takes), followed by the 8 and 4 of a cubic Bezier curve, is that curve.
    Dxf spline;
    spline.entities = P(0, "SPLINE") + P(8, "0") + P(70, "8") + P(71, "3") + P(72, "1000000") + P(73, "1000000.0");
    for (const char* knot : {"0", "0", "0", "0", "1", "1", "1", "1"})
        spline.entities += P(40, knot);
    for (const auto& [x, y] : {std::pair{"0", "0"}, {"1", "2"}, {"3", "2"}, {"4", "0"}})
        spline.entities += P(10, x) + P(20, y);
    const auto curve = Drawing::Load(folder.Write("spline.dxf", spline.Text()), {}, error);
    ASSERT_TRUE(curve) << error.Shown();
    ASSERT_EQ(curve->Picture(QSize(1600, 1000)).size(), 1u);
    EXPECT_NEAR(curve->Extents().left(), 0, 1e-9);
    EXPECT_NEAR(curve->Extents().right(), 4, 1e-9);
    EXPECT_NEAR(curve->Extents().top(), 0, 1e-9);
    EXPECT_NEAR(curve->Extents().bottom(), 1.5, 1e-3);
}

TEST(ReadingCost, AHatchOfManyLoopsIsRefusedAsItGrows)
{
    TempFolder folder;
    const std::string path = folder.Write("loops.dxf", HatchOfManyLoops());
    platform::UserText error;
    const long grown = PeakGrowthMiB([&] { EXPECT_FALSE(Drawing::Load(path, {}, error)); });
    EXPECT_EQ(error.Key(), "图纸需要超过 %1 MB 的内存。");
    // Within a small multiple of its 32 MB.
    EXPECT_LT(grown, 160);
}

TEST(ReadingCost, AHatchsBoundaryIsCountedWhileItIsHeld)
{
    // One loop of 20,000 line edges: 40,000 points, held until the hatch's path is made beside them.
    constexpr int kEdges = 20000;
    std::string hatch = P(0, "HATCH") + P(8, "0") + P(10, "0") + P(20, "0") + P(30, "0") + P(2, "SOLID") + P(70, "1") +
                        P(71, "0") + P(91, "1") + P(92, "1") + P(93, std::to_string(kEdges));
    for (int i = 0; i < kEdges; ++i)
        hatch += P(72, "1") + P(10, Num(i)) + P(20, Num(i % 2)) + P(11, Num(i + 1)) + P(21, Num((i + 1) % 2));
    Dxf dxf;
    dxf.entities = hatch + P(97, "0") + P(75, "0") + P(76, "1") + P(98, "0");
    const std::string text = dxf.Text();
    cadimage::ScannedDxf scanned;
    platform::UserText error;
    ASSERT_TRUE(cadimage::ScanAsciiDxf(text, scanned, error)) << error.Shown();
    DrawingBudget budget(text.size(), scanned.recordCount);
    cadimage::Model model;
    ASSERT_TRUE(cadimage::ReadModel(scanned, model, budget, error)) << error.Shown();
    ASSERT_EQ(model.entities.size(), 1u);
    ASSERT_TRUE(model.entities[0].path);
    // At its peak the read counted the boundary's points and the path made of them.
    const std::size_t points = 2 * static_cast<std::size_t>(kEdges);
    EXPECT_GE(budget.PeakMemory(), points * sizeof(QPointF) + cadimage::PathBytes(points + 1));
}

TEST(ReadingCost, WhatADrawingCountsIsWhatItHoldsOnTheHeap)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's heap keeps its own sizes and no count of them";
#endif
    // For each kind of entity a drawing of many of them: the memory it counts against its bound
    // is what the heap grew by while it was read and is kept, within a tenth.
    const std::string block = P(0, "BLOCK") + P(8, "0") + P(2, "B") + P(70, "0") + P(10, "0") + P(20, "0") +
                              Line("0", 0, 0, 2, 0) + Line("0", 2, 0, 2, 2) + Line("0", 2, 2, 0, 0) + P(0, "ENDBLK");
    std::string spline = P(0, "SPLINE") + P(8, "0") + P(70, "8") + P(71, "3") + P(72, "14") + P(73, "10");
    for (const int k : {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7})
        spline += P(40, std::to_string(k));
    const struct {
        const char* kind;
        std::string text;
    } cases[] = {
        {"line", Many(20000, [](int i) { return P(0, "LINE") + P(8, "0") + Xy(i) + P(11, Num(i % 200 * 10.0 + 5)) + P(21, "3"); })},
        {"arc", Many(20000, [](int i) { return P(0, "ARC") + P(8, "0") + Xy(i) + P(40, "4") + P(50, "10") + P(51, "200"); })},
        {"circle", Many(20000, [](int i) { return P(0, "CIRCLE") + P(8, "0") + Xy(i) + P(40, "4"); })},
        {"ellipse", Many(20000, [](int i) {
             return P(0, "ELLIPSE") + P(8, "0") + Xy(i) + P(11, "4") + P(21, "1") + P(40, "0.5") + P(41, "0") +
                    P(42, "3"); })},
        {"polyline", Many(20000, [](int i) { return Polyline(i, false); })},
        {"polyline with bulges", Many(20000, [](int i) { return Polyline(i, true); })},
        {"spline", Many(20000, [&](int i) {
             std::string s = spline;
             for (int k = 0; k < 10; ++k)
                 s += Xy(i, k * 0.5, k % 3);
             return s; })},
        {"text", Many(20000, [](int i) {
             return P(0, "TEXT") + P(8, "0") + Xy(i) + P(40, "2.5") + P(1, "TAG " + std::to_string(i)); })},
        {"long MTEXT in paragraphs", ParagraphMTexts(40, 10000)},
        {"long MTEXT in narrow columns", NarrowMTexts(40, 10000)},
        {"insert", Many(20000, [](int i) { return P(0, "INSERT") + P(8, "0") + P(2, "B") + Xy(i); }, block)},
        {"array", Many(20000, [](int i) {
             return P(0, "INSERT") + P(8, "0") + P(2, "B") + Xy(i) + P(70, "3") + P(71, "4") + P(44, "3") + P(45, "3"); },
                       block)},
        {"hatch", Many(5000, [](int i) {
             std::string s = P(0, "HATCH") + P(8, "0") + P(10, "0") + P(20, "0") + P(30, "0") + P(2, "SOLID") +
                             P(70, "1") + P(71, "0") + P(91, "1") + P(92, "2") + P(72, "1") + P(73, "1") + P(93, "6");
             for (int k = 0; k < 6; ++k)
                 s += Xy(i, k % 3, k / 3 * 2) + P(42, k == 2 ? "0.5" : "0");
             return s + P(97, "0") + P(75, "0") + P(76, "1") + P(98, "0"); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TempFolder folder;
        const std::string path = folder.Write("kind.dxf", c.text);
        platform::UserText error;
        // Read once first: what the process keeps for any drawing (faces, caches) is not the drawing's.
        ASSERT_TRUE(Drawing::Load(path, {}, error)) << error.Shown();
        const long before = HeapInUse();
        const auto drawing = Drawing::Load(path, {}, error);
        const long held = HeapInUse() - before;
        ASSERT_TRUE(drawing) << error.Shown();
        const auto counted = static_cast<long>(drawing->Bytes());
        RecordProperty(std::string("memory of ") + c.kind, std::to_string(counted) + " bytes counted, " + std::to_string(held) + " held");
        EXPECT_NEAR(counted, held, held / 10) << "counted " << counted << ", held " << held;
    }
}
