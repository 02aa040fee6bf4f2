// What a paint hands the device, for drawings whose paint once cost what they hold: counted on a
// device that counts what reaches it, with the memory the paint raised the process's peak by, at
// the view and zoom each was found at.
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/CountingPaintDevice.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"
#include "tests/platform/cad/fixtures/ProcessMemory.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace dxftest;

namespace {

// The drawing's extents fitted into a view of width x height with the viewer's margin, magnified
// `zoom` times about their middle.
QRectF Fitted(const cadimage::Drawing& d, int width, int height, double zoom)
{
    const QRectF e = d.Extents();
    const double s = 0.95 * std::min(width / e.width(), height / e.height()) * zoom;
    return QRectF(width / 2.0 - e.width() * s / 2, height / 2.0 - e.height() * s / 2, e.width() * s, e.height() * s);
}

} // namespace

TEST(PaintCostRows, WhatAPaintHandsTheDeviceFollowsTheView)
{
    const struct {
        const char* what;
        std::function<std::string()> text;
        int width, height;
        double zoom;
        long mostPoints;       // coordinates handed over
        double mostPixels;     // pixels they cover
        long mostCharacters;   // characters handed over for the painter to lay out and measure
        long mostPeakMiB;      // how far the paint raised the process's peak
    } rows[] = {
        // Its inserts are drawn from a picture for each place within a pixel, a few of them line
        // by line: each insert on its own, the fit met the paint's bound at 4.2 M points.
        {"a 50,000-vertex zig-zag inserted 100 times, then 1,000 lines, fitted",
         [] { return ZigzagInsertsThenLines(1000); }, 1600, 1000, 1, 200000, 4e6, 0, 24},
        {"a 50,000-vertex zig-zag inserted 100 times, then 1,000 lines, at 1.5 times",
         [] { return ZigzagInsertsThenLines(1000); }, 1600, 1000, 1.5, 500000, 8e6, 0, 24},
        {"a 50,000-vertex zig-zag inserted 100 times, then 1,000 lines, at twice",
         [] { return ZigzagInsertsThenLines(1000); }, 1600, 1000, 2, 300000, 6e6, 0, 24},
        {"a one-line block in a 2,000 x 2 array at 1000 times in 64 x 48",
         [] { return LineArrayAmongDamagedRecords(); }, 64, 48, 1000, 1000, 20000, 0, 8},
        // Its texts' lines are shaped once for all their places: the painter only places glyphs.
        {"a title block with 7 MTEXTs in 100 inserts, fitted", [] { return TextsInInserts(100); }, 1600, 1000, 1,
         100000, 1e6, 0, 64},
        // Each cell alone covers the view: the paint is full after a few hundred, and the view is
        // made no further than that.
        {"90,000 shifted solids at 1000 times", ShiftedSolidArray, 1600, 1000, 1000, 20000, 500e6, 0, 4},
        {"one text in a 1000 x 1000 array at 1000 times", MillionTextArray, 1600, 1000, 1000, 100000, 500e6, 0, 8},
        // A cell under a pixel is a dot on its pixel, a million of them; dots side by side are one
        // rectangle.
        {"a two-line block in a 1000 x 1000 array, fitted", [] { return TwoLineBlockArray(); }, 1600, 1000, 1,
         20000, 2e6, 0, 64},
        // 31,000 lines and more of about 1,480 pixels, each on pixels others cover: painted as the
        // area they cover.
        {"a 1 MB block name in 2 M array cells of a long line, fitted",
         [] { return LongBlockNameInCells(1000000, 2000000, kLongCellLineX, kLongCellLineY); }, 1600, 1000, 1,
         20000, 4e6, 0, 64},
        // Zoomed in, its cells' lines lie along one another in some 11,000 chains, each one line: at
        // ten times they lie under a pixel apart and ink the view through as one area (its outline
        // in steps across the lines); at a hundred times each of the 260 or so across the view is
        // the band its cells ink, counted by its box. Cell by cell, 550,000 points and 45 M pixels,
        // and 200,000 points and 1.7 G pixels.
        {"a 1 MB block name in 2 M array cells of a long line at 10 times",
         [] { return LongBlockNameInCells(1000000, 2000000, kLongCellLineX, kLongCellLineY); }, 1600, 1000, 10,
         60000, 4e6, 0, 16},
        {"a 1 MB block name in 2 M array cells of a long line at 100 times",
         [] { return LongBlockNameInCells(1000000, 2000000, kLongCellLineX, kLongCellLineY); }, 1600, 1000, 100,
         100000, 600e6, 0, 16},
        // Each of its two lines in chains of its own, as the one line above: some 27,000 points and
        // the view's pixels for each. Cell by cell, 2.2 M points and 180 M pixels.
        {"a block of two long lines in a 2000 x 1000 array at 10 times", [] { return TwoLongLineBlockArray(); }, 1600,
         1000, 10, 120000, 8e6, 0, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        platform::UserText error;
        const auto drawing = cadimage::Drawing::Load(folder.Write("row.dxf", row.text()), {}, error);
        ASSERT_TRUE(drawing) << error.Shown();
        CountingPaintDevice device(row.width, row.height);
        const QRectF target = Fitted(*drawing, row.width, row.height, row.zoom);
        const long grown = PeakGrowthMiB([&] {
            QPainter painter(&device);
            drawing->Draw(painter, target);
        });
        const PaintCounts& c = device.Counts();
        RecordProperty(row.what, std::to_string(c.points) + " points, " + std::to_string(static_cast<long>(c.pixels)) +
                                     " pixels, " + std::to_string(c.textItems) + " text items of " +
                                     std::to_string(c.glyphs) + " characters, peak +" + std::to_string(grown) + " MiB");
        EXPECT_LE(c.points, row.mostPoints);
        EXPECT_LE(c.pixels, row.mostPixels);
        EXPECT_LE(c.glyphs, row.mostCharacters);
        EXPECT_LE(grown, row.mostPeakMiB);
    }
}

// Run by ALaterPaintOfADrawingTakesNoFreshMemory in a fresh process; does nothing on its own.
TEST(PaintCostRows, PaintsTheDrawingItIsGivenTwice)
{
    const char* path = std::getenv("CAD_FRESH_PAGES_DRAWING");
    if (!path)
        GTEST_SKIP() << "run for another test";
    // The heap maps every block of 128 KiB and more afresh, as in a program that has freed no
    // large block yet, rather than from what the read left free.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    platform::UserText error;
    const auto drawing = cadimage::Drawing::Load(path, {}, error);
    ASSERT_TRUE(drawing) << error.Shown();
    QImage picture(1600, 1000, QImage::Format_RGB32);
    const QRectF target = Fitted(*drawing, picture.width(), picture.height(), 1);
    const auto paint = [&] {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        drawing->Draw(painter, target);
    };
    const long first = FreshPages(paint);
    const long later = FreshPages(paint);
    std::printf("fresh-pages %ld %ld\n", first, later);
}

TEST(PaintCostRows, ALaterPaintOfADrawingTakesNoFreshMemory)
{
    TempFolder folder;
    const std::string output = OutputOfFreshRun("PaintCostRows.PaintsTheDrawingItIsGivenTwice",
                                                "CAD_FRESH_PAGES_DRAWING", folder.Write("lines.dxf", Lines(200000)));
    long first = -1, later = -1;
    const std::size_t at = output.find("fresh-pages ");
    ASSERT_NE(at, std::string::npos) << output;
    ASSERT_EQ(std::sscanf(output.c_str() + at, "fresh-pages %ld %ld", &first, &later), 2);
    RecordProperty("fresh pages of the first paint, and of a later one", std::to_string(first) + ", " + std::to_string(later));
    // The lists a paint fills are kept with the drawing: a later paint finds them in place.
    EXPECT_LT(later, 32);
}
