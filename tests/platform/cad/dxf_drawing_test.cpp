/*
 * Tests for the DXF drawing reader. Most tests build DXF text with the fixture's Dxf, P and Line
 * helpers, write it into a temporary folder and open it with Drawing::Load. They then check the
 * drawing's extents, units or texts, or the pixels of a render into a white QImage. Sample reads
 * the drawings kept under data/drawings in the source tree, and those are checked for texts,
 * angles and damage. A few tests call the text code converters, the word wrapper and
 * DetectFileKind directly, without opening a drawing.
 */
#include "platform/cad/CADImageApi.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfScan.h"
#include "platform/cad/DxfTextLayout.h"
#include "tests/platform/cad/DxfFixture.h"

#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cctype>

using namespace dxftest;
using cadimage::Drawing;

namespace {

// Every call writes under the same name "fixture.dxf", so the solid test loads its second drawing
// from a second folder. The result is empty when the file does not open, and the reason then goes
// to errorOut when one is given.
std::unique_ptr<Drawing> Load(const TempFolder& folder, const std::string& text,
                              platform::UserText* errorOut = nullptr)
{
    platform::UserText error;
    auto d = Drawing::Load(folder.Write("fixture.dxf", text), cadimage::LibrarySettings{}, error);
    if (errorOut)
        *errorOut = error;
    return d;
}

// The extents of a drawing that must open.
QRectF ExtentsOf(const std::string& text)
{
    TempFolder folder;
    platform::UserText error;
    auto d = Load(folder, text, &error);
    EXPECT_TRUE(d) << error.Shown();
    // A failed open is already recorded by the EXPECT above. The rectangle returned then matches
    // none of the extents this file expects, so the caller's comparison fails as well.
    return d ? d->Extents() : QRectF(-1, -1, -1, -1);
}

std::string Sample(const char* name)
{
    std::string bytes;
    // Whether the read succeeds is not checked. A missing sample leaves the bytes empty, and the
    // "empty" case of the damaged-files test shows that Load refuses empty bytes.
    platform::ReadWholeFile(std::string(NORVO_SOURCE_DIR) + "/data/drawings/" + name, bytes);
    return bytes;
}

QImage Render(const Drawing& d, int w, int h)
{
    // RGB32 filled with white, so every pixel the drawing leaves untouched reads as light paper in
    // Dark.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The drawing fills the whole picture. The tests pick extents with the picture's proportions,
    // so one drawing unit is one pixel: a 200 x 100 frame in a 200 x 100 picture.
    d.Draw(painter, QRectF(0, 0, w, h));
    return image;
}

// qGray weighs red 11, green 16 and blue 5 out of 32. White gives 255 and black gives 0, and pure
// red gives 87, so red also counts as dark; colour is checked by its channels instead.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

} // namespace

TEST(DxfDrawing, ExtentsCoverVisibleEntitiesOnly)
{
    TempFolder folder;
    Dxf dxf;
    dxf.AddLayer("PARTS", 7);
    dxf.AddLayer("OFF", -1);
    dxf.AddLayer("FROZEN", 3, 1);
    // Only the PARTS line may count. The layer with a negative colour and the layer given the
    // extra flag would push the extents out to (600, 600) and (-300, -300).
    dxf.entities = Line("PARTS", 0, 0, 100, 50) + Line("OFF", 500, 500, 600, 600) + Line("FROZEN", -300, -300, 0, 0);
    auto d = Load(folder, dxf.Text());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Extents(), QRectF(0, 0, 100, 50));
    // No $INSUNITS in the header, so this is the default unit.
    EXPECT_EQ(d->Units(), kCadUnitMillimetres);
}

TEST(DxfDrawing, UnitsComeFromTheHeader)
{
    TempFolder folder;
    const std::pair<const char*, int> cases[] = {
        {"", kCadUnitMillimetres}, {"9\n$INSUNITS\n70\n4\n", kCadUnitMillimetres},
        {"9\n$INSUNITS\n70\n1\n", kCadUnitInches}, {"9\n$INSUNITS\n70\n2\n", kCadUnitInches},
        {"9\n$INSUNITS\n70\n6\n", kCadUnitMillimetres}};
    // One folder serves every case because each Load writes its own file before reading it.
    for (const auto& [header, units] : cases) {
        Dxf dxf;
        dxf.header = header;
        dxf.entities = Line("0", 0, 0, 1, 1);
        auto d = Load(folder, dxf.Text());
        ASSERT_TRUE(d) << header;
        EXPECT_EQ(d->Units(), units) << header;
    }
}

