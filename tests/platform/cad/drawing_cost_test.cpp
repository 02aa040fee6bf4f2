// What a drawing costs follows its file when it opens and the view's pixels when it is painted.
// Ordinary drawings open within their stated memory, measured as the peak of a fresh process that
// opens and paints only that drawing. Crafted drawings, made to cost much to read or to paint,
// open and paint on a device that counts what a paint hands it, at fit and at the zoom limit, or
// are refused by their reason.
#include "platform/cad/DxfDrawing.h"
#include "tests/heaptally/HeapTally.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/CountingPaintDevice.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/platform/cad/fixtures/ProcessMemory.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace dxftest;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
// Drawlo's zoom stops at this many times the fitted view.
constexpr double kZoomLimit = 1000;

// The drawing fitted into the view zoomed `zoom` times about its middle.
QRectF Zoomed(double zoom)
{
    return QRectF(kWidth / 2.0 - kWidth * zoom / 2, kHeight / 2.0 - kHeight * zoom / 2, kWidth * zoom, kHeight * zoom);
}

// The peak memory (KiB) of a fresh run of this program that opens the drawing at `path` and paints
// it once at fit; -1 when the drawing did not open.
long PeakOfFreshProcess(const std::string& path)
{
    const std::string output =
        OutputOfFreshRun("DrawingCost.OpensAndPaintsTheDrawingItIsGiven", "CAD_COST_DRAWING", path);
    const std::size_t at = output.find("peak-kib ");
    return at == std::string::npos ? -1 : std::strtol(output.c_str() + at + 9, nullptr, 10);
}

} // namespace

// Run by OrdinaryDrawingsOpenWithinTheirMemory in a fresh process; does nothing on its own.
TEST(DrawingCost, OpensAndPaintsTheDrawingItIsGiven)
{
    const char* path = std::getenv("CAD_COST_DRAWING");
    if (!path)
        GTEST_SKIP() << "run for another test";
    platform::UserText error;
    const auto drawing = cadimage::Drawing::Load(path, {}, error);
    ASSERT_TRUE(drawing) << error.Shown();
    QImage view(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::white);
    {
        QPainter painter(&view);
        drawing->Draw(painter, Zoomed(1));
    }
    std::printf("peak-kib %ld\n", StatusKiB("VmHWM:"));
}

TEST(DrawingCost, OrdinaryDrawingsOpenWithinTheirMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's heap pads every block and keeps freed ones, so a process peak "
                    "says nothing of what a drawing holds";
#endif
    // The peak of the whole process (the test program holds some 100 MiB before it reads) against
    // what the issue allows: 200 MiB and five times the file.
    const std::map<std::string, long> statedMiB = {
        {"metric floor plan", 120},
        {"10,250 circles", 120},
        {"2,000 splines of 50 control points", 130},
        {"one-line block in a 150 x 150 array", 120},
        {"mixed drawing of 100,000 entities", 200},
    };
    for (const GeneratedDrawing& d : OrdinaryDrawings()) {
        SCOPED_TRACE(d.name);
        TempFolder folder;
        const std::string text = d.text();
        const std::string path = folder.Write("ordinary.dxf", text);
        const long peakKiB = PeakOfFreshProcess(path);
        ASSERT_GT(peakKiB, 0) << "the drawing did not open";
        RecordProperty(d.name, std::to_string(peakKiB / 1024) + " MiB peak, file " +
                                   std::to_string(text.size() / 1024) + " KiB");
        EXPECT_LE(peakKiB / 1024, statedMiB.at(d.name));
        EXPECT_LE(peakKiB * 1024, 200L * 1024 * 1024 + 5 * static_cast<long>(text.size()));
    }
}

TEST(DrawingCost, CraftedDrawingsOpenAndPaintBoundedOrAreRefusedByTheirReason)
{
    // Refused, and why; every other crafted drawing opens.
    const std::map<std::string, std::string> refused = {
        {"8 levels of 10 x 10 arrays", "图纸插入图块超过 %1 次。"},
        {"nested hidden inserts", "图纸插入图块超过 %1 次。"},
        {"nested visible inserts", "图纸插入图块超过 %1 次。"},
        {"nested empty arrays", "图纸插入图块超过 %1 次。"},
        {"a chain of 100 blocks", "图纸的图块嵌套超过 %1 层。"},
        {"inserts scaled by 1e308", "图纸的坐标超出可以绘制的范围。"},
        {"hatch of many loops", "图纸需要超过 %1 MB 的内存。"},
        {"coordinates of 1e39", "图纸的坐标超出可以绘制的范围。"},
        {"coordinates of 1e308", "图纸的坐标超出可以绘制的范围。"},
        // One record of a million vertices: dxflib's own buffer for them passes the memory a file of
        // one record may take, widths or none.
        {"wide polyline of 1,000,000 vertices", "图纸需要超过 %1 MB 的内存。"},
    };
    // What one paint may hand over, and the blocks it may take from the heap, at most: a fixed
    // amount and what 1600 x 1000 pixels can show (the painter stops at 256 times the view's pixels
    // covered, and at two coordinates a pixel).
    const double device = static_cast<double>(kWidth) * kHeight;
    const long mostCalls = 100000;
    const long mostPoints = 4000000;
    const double mostBlocks = 100000 + 0.05 * device;
    for (const GeneratedDrawing& d : CraftedDrawings()) {
        SCOPED_TRACE(d.name);
        TempFolder folder;
        platform::UserText error;
        const auto drawing = cadimage::Drawing::Load(folder.Write("crafted.dxf", d.text()), {}, error);
        if (const auto it = refused.find(d.name); it != refused.end()) {
            EXPECT_FALSE(drawing);
            EXPECT_EQ(error.Key(), it->second);
            continue;
        }
        ASSERT_TRUE(drawing) << error.Shown();
        for (const double zoom : {1.0, kZoomLimit}) {
            SCOPED_TRACE(zoom);
            CountingPaintDevice counting(kWidth, kHeight);
            const heap_tally::Taken before = heap_tally::TakenByThisThread();
            {
                QPainter painter(&counting);
                drawing->Draw(painter, Zoomed(zoom));
            }
            const heap_tally::Taken taken = heap_tally::TakenByThisThread() - before;
            const PaintCounts& c = counting.Counts();
            RecordProperty(d.name + (zoom == 1 ? " at fit" : " at the zoom limit"),
                           std::to_string(c.Calls()) + " calls, " + std::to_string(c.points) + " points, " +
                               std::to_string(static_cast<long>(c.pixels)) + " pixels, " +
                               std::to_string(taken.blocks) + " blocks of " + std::to_string(taken.bytes) + " bytes taken");
            EXPECT_LE(c.Calls(), mostCalls);
            EXPECT_LE(c.points, mostPoints);
            EXPECT_LE(c.pixels, 300 * device);
            EXPECT_LE(taken.blocks, mostBlocks);
        }
    }
}
