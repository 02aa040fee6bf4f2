// The shared drawing fixtures hold what they promise: every generated drawing is a file of whole
// group pairs that dxflib reads as the entities it names, and the counting device counts a paint
// whose calls, points and pixels are known.
#include "tests/platform/cad/fixtures/CountingPaintDevice.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace dxftest;

namespace {

// Entities dxflib hands on, by kind.
class EntityCounter : public DL_CreationAdapter {
public:
    std::map<std::string, long> count;

    void addLine(const DL_LineData&) override { ++count["LINE"]; }
    void addCircle(const DL_CircleData&) override { ++count["CIRCLE"]; }
    void addArc(const DL_ArcData&) override { ++count["ARC"]; }
    void addPolyline(const DL_PolylineData&) override { ++count["POLYLINE"]; }
    void addSpline(const DL_SplineData&) override { ++count["SPLINE"]; }
    void addControlPoint(const DL_ControlPointData&) override { ++count["control point"]; }
    void addInsert(const DL_InsertData&) override { ++count["INSERT"]; }
    void addHatch(const DL_HatchData&) override { ++count["HATCH"]; }
    void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { ++count["DIMENSION"]; }
    void addMText(const DL_MTextData&) override { ++count["MTEXT"]; }
    void addText(const DL_TextData&) override { ++count["TEXT"]; }
    void addSolid(const DL_SolidData&) override { ++count["SOLID"]; }
    void addBlock(const DL_BlockData&) override { ++count["BLOCK"]; }
    void addLayer(const DL_LayerData&) override { ++count["LAYER"]; }
};

// Whether the text is group pairs throughout (a code of digits, a value line), closed by 0/EOF;
// `longest` gets the longest line.
bool WholePairs(const std::string& text, std::size_t& longest)
{
    longest = 0;
    std::size_t at = 0;
    std::string code, value;
    while (at < text.size()) {
        const std::size_t codeEnd = text.find('\n', at);
        const std::size_t valueEnd = codeEnd == std::string::npos ? codeEnd : text.find('\n', codeEnd + 1);
        if (valueEnd == std::string::npos)
            return false;
        code = text.substr(at, codeEnd - at);
        value = text.substr(codeEnd + 1, valueEnd - codeEnd - 1);
        if (code.empty() || code.find_first_not_of(" 0123456789") != std::string::npos)
            return false;
        longest = std::max(longest, value.size());
        at = valueEnd + 1;
    }
    return std::stoi(code) == 0 && value == "EOF";
}

} // namespace

TEST(GeneratedDrawings, EveryDrawingIsWholeGroupPairsThatDxflibReadsAsItsEntities)
{
    // What dxflib counts in the ordinary drawings and in a few crafted ones; the size each file was
    // described by, to 15 %.
    const struct {
        const char* name;
        std::map<std::string, long> entities;
        std::size_t bytes;
    } expected[] = {
        {"metric floor plan",
         {{"LINE", 101 + 280 + 1}, {"CIRCLE", 435 + 101}, {"INSERT", 36}, {"TEXT", 101 + 70}, {"POLYLINE", 70}},
         112000},
        {"10,250 circles", {{"CIRCLE", 10250}}, 570000},
        {"2,000 splines of 50 control points", {{"SPLINE", 2000}, {"control point", 100000}}, 3800000},
        {"one-line block in a 150 x 150 array", {{"INSERT", 1}, {"LINE", 1}, {"BLOCK", 1}}, 454},
        {"mixed drawing of 100,000 entities",
         {{"INSERT", 10000}, {"HATCH", 5000}, {"DIMENSION", 5000}, {"MTEXT", 5000}, {"SPLINE", 5000}}, 0},
        {"pattern hatch in a 30 x 30 array, shifted", {{"HATCH", 1}, {"INSERT", 1}}, 2400},
        {"90,000 solids, shifted", {{"SOLID", 1}, {"INSERT", 1}}, 134000},
        {"one text 1,000,000 times", {{"TEXT", 1}, {"INSERT", 1}}, 2100000},
        {"8 levels of 10 x 10 arrays", {{"INSERT", 9}, {"BLOCK", 9}}, 0},
    };
    std::vector<GeneratedDrawing> all = OrdinaryDrawings();
    for (GeneratedDrawing& crafted : CraftedDrawings())
        all.push_back(std::move(crafted));
    for (const GeneratedDrawing& drawing : all) {
        SCOPED_TRACE(drawing.name);
        const std::string text = drawing.text();
        std::size_t longest = 0;
        ASSERT_TRUE(WholePairs(text, longest));
        if (longest >= 1000)
            continue;  // dxflib reads lines of up to 1,024 bytes; the long values are for our own reader
        EntityCounter counter;
        std::istringstream stream(text);
        ASSERT_TRUE(DL_Dxf().in(stream, &counter));
        for (const auto& e : expected) {
            if (drawing.name != e.name)
                continue;
            for (const auto& [kind, count] : e.entities)
                EXPECT_EQ(counter.count[kind], count) << kind;
            if (e.bytes > 0) {
                EXPECT_GT(text.size(), e.bytes * 85 / 100);
                EXPECT_LT(text.size(), e.bytes * 115 / 100);
            }
        }
    }
}