TEST(DxfDrawing, NestedInsertsPlaceBlockContents)
{
    // INNER's line, inserted into OUTER at (5, 0), OUTER inserted at (100, 100) twice as large and
    // turned a quarter: the line runs from (100, 110) to (100, 130). OUTER's base point (1, 0) moves
    // it one unit further.
    TempFolder folder;
    Dxf dxf;
    dxf.AddBlock("INNER", Line("0", 0, 0, 10, 0));
    dxf.AddBlock("OUTER", P(0, "INSERT") + P(8, "0") + P(2, "INNER") + P(10, "6") + P(20, "0") + P(30, "0"), 1, 0);
    // Group codes 41 to 43 are the insert's scales and 50 its rotation in degrees. Trace: INNER's
    // line spans x 6 to 16 in OUTER, and the base point (1, 0) brings it to 5 to 15. Scaling by 2
    // gives 10 to 30, the quarter turn puts it on y 10 to 30, and the insert point adds (100,
    // 100).
    dxf.entities = P(0, "INSERT") + P(8, "0") + P(2, "OUTER") + P(10, "100") + P(20, "100") + P(30, "0") +
                   P(41, "2") + P(42, "2") + P(43, "1") + P(50, "90");
    auto d = Load(folder, dxf.Text());
    ASSERT_TRUE(d);
    const QRectF e = d->Extents();
    EXPECT_NEAR(e.left(), 100, 1e-9);
    // A vertical line has zero width. EXPECT_NEAR absorbs the rounding of the 90-degree turn.
    EXPECT_NEAR(e.width(), 0, 1e-9);
    EXPECT_NEAR(e.top(), 110, 1e-9);
    EXPECT_NEAR(e.bottom(), 130, 1e-9);
}

TEST(DxfDrawing, ABlockMayInsertBlocksDefinedAfterIt)
{
    // Each block inserts the next, defined after it, one unit further right; the last holds a line.
    // Every new name grows the block table while the block that names it is being read.
    for (int depth : {1, 2, 9}) {
        Dxf dxf;
        // Blocks B0 to B(depth-1) each insert the next one at (1, 0), and B(depth) holds the line,
        // so the line is shifted once per level.
        for (int i = 0; i < depth; ++i)
            dxf.AddBlock("B" + std::to_string(i), P(0, "INSERT") + P(8, "0") + P(2, "B" + std::to_string(i + 1)) +
                                                       P(10, "1") + P(20, "0") + P(30, "0"));
        dxf.AddBlock("B" + std::to_string(depth), Line("0", 0, 0, 10, 0));
        dxf.entities = P(0, "INSERT") + P(8, "0") + P(2, "B0") + P(10, "0") + P(20, "0") + P(30, "0");
        // For depth 9 the line runs from x 9 to 19.
        EXPECT_EQ(ExtentsOf(dxf.Text()), QRectF(depth, 0, 10, 0)) << depth;
    }
}

TEST(DxfDrawing, SelfInsertingBlocksEndAndTheRestIsDrawn)
{
    Dxf dxf;
    dxf.AddBlock("LOOP", Line("0", 0, 0, 1, 0) + P(0, "INSERT") + P(8, "0") + P(2, "LOOP") + P(10, "1") + P(20, "0"));
    dxf.entities = P(0, "INSERT") + P(8, "0") + P(2, "LOOP") + P(10, "0") + P(20, "0") + P(0, "INSERT") + P(8, "0") +
                   P(2, "MISSING") + P(10, "50") + P(20, "50");
    // The extents are exactly LOOP's first line. The self-insert's copies would reach x 2 and
    // beyond, and the insert of the undefined MISSING block sits at (50, 50); neither adds
    // anything.
    EXPECT_EQ(ExtentsOf(dxf.Text()), QRectF(0, 0, 1, 0));
}

