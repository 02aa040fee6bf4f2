// Values longer than the DXF reader's own line: texts of many escaped characters, long names and
// comments as CAD programs write them, read whole.
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfScan.h"
#include "tests/platform/cad/DxfFixture.h"

#include <gtest/gtest.h>

using namespace dxftest;
using cadimage::Drawing;

namespace {

std::string Repeat(const std::string& unit, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

std::unique_ptr<Drawing> Open(const Dxf& dxf, const std::string& before = "")
{
    TempFolder folder;
    platform::UserText error;
    auto d = Drawing::Load(folder.Write("long.dxf", before + dxf.Text()), {}, error);
    EXPECT_TRUE(d) << error.Shown();
    return d;
}

std::string Text(const std::string& value)
{
    return P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "2.5") + P(1, value);
}

} // namespace

TEST(LongValues, TextsOfManyEscapedCharactersOpenWhole)
{
    // A writer of release 12 to 2004 puts each character its code page lacks as "\U+" and four
    // digits: 300 Chinese characters are a value of 2,100 bytes.
    const std::string chinese = Repeat("中文", 150);
    const std::string escaped = Repeat("\\U+4E2D\\U+6587", 150);
    ASSERT_EQ(escaped.size(), 2100u);
    // The longest value the DXF reference gives for codes 0 to 9, and one far longer.
    const std::string longest = Repeat("A", 2049);
    const std::string longer = Repeat("B", 100000);
    // An MTEXT whose chunk of 250 escaped characters comes before its last part.
    const std::string chunk = Repeat("\\U+6587", 250);
    const std::string mtext = P(0, "MTEXT") + P(8, "0") + P(10, "0") + P(20, "10") + P(40, "2.5") + P(71, "1") +
                              P(3, chunk) + P(1, "end");
    // A value that starts as the scan marks a value it keeps aside is read as itself.
    const std::string marked = std::string(1, cadimage::kAsideMark) + "0";

    Dxf dxf;
    dxf.entities = Text(escaped) + Text(longest) + Text(longer) + mtext + Text(marked);
    const auto d = Open(dxf);
    ASSERT_TRUE(d);
    const std::vector<std::string> texts = d->Texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], chinese);
    EXPECT_EQ(texts[1], longest);
    EXPECT_EQ(texts[2], longer);
    EXPECT_EQ(texts[3], Repeat("文", 250) + "end");
    EXPECT_EQ(texts[4], marked);
}

TEST(LongValues, LongNamesNumbersAndCommentsAreReadWhole)
{
    // A layer of the longest name: its entity takes its colour, so the names matched.
    const std::string layer = Repeat("L", 2049);
    Dxf dxf;
    dxf.AddLayer(layer, 1);
    // A number written with a thousand and more digits is the number.
    const std::string one = "1." + Repeat("0", 1500);
    dxf.entities = P(0, "LINE") + P(8, layer) + P(10, one) + P(20, "0") + P(11, "3") + P(21, one);
    // A comment of any length before the drawing.
    const auto d = Open(dxf, P(999, Repeat("comment ", 5000)));
    ASSERT_TRUE(d);
    const std::vector<cadimage::Primitive> picture = d->Picture(QSize(1600, 1000));
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].color, QColor(255, 0, 0));
    EXPECT_EQ(d->Extents(), QRectF(1, 0, 2, 1));
}

TEST(LongValues, ALongIntegerIsTheIntegerItsDigitsGive)
{
    // A vertex count written as a real of a thousand digits: three vertices.
    Dxf dxf;
    dxf.entities = P(0, "LWPOLYLINE") + P(8, "0") + P(90, "3." + std::string(1500, '0')) + P(10, "0") + P(20, "0") +
                   P(10, "1") + P(20, "1") + P(10, "5") + P(20, "5");
    const auto d = Open(dxf);
    ASSERT_TRUE(d);
    const std::vector<cadimage::Primitive> picture = d->Picture(QSize(1600, 1000));
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].points.size(), 3u);
    EXPECT_EQ(d->Extents(), QRectF(0, 0, 5, 5));
}
