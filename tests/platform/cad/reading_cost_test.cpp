// What reading a drawing may cost, and what it does cost: the allowances a file's size and records
// give, pinned by number, and small drawings made to take minutes or gigabytes, each refused by
// its reason or opened within its allowance.
#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

using namespace dxftest;
using cadimage::Drawing;
using cadimage::DrawingBudget;

namespace {

// The peak resident memory of this process (KiB), started afresh from what it holds now.
long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// How much the process's peak memory grew (MiB) while `work` ran.
long PeakGrowthMiB(const std::function<void()>& work)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = ResidentKiB();
    work();
    return (PeakKiB() - base) / 1024;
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