TEST(DxfDrawing, DimensionsAreDrawnFromTheirBlocks)
{
    TempFolder folder;
    Dxf dxf;
    dxf.AddBlock("*D1", Line("0", 0, -20, 300, -20) + P(0, "TEXT") + P(8, "0") + P(10, "150") + P(20, "-15") +
                            P(40, "5") + P(1, "300"));
    // Group 2 names the block that holds the drawn dimension. The other groups are points of the
    // dimension itself.
    dxf.entities = Line("0", 0, 0, 300, 0) + P(0, "DIMENSION") + P(8, "DIM") + P(2, "*D1") + P(10, "300") +
                   P(20, "-20") + P(11, "150") + P(21, "-15") + P(70, "32") + P(13, "0") + P(23, "0") +
                   P(14, "300") + P(24, "0");
    auto d = Load(folder, dxf.Text());
    ASSERT_TRUE(d);
    // The texts list holds only the block's text, once.
    EXPECT_EQ(d->Texts(), std::vector<std::string>{"300"});
    // Extents are y up, so top() is the lowest y. The block's line at y -20 is inside the extents.
    EXPECT_NEAR(d->Extents().top(), -20, 1e-9);
}

TEST(DxfDrawing, TextsAreReadInTheDrawingsCodePage)
{
    TempFolder folder;
    Dxf dxf;
    // With this code page the byte values of TEXT and MTEXT are read as CP936. Without it the same
    // bytes would decode differently.
    dxf.header = P(9, "$DWGCODEPAGE") + P(3, "ANSI_936");
    // "进风口 %%c630" and a three-line note, in CP936 bytes.
    dxf.entities = P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "10") +
                   P(1, "\xBD\xF8\xB7\xE7\xBF\xDA %%c630") + P(0, "MTEXT") + P(8, "0") + P(10, "0") + P(20, "50") +
                   P(40, "5") + P(71, "1") + P(3, "{\\fSimSun|b0;\xCB\xB5\xC3\xF7\xA3\xBA}\\P1. ") +
                   P(1, "mm\\P\\S1^2;");
    auto d = Load(folder, dxf.Text());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Texts(), (std::vector<std::string>{"进风口 ⌀630", "说明：", "1. mm", "1/2"}));
}

TEST(DxfDrawing, MultiLineTextWrapsAtItsWidth)
{
    TempFolder folder;
    Dxf dxf;
    auto mtext = [](const std::string& x, const std::string& width, const std::string& text) {
        return P(0, "MTEXT") + P(8, "0") + P(10, x) + P(20, "0") + P(40, "10") + P(41, width) + P(71, "1") +
               P(1, text);
    };
    // Width 100 must wrap. Width 0 must not, and it is placed at x -400 so it cannot widen the
    // right edge. The third text has no blanks and width 45 at height 10.
    dxf.entities = mtext("0", "100", "one two three four five six") +
                   mtext("-400", "0", "one two three four five six") + mtext("0", "45", "风机选型软件外形图");
    auto d = Load(folder, dxf.Text());
    ASSERT_TRUE(d);
    const auto texts = d->Texts();
    ASSERT_GE(texts.size(), 5u);
    // The first paragraph breaks between words, each line within 100 units; the second is one line.
    std::string joined;
    std::size_t i = 0;
    // This relies on Texts listing the wrapped lines in entity order, ahead of the unwrapped copy
    // of the same paragraph.
    for (; i < texts.size() && texts[i] != "one two three four five six"; ++i)
        joined += (joined.empty() ? "" : " ") + texts[i];
    EXPECT_GT(i, 1u);
    EXPECT_EQ(joined, "one two three four five six");
    ASSERT_LT(i, texts.size());
    std::string chinese;
    for (std::size_t j = i + 1; j < texts.size(); ++j)
        chinese += texts[j];
    EXPECT_EQ(chinese, "风机选型软件外形图");
    // More than one line after the unwrapped paragraph means the text without blanks was also
    // broken.
    EXPECT_GT(texts.size() - i - 1, 1u);
    // Wrapped lines stay within the 100-unit width, allowing a small margin for glyph overhang.
    EXPECT_LT(d->Extents().right(), 105);
}

