// Drawings as large as CAD programs write every day open, however many lines they hold; what a
// drawing may cost grows with its file, so a small file that expands without end is still refused
// (hostile_drawings_test.cpp).
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfModelReader.h"
#include "platform/cad/DxfScan.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace dxftest;

TEST(LargeDrawings, PlainDrawingsOfManyLinesOpen)
{
    // 40,000 lines make a 5 MB file, 200,000 lines a 26 MB one, 300,000 lines a 40 MB one.
    for (const int lines : {40000, 200000, 300000}) {
        SCOPED_TRACE(lines);
        TempFolder folder;
        platform::UserText error;
        const auto drawing = cadimage::Drawing::Load(folder.Write("lines.dxf", Lines(lines)), {}, error);
        ASSERT_TRUE(drawing) << error.Shown();
        // Each line is held as its two points, not copied into a picture: some 210 bytes with the
        // heap's own and the index (DxfModel.h).
        EXPECT_LT(drawing->Bytes(), static_cast<std::size_t>(lines) * 250);
        const int rows = (lines + 499) / 500;
        EXPECT_NEAR(drawing->Extents().left(), 1000.0, 1e-9);
        EXPECT_NEAR(drawing->Extents().top(), 2000.0, 1e-9);
        EXPECT_NEAR(drawing->Extents().right(), 1000.0 + 499 * 12.3456789 + 3.3333333, 1e-6);
        EXPECT_NEAR(drawing->Extents().bottom(), 2000.0 + (rows - 1) * 7.654321 + 1.1111111, 1e-6);
    }
}

TEST(LargeDrawings, AReadAskedToStopEndsWithoutAReason)
{
    TempFolder folder;
    const std::string path = folder.Write("lines.dxf", Lines(300000));
    // Asked before it starts, and while it reads (the flag is set once the read is under way on
    // its thread; a read of 40 MB takes far longer than that).
    for (const bool whileReading : {false, true}) {
        SCOPED_TRACE(whileReading);
        std::atomic<bool> stop{!whileReading};
        platform::UserText error("not set");
        std::unique_ptr<cadimage::Drawing> drawing;
        std::thread reading([&] { drawing = cadimage::Drawing::Load(path, {}, error, &stop); });
        stop = true;
        reading.join();
        EXPECT_FALSE(drawing);
        EXPECT_EQ(error.Key(), "");
    }
    // Not asked, the same file opens.
    const std::atomic<bool> never{false};
    platform::UserText error;
    EXPECT_TRUE(cadimage::Drawing::Load(path, {}, error, &never)) << error.Shown();
}

TEST(LargeDrawings, EachPassOfAReadEndsAtTheFirstRecordAfterTheStop)
{
    const std::string text = Lines(10000);
    std::atomic<bool> stop{true};
    // The scan of the file.
    cadimage::ScannedDxf scanned;
    platform::UserText error("not set");
    EXPECT_FALSE(cadimage::ScanAsciiDxf(text, scanned, error, &stop));
    EXPECT_EQ(error.Key(), "");
    EXPECT_LE(scanned.recordCount, 1u);
    // The reader of the scanned records: nothing is read after the stop.
    stop = false;
    ASSERT_TRUE(cadimage::ScanAsciiDxf(text, scanned, error, &stop));
    cadimage::DrawingBudget budget(text.size(), scanned.recordCount);
    budget.StopWhen(&stop);
    stop = true;
    cadimage::Model model;
    EXPECT_FALSE(cadimage::ReadModel(scanned, model, budget, error));
    EXPECT_EQ(error.Key(), "");
    EXPECT_TRUE(model.entities.empty());
    EXPECT_EQ(budget.WorkDone(), 0);
}

// The drawing's own list is made at its size before the read: the scan counts the records of the
// ENTITIES section that make one shape each in model space, and nothing of other sections, of
// paper space, or the items of a polyline.
TEST(LargeDrawings, TheScanCountsTheShapesOfTheDrawingsOwnList)
{
    const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
    const std::string paperLine = "0\nLINE\n67\n1\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
    const std::string polyline =
        "0\nPOLYLINE\n8\n0\n66\n1\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n1\n20\n1\n0\nSEQEND\n";
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n70\n0\n10\n0\n20\n0\n" + line + line +
                               "0\nENDBLK\n0\nENDSEC\n";
    const auto entities = [](const std::string& records) {
        return "0\nSECTION\n2\nENTITIES\n" + records + "0\nENDSEC\n";
    };
    const struct {
        const char* what;
        std::string file;
        std::size_t shapes;
    } rows[] = {
        {"two lines", entities(line + line), 2},
        {"a line in paper space", entities(line + paperLine + line), 2},
        {"a polyline and its vertices", entities(polyline + line), 2},
        {"a block's lines", blocks + entities(line), 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string text = row.file + "0\nEOF\n";
        cadimage::ScannedDxf scanned;
        platform::UserText error;
        ASSERT_TRUE(cadimage::ScanAsciiDxf(text, scanned, error)) << error.Shown();
        EXPECT_EQ(scanned.modelShapeRecords, row.shapes);
        cadimage::DrawingBudget budget(text.size(), scanned.recordCount);
        cadimage::Model model;
        ASSERT_TRUE(cadimage::ReadModel(scanned, model, budget, error)) << error.Shown();
        EXPECT_EQ(model.entities.size(), row.shapes);
        EXPECT_EQ(model.entities.capacity(), model.entities.size());
    }
}
