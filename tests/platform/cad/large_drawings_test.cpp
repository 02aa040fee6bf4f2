// Drawings as large as CAD programs write every day open, however many lines they hold; what a
// drawing may cost grows with its file, so a small file that expands without end is still refused
// (hostile_drawings_test.cpp).
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"

#include <gtest/gtest.h>

using namespace dxftest;

TEST(LargeDrawings, PlainDrawingsOfManyLinesOpen)
{
    // 40,000 lines make a 5 MB file, 200,000 lines a 26 MB one, 300,000 lines a 40 MB one.
    for (const int lines : {40000, 200000, 300000}) {
        SCOPED_TRACE(lines);
        Dxf dxf;
        dxf.entities.reserve(static_cast<std::size_t>(lines) * 140);
        for (int i = 0; i < lines; ++i)
            dxf.entities += WrittenLine(i);
        TempFolder folder;
        platform::UserText error;
        const auto drawing = cadimage::Drawing::Load(folder.Write("lines.dxf", dxf.Text()), {}, error);
        ASSERT_TRUE(drawing) << error.Shown();
        // Each line is held as its two points, not copied into a picture.
        EXPECT_LT(drawing->Bytes(), static_cast<std::size_t>(lines) * 200);
        const int rows = (lines + 499) / 500;
        EXPECT_NEAR(drawing->Extents().left(), 1000.0, 1e-9);
        EXPECT_NEAR(drawing->Extents().top(), 2000.0, 1e-9);
        EXPECT_NEAR(drawing->Extents().right(), 1000.0 + 499 * 12.3456789 + 3.3333333, 1e-6);
        EXPECT_NEAR(drawing->Extents().bottom(), 2000.0 + (rows - 1) * 7.654321 + 1.1111111, 1e-6);
    }
}