TEST(DxfDrawing, ControlCodes)
{
    const std::pair<const char*, const char*> text[] = {
        {"%%c50", "⌀50"}, {"90%%d", "90°"}, {"%%p0.5", "±0.5"}, {"100%%%", "100%"},
        {"%%uA%%u", "A"}, {"%%065", "A"}, {"\\U+2205", "∅"}, {"a%b", "a%b"}};
    for (const auto& [in, out] : text)
        EXPECT_EQ(cadimage::ConvertTextCodes(QString::fromUtf8(in)).toStdString(), out) << in;
    const std::pair<const char*, const char*> mtext[] = {
        {"A\\PB", "A\nB"}, {"{\\H2x;big}", "big"}, {"\\C1;red\\~x", "red x"},
        {"\\\\ \\{\\}", "\\ {}"}, {"\\S3#4;", "3/4"}, {"\\Lunder\\l", "under"}, {"%%c8", "⌀8"}};
    for (const auto& [in, out] : mtext)
        EXPECT_EQ(cadimage::ConvertMTextCodes(QString::fromUtf8(in)).toStdString(), out) << in;
}

TEST(DxfDrawing, DrawsLinesColoursFillsAndDashesWhereTheyAre)
{
    // A 200 x 100 frame drawn into a 200 x 100 picture: drawing y runs up, picture y down, and a
    // line at drawing y 49.5 covers picture row 50.
    TempFolder folder;
    Dxf dxf;
    dxf.header = P(9, "$LTSCALE") + P(40, "1");
    // Group 73 gives two elements, 40 the 20-unit pattern length, and each 49 an element: a dash
    // of 10, then a gap of 10 shown by the negative sign.
    dxf.AddLinetype("DASHED", P(73, "2") + P(40, "20") + P(49, "10") + P(74, "0") + P(49, "-10") + P(74, "0"));
    dxf.AddLayer("0", 7);
    dxf.AddLayer("RED", 1);
    dxf.AddLayer("OFF", -7);
    dxf.entities = P(0, "LWPOLYLINE") + P(8, "0") + P(90, "4") + P(70, "1") + P(10, "0") + P(20, "0") + P(10, "200") +
                   P(20, "0") + P(10, "200") + P(20, "100") + P(10, "0") + P(20, "100") +
                   Line("0", 5, 49.5, 195, 49.5) + Line("RED", 5, 89.5, 195, 89.5) +
                   Line("OFF", 5, 44.5, 195, 44.5) + Line("0", 5, 29.5, 195, 29.5, P(6, "DASHED")) +
                   P(0, "SOLID") + P(8, "0") + P(10, "150") + P(20, "60") + P(11, "190") + P(21, "60") +
                   P(12, "150") + P(22, "80") + P(13, "190") + P(23, "80");
    auto d = Load(folder, dxf.Text());
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Extents(), QRectF(0, 0, 200, 100));
    const QImage image = Render(*d, 200, 100);
    EXPECT_TRUE(Dark(image, 100, 50));                 // colour 7 is black on white
    const QRgb red = image.pixel(100, 10);
    EXPECT_GT(qRed(red), 180);
    EXPECT_LT(qGreen(red), 100);
    EXPECT_FALSE(Dark(image, 100, 55));                // the switched-off layer
    // Picture row 30 at x 100 lies left of the solid and between the lines.
    EXPECT_FALSE(Dark(image, 100, 30));                // empty paper
    EXPECT_TRUE(Dark(image, 170, 30));                 // inside the solid
    int dark = 0, light = 0;
    // 180 pixels along row 70. Dashes and gaps of 10 give roughly 90 of each, so more than 60 dark
    // and more than 60 light shows the pattern is applied.
    for (int x = 10; x < 190; ++x)
        (Dark(image, x, 70) ? dark : light)++;
    EXPECT_GT(dark, 60);                               // dashes...
    EXPECT_GT(light, 60);                              // ...and gaps
}