TEST(GeneratedDrawings, LongValuesAreAsLongAsTheirNamesSay)
{
    std::size_t longest = 0;
    for (const std::string& text : {HiddenLayerWithLongName(), LongBlockName()}) {
        ASSERT_TRUE(WholePairs(text, longest));
        EXPECT_EQ(longest, 1000000u);
        EXPECT_GT(text.size(), 2000000u);
    }
    const std::string mtext = LongNarrowMText();
    ASSERT_TRUE(WholePairs(mtext, longest));
    EXPECT_GT(mtext.size(), 1000000u);
    EXPECT_EQ(LongNarrowMText(1000000, 16000000).size(), 16000000u);
    for (const std::size_t bytes : {11u, 262u, 263u, 300u, 5000u})
        EXPECT_EQ(PaddedTo("0\nEOF\n", bytes).size(), bytes) << bytes;
    // Already as long, or short by less than an empty comment.
    for (const std::size_t bytes : {3u, 7u, 10u})
        EXPECT_EQ(PaddedTo("0\nEOF\n", bytes).size(), 6u) << bytes;
}

TEST(GeneratedDrawings, TheCountingDeviceCountsEachKindOfCallItsPointsAndPixels)
{
    CountingPaintDevice device(200, 100);
    {
        QPainter painter(&device);
        painter.fillRect(QRectF(10, 10, 50, 20), Qt::black);                  // 1,000 pixels
        painter.drawLine(QPointF(-100, 50), QPointF(300, 50));                 // 200 inside
        painter.drawPolyline(QPolygonF({{0, 0}, {0, 10}, {10, 10}}));          // 20
        painter.drawPoints(QPolygonF({{1, 1}, {2, 2}, {500, 500}}));           // 2 inside
        painter.drawImage(QRectF(100, 60, 10, 10), QImage(10, 10, QImage::Format_RGB32));  // 100
        painter.fillRect(QRectF(1000, 1000, 50, 50), Qt::black);              // beside: none
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(150, 0, 40, 40));                           // its box: 1,600
        painter.setPen(Qt::black);
        painter.drawText(QPointF(20, 90), "FAN");
    }
    const PaintCounts& c = device.Counts();
    EXPECT_EQ(c.rectBatches, 2);
    EXPECT_EQ(c.lineBatches, 1);
    EXPECT_EQ(c.polylines, 1);
    EXPECT_EQ(c.pointBatches, 1);
    EXPECT_EQ(c.images, 1);
    EXPECT_EQ(c.paths, 1);
    EXPECT_EQ(c.textItems, 1);
    EXPECT_EQ(c.glyphs, 3);
    EXPECT_EQ(c.Calls(), 8);
    EXPECT_EQ(c.Areas(), 3);
    EXPECT_EQ(c.Lines(), 2);
    EXPECT_EQ(c.reach, QRectF(QPointF(-100, 0), QPointF(1050, 1050)));
    // The text's box adds what its glyphs cover, some tens of pixels.
    EXPECT_GT(c.pixels, 1000 + 200 + 20 + 2 + 100 + 1600 + 10);
    EXPECT_LT(c.pixels, 1000 + 200 + 20 + 2 + 100 + 1600 + 400);
    EXPECT_EQ(device.Pixels(), 20000);

    device.ResetCounts();
    EXPECT_EQ(device.Counts().Calls(), 0);
}