TEST(DxfDrawing, ASolidInABlockIsFilledWhereItsInsertPlacesIt)
{
    // A solid of 20 x 10 in a block, inserted at (100, 50) turned a quarter, and again as an array
    // of two cells 30 apart: each picture must be that of the solids written where they land.
    const auto solid = [](QPointF a, QPointF b, QPointF c, QPointF d) {
        return P(0, "SOLID") + P(8, "0") + P(10, Num(a.x())) + P(20, Num(a.y())) + P(11, Num(b.x())) +
               P(21, Num(b.y())) + P(12, Num(c.x())) + P(22, Num(c.y())) + P(13, Num(d.x())) + P(23, Num(d.y()));
    };
    const std::string frame = P(0, "LWPOLYLINE") + P(8, "0") + P(90, "4") + P(70, "1") + P(10, "0") + P(20, "0") +
                              P(10, "200") + P(20, "0") + P(10, "200") + P(20, "100") + P(10, "0") + P(20, "100");
    const std::string block = solid({0, 0}, {20, 0}, {0, 10}, {20, 10});
    const struct {
        const char* what;
        std::string insert;
        std::string written;   // the same solids where the insert places them
    } cases[] = {
        {"turned a quarter", P(0, "INSERT") + P(8, "0") + P(2, "S") + P(10, "100") + P(20, "50") + P(50, "90"),
         solid({100, 50}, {100, 70}, {90, 50}, {90, 70})},
        {"an array of two", P(0, "INSERT") + P(8, "0") + P(2, "S") + P(10, "20") + P(20, "20") + P(70, "2") +
                                P(71, "1") + P(44, "30") + P(45, "30"),
         solid({20, 20}, {40, 20}, {20, 30}, {40, 30}) + solid({50, 20}, {70, 20}, {50, 30}, {70, 30})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Dxf inserted;
        inserted.AddBlock("S", block);
        inserted.entities = frame + c.insert;
        Dxf written;
        written.entities = frame + c.written;
        const auto a = Load(folder, inserted.Text());
        ASSERT_TRUE(a);
        // A second folder keeps b's file apart from a's, since Load always writes the same name.
        TempFolder other;
        const auto b = Load(other, written.Text());
        ASSERT_TRUE(b);
        const QImage picture = Render(*a, 200, 100);
        // Pixel-for-pixel equality: the inserted solid must render exactly like one written at its
        // final place.
        EXPECT_EQ(picture, Render(*b, 200, 100));
        int dark = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 5; x < 195; ++x)
                dark += Dark(picture, x, y);
        EXPECT_GT(dark, 150);   // the solids are filled, not only outlined
    }
}

TEST(DxfDrawing, TextIsDrawnAtItsHeightAndAlignment)
{
    TempFolder folder;
    Dxf dxf;
    // The two short lines stretch the extents to 200 x 100 for a 1:1 picture. Group 72 value 2
    // aligns the text right on the point in 11 and 21, and 73 value 0 puts it on the baseline.
    dxf.entities = Line("0", 0, 0, 1, 0) + Line("0", 199, 100, 200, 100) + P(0, "TEXT") + P(8, "0") + P(10, "100") + P(20, "80") + P(40, "10") +
                   P(1, "HHHH") + P(72, "2") + P(11, "190") + P(21, "80") + P(73, "0");
    auto d = Load(folder, dxf.Text());
    ASSERT_TRUE(d);
    const QImage image = Render(*d, 200, 100);
    // Right-aligned at x 190 on the baseline y 80 (picture row 20), capitals 10 high.
    int minX = 200, maxX = -1, minY = 100, maxY = -1;
    // The scan starts at row 2 and at x 100, so the edge of the picture and the short line at the
    // top right stay out.
    for (int y = 2; y < 40; ++y)
        for (int x = 100; x < 200; ++x)
            if (Dark(image, x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0) << "no text drawn";
    EXPECT_LE(maxX, 190);   // the advance ends at the alignment point; the glyph a little before
    EXPECT_GE(maxX, 185);
    // Baseline y 80 is picture row 20, so 10-unit capitals cover rows 10 to 19, and the lowest
    // dark row is about 19.
    EXPECT_NEAR(maxY, 19, 2);
    EXPECT_NEAR(maxY - minY + 1, 10, 2);
}

TEST(DxfDrawing, SampleDrawingsHaveTheirTexts)
{
    TempFolder folder;
    auto d = Load(folder, Sample("centrifugal_fan.dxf"));
    ASSERT_TRUE(d);
    const auto texts = d->Texts();
    for (const char* expected : {"离心风机外形图", "进风口 ⌀630", "出风口角度 0°", "1700", "⌀740", "说明：", "3. 允许偏差 ±2"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    // The sample holds this note, but it must not appear among the texts the reader reports.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "不显示的注释"), texts.end());
}

// A figure in degrees on a sample drawing is an angle a fan can have: within one full turn.
TEST(DxfDrawing, SampleDrawingsGiveAnglesWithinAFullTurn)
{
    const std::string degree = "°";
    for (const char* name : {"centrifugal_fan.dxf", "axial_fan.dxf"}) {
        TempFolder folder;
        auto d = Load(folder, Sample(name));
        ASSERT_TRUE(d) << name;
        int angles = 0;
        for (const std::string& text : d->Texts())
            for (std::size_t at = text.find(degree); at != std::string::npos; at = text.find(degree, at + 1)) {
                std::size_t start = at;
                // Walks back over digits and dots before the degree sign. In "出风口角度 0°" this takes
                // "0".
                while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '.'))
                    --start;
                // A degree sign with no figure before it is not counted as an angle.
                if (start == at)
                    continue;
                ++angles;
                const double angle = platform::CStrtod(text.substr(start, at - start));
                EXPECT_TRUE(angle >= 0 && angle <= 360) << name << ": " << text;
            }
        if (std::string(name) == "centrifugal_fan.dxf") {
            // Only this sample is required to hold at least one angle.
            EXPECT_GT(angles, 0) << "the sample shows the degree code";
        }
    }
}

TEST(DxfDrawing, DamagedFilesFailWithAReason)
{
    TempFolder folder;
    const std::string sample = Sample("axial_fan.dxf");
    ASSERT_FALSE(sample.empty());
    Dxf bigCount;
    // A vertex count of two billion followed by a single vertex.
    bigCount.entities = P(0, "LWPOLYLINE") + P(8, "0") + P(90, "2000000000") + P(10, "0") + P(20, "0");
    Dxf badNumber;
    badNumber.entities = Line("0", 0, 0, 1, 1) + P(0, "CIRCLE") + P(8, "0") + P(10, "1.2.3") + P(20, "0") + P(40, "1");
    Dxf nan;
    nan.entities = P(0, "CIRCLE") + P(8, "0") + P(10, "nan") + P(20, "0") + P(40, "1");
    const std::pair<const char*, std::string> cases[] = {
        {"cut at a quarter", sample.substr(0, sample.size() / 4)},
        {"cut at a half", sample.substr(0, sample.size() / 2)},
        {"cut before EOF", sample.substr(0, sample.rfind("EOF"))},
        {"cut inside a pair", sample.substr(0, sample.size() - 6)},
        {"empty", ""},
        {"DWG", std::string("AC1027\0\0\0\0\0\0\x01\x02\x03", 15) + std::string(200, '\x7f')},
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string(100, '\0')},
        {"text", "just some words\nin a file\n"},
        {"bad group code", "  0\nSECTION\nxx\nHEADER\n  0\nEOF\n"},
        {"huge count", bigCount.Text()},
        {"bad number", badNumber.Text()},
        {"not a number", nan.Text()},
        {"NUL in a value", std::string("  0\nSECTION\n  2\nHEA\0DER\n  0\nEOF\n", 32)},
    };
    for (const auto& [what, bytes] : cases) {
        platform::UserText error;
        EXPECT_FALSE(Load(folder, bytes, &error)) << what;
        // A failed open must always carry a reason, not just an empty result.
        EXPECT_FALSE(error.Key().empty()) << what;
    }
}

TEST(DxfDrawing, StrayVertexGroupsAreLeftOut)
{
    // A bulge before the first vertex and vertices after a zero count would land outside the
    // reader's vertex buffer; the drawing opens without them.
    Dxf dxf;
    dxf.entities = P(0, "LWPOLYLINE") + P(8, "0") + P(90, "2") + P(42, "0.5") + P(10, "0") + P(20, "0") + P(10, "10") +
                   P(20, "0") + P(0, "LWPOLYLINE") + P(8, "0") + P(90, "0") + P(10, "5") + P(42, "1") +
                   P(20, "5") + P(0, "LWPOLYLINE") + P(8, "0") + P(10, "7") + P(42, "1");
    // Only the first polyline's two vertices set the extents. The stray bulge and the vertices of
    // the other two polylines add nothing.
    EXPECT_EQ(ExtentsOf(dxf.Text()), QRectF(0, 0, 10, 0));
}

TEST(DxfDrawing, CommentsAreSkipped)
{
    Dxf dxf;
    dxf.entities = P(999, "dxflib") + Line("0", 0, 0, 4, 3);
    // Group 999 comment pairs are accepted before the first section as well as among the entities.
    EXPECT_EQ(ExtentsOf(P(999, "dxflib") + dxf.Text()), QRectF(0, 0, 4, 3));
}

TEST(DxfDrawing, TheContentDecidesNotTheExtension)
{
    EXPECT_EQ(cadimage::DetectFileKind("  0\nSECTION\n"), cadimage::FileKind::AsciiDxf);
    EXPECT_EQ(cadimage::DetectFileKind("999\ncomment\n  0\nSECTION\n"), cadimage::FileKind::AsciiDxf);
    // These three calls see only the bytes, with no file name.
    EXPECT_EQ(cadimage::DetectFileKind("AC1015xxxxxxxx"), cadimage::FileKind::Dwg);
    TempFolder folder;
    platform::UserText error;
    // A file named .dwg with real DWG content opens, while DWG-looking bytes in a file named .dxf
    // still fail below.
    EXPECT_TRUE(Drawing::Load(folder.Write("outline.dwg", Sample("default.dwg")), {}, error));
    EXPECT_FALSE(Drawing::Load(folder.Write("outline.dxf", "AC1018" + std::string(100, '\0')), {}, error));
}

TEST(DxfDrawing, FitPointSplinesAreSmoothCurvesThroughTheirPoints)
{
    // Four fit points of a hump: the curve passes each and bulges above the flat top, which
    // straight segments between them never would. A start tangent straight up makes it leave the
    // first point upwards.
    const std::vector<QPointF> fits = {{0, 0}, {10, 10}, {20, 10}, {30, 0}};
    auto spline = [&](const std::string& tangents) {
        std::string s = P(0, "SPLINE") + P(8, "0") + P(70, "8") + P(71, "3") + P(72, "0") + P(73, "0") +
                        P(74, std::to_string(fits.size())) + tangents;
        for (const QPointF& f : fits)
            s += P(11, Num(f.x())) + P(21, Num(f.y())) + P(31, "0");
        return s;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"free ends", spline("")},
        {"start tangent up", spline(P(12, "0") + P(22, "1") + P(32, "0") + P(13, "0") + P(23, "-1") + P(33, "0"))},
    };
    for (const auto& [what, entity] : cases) {
        TempFolder folder;
        Dxf dxf;
        dxf.entities = entity;
        auto d = Load(folder, dxf.Text());
        ASSERT_TRUE(d) << what;
        // One primitive, the sampled curve, for a 1600 x 1000 target.
        const std::vector<cadimage::Primitive> picture = d->Picture(QSize(1600, 1000));
        ASSERT_EQ(picture.size(), 1u) << what;
        const std::vector<QPointF>& pts = picture[0].points;
        // More than three points per fit point means the curve is sampled between the fit points.
        EXPECT_GT(pts.size(), 3 * fits.size()) << what;
        for (const QPointF& f : fits)
            EXPECT_NE(std::find(pts.begin(), pts.end(), f), pts.end()) << what << " misses " << f.x();
        // QRectF bottom() is top plus height, which is the highest y here. Above 10.2 shows a
        // bulge over the flat top at 10.
        EXPECT_GT(d->Extents().bottom(), 10.2) << what;   // the top of the extents, y up
        EXPECT_NEAR(d->Extents().left(), 0, 1e-9) << what;
    }
    TempFolder folder;
    Dxf dxf;
    dxf.entities = cases[1].second;
    auto d = Load(folder, dxf.Text());
    ASSERT_TRUE(d);
    const QPointF second = d->Picture(QSize(1600, 1000))[0].points[1];
    // The first point after (0, 0) must rise more than five times as far as it moves sideways.
    EXPECT_GT(second.y(), 5 * std::fabs(second.x()));
}

TEST(DxfDrawing, WrappedLinesBreakAtBlanksAndKeepTheOthers)
{
    // Every width that ends a line at a word and holds the widest word: the lines hold the words
    // in order with one blank between them, and each fits the width.
    QFont font("Liberation Sans");
    font.setPixelSize(cadimage::kMeasurePixels);
    const QString paragraph = "the text is longer than the width it wraps at";
    const QStringList words = paragraph.split(' ');
    double widest = 0;
    for (const QString& word : words)
        widest = std::max(widest, cadimage::Advance(font, word));
    for (qsizetype end = 1; end <= words.size(); ++end) {
        // The width of the first end words plus 0.01, so that a line can end exactly after word
        // end.
        const double width = cadimage::Advance(font, words.mid(0, end).join(' ')) + 0.01;
        // A single word is never broken, so widths narrower than the widest word are skipped.
        if (width < widest)
            continue;
        const QStringList lines = cadimage::TextLayout::Wrap(paragraph, width, font);
        EXPECT_EQ(lines.join(' ').toStdString(), paragraph.toStdString()) << width;
        for (const QString& line : lines) {
            EXPECT_FALSE(line.startsWith(' ') || line.endsWith(' ')) << line.toStdString();
            // A line of a single word is not held to the width.
            if (line.contains(' ')) {
                EXPECT_LE(cadimage::Advance(font, line), width + 1e-6) << line.toStdString();
            }
        }
    }
    // Blanks inside a line are the text's own.
    EXPECT_EQ(cadimage::TextLayout::Wrap("a  b", 1e6, font), QStringList{"a  b"});
}

TEST(DxfDrawing, RotatedMultiLineTextIsMeasuredTurned)
{
    // The same two-line note flat, turned a quarter by its rotation (degrees) and by its direction
    // vector: the turned notes' extents are the flat one's turned about the insertion point.
    auto note = [](const std::string& turn) {
        Dxf dxf;
        dxf.entities = P(0, "MTEXT") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "10") + P(41, "200") + P(71, "1") +
                       turn + P(1, "a note in two\\Plines");
        return dxf.Text();
    };
    const QRectF flat = ExtentsOf(note(""));
    ASSERT_GT(flat.width(), flat.height());
    // A quarter turn about the origin maps (x, y) to (-y, x). The turned box therefore starts at x
    // equal to minus the flat box's highest y, and its width and height trade places.
    const QRectF expected(-flat.bottom(), flat.left(), flat.height(), flat.width());
    // Rotation 50 is given in degrees. The direction vector in 11, 21 and 31 points along +y,
    // which is the same quarter turn.
    for (const std::string& turn : {P(50, "90"), P(11, "0") + P(21, "1") + P(31, "0")}) {
        const QRectF turned = ExtentsOf(note(turn));
        EXPECT_NEAR(turned.left(), expected.left(), 1e-6) << turn;
        EXPECT_NEAR(turned.top(), expected.top(), 1e-6) << turn;
        EXPECT_NEAR(turned.width(), expected.width(), 1e-6) << turn;
        EXPECT_NEAR(turned.height(), expected.height(), 1e-6) << turn;
    }
}

TEST(DxfDrawing, ATextOfCharactersNoFaceHoldsIsDrawnWithTheRest)
{
    // No installed face holds Syriac: the text engine gives its characters boxes of a face without a
    // name or tables, which must not stop the paint.
    for (const char* text : {"\\U+0735", "A\\U+0735B", "\\U+FFFD\\U+0735\\U+FFFD \\U+4E2D", "\\U+E000\\U+E001"}) {
        SCOPED_TRACE(text);
        TempFolder folder;
        Dxf dxf;
        // The lines at y 0 and 100 make the extents 200 x 100, so the picture is size x size/2.
        dxf.entities = Line("0", 0, 0, 200, 0) + Line("0", 0, 100, 200, 100) + P(0, "TEXT") + P(8, "0") +
                       P(10, "20") + P(20, "40") + P(40, "20") + P(1, text);
        auto d = Load(folder, dxf.Text());
        ASSERT_TRUE(d);
        for (const int size : {200, 800}) {
            const QImage image = Render(*d, size, size / 2);
            // The top frame line must still show at both sizes, in row 0 or 1 depending on
            // rounding.
            EXPECT_TRUE(Dark(image, size / 2, 0) || Dark(image, size / 2, 1)) << "the top line at " << size;
        }
    }
}
