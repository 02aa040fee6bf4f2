// A drawing is the same whatever the order its file gives its tables and blocks in: a block may
// insert one defined after it, the blocks may come before the tables or after the entities, and
// other blocks may stand between. Each order is drawn with every kind of entity, inside blocks
// and out, and compared pixel for pixel with the same drawing in the usual order.
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace dxftest;

namespace {

std::string At(int code, double v) { return P(code, Num(v)); }

std::string Insert(const std::string& block, double x, double y, const std::string& extra = "")
{
    return P(0, "INSERT") + P(8, "0") + P(2, block) + At(10, x) + At(20, y) + At(30, 0) + extra;
}

// One entity of every kind the reader takes, on layers of the tables, within a 100 x 100 square
// whose lower left corner is (x, y).
std::string EveryKind(double x, double y)
{
    std::string s = Line("RED", x, y, x + 100, y + 100, P(6, "DASHED"));
    s += P(0, "CIRCLE") + P(8, "BLUE") + At(10, x + 20) + At(20, y + 80) + At(40, 15);
    s += P(0, "ARC") + P(8, "0") + At(10, x + 50) + At(20, y + 50) + At(40, 30) + At(50, 10) + At(51, 200);
    s += P(0, "ELLIPSE") + P(8, "BLUE") + At(10, x + 75) + At(20, y + 25) + At(11, 20) + At(21, 5) + At(40, 0.4) +
         At(41, 0) + At(42, 6.283185307179586);
    s += P(0, "LWPOLYLINE") + P(8, "RED") + P(90, "3") + P(70, "1") + At(10, x + 5) + At(20, y + 5) + At(42, 0.5) +
         At(10, x + 40) + At(20, y + 5) + At(10, x + 40) + At(20, y + 30);
    s += P(0, "POLYLINE") + P(8, "0") + P(66, "1") + P(70, "0") + P(0, "VERTEX") + P(8, "0") + At(10, x + 60) +
         At(20, y + 60) + P(0, "VERTEX") + P(8, "0") + At(10, x + 90) + At(20, y + 70) + P(0, "VERTEX") + P(8, "0") +
         At(10, x + 70) + At(20, y + 95) + P(0, "SEQEND");
    s += P(0, "SPLINE") + P(8, "RED") + P(70, "8") + P(71, "3") + P(72, "8") + P(73, "4");
    for (const double k : {0, 0, 0, 0, 1, 1, 1, 1})
        s += At(40, k);
    for (const auto& [px, py] : {std::pair{5.0, 50.0}, {20.0, 70.0}, {35.0, 30.0}, {50.0, 55.0}})
        s += At(10, x + px) + At(20, y + py);
    s += P(0, "SOLID") + P(8, "BLUE") + At(10, x + 80) + At(20, y + 80) + At(11, x + 95) + At(21, y + 80) +
         At(12, x + 80) + At(22, y + 95) + At(13, x + 95) + At(23, y + 95);
    s += P(0, "TRACE") + P(8, "0") + At(10, x + 10) + At(20, y + 40) + At(11, x + 30) + At(21, y + 40) +
         At(12, x + 10) + At(22, y + 42) + At(13, x + 30) + At(23, y + 42);
    s += P(0, "3DFACE") + P(8, "RED") + At(10, x + 60) + At(20, y + 5) + At(11, x + 70) + At(21, y + 5) +
         At(12, x + 70) + At(22, y + 15) + At(13, x + 60) + At(23, y + 15);
    s += P(0, "TEXT") + P(8, "0") + P(7, "NOTES") + At(10, x + 5) + At(20, y + 88) + At(40, 6) + P(1, "Text jg");
    s += P(0, "MTEXT") + P(8, "BLUE") + P(7, "NOTES") + At(10, x + 45) + At(20, y + 45) + At(40, 4) + At(41, 40) +
         P(71, "1") + P(1, "an MTEXT that wraps\\Pover lines");
    for (const bool solid : {true, false})
        s += P(0, "HATCH") + P(8, solid ? "RED" : "BLUE") + At(10, 0) + At(20, 0) + At(30, 0) +
             P(2, solid ? "SOLID" : "ANSI31") + P(70, solid ? "1" : "0") + P(71, "0") + P(91, "1") + P(92, "2") +
             P(72, "0") + P(73, "1") + P(93, "3") + At(10, x + (solid ? 5 : 55)) + At(20, y + 60) +
             At(10, x + (solid ? 25 : 75)) + At(20, y + 60) + At(10, x + (solid ? 15 : 65)) + At(20, y + 75) +
             P(97, "0") + P(75, "0") + P(76, "1") + (solid ? "" : At(52, 0) + At(41, 0.5) + P(77, "0") + P(78, "0")) +
             P(98, "0");
    s += P(0, "LEADER") + P(8, "0") + P(71, "1") + P(76, "2") + At(10, x + 30) + At(20, y + 20) + At(10, x + 45) +
         At(20, y + 35);
    return s;
}

// A dimension drawn by its anonymous block, with a written text for when the block is missing.
std::string Dimension(const std::string& block, double x, double y)
{
    return P(0, "DIMENSION") + P(8, "0") + P(2, block) + At(10, x + 100) + At(20, y - 10) + At(11, x + 50) +
           At(21, y - 5) + P(70, "32") + P(1, "written") + At(13, x) + At(23, y) + At(14, x + 100) + At(24, y);
}

std::string DimensionPicture(double x, double y)
{
    return Line("0", x, y - 10, x + 100, y - 10) + P(0, "TEXT") + P(8, "0") + At(10, x + 45) + At(20, y - 8) +
           At(40, 5) + P(1, "100");
}

struct Block {
    std::string name;
    std::string content;
};

// The drawing's blocks in the order they are written, and its sections in the order given.
std::string Drawing(const std::vector<Block>& blocks, const std::string& order)
{
    std::string tables = P(0, "TABLE") + P(2, "LTYPE") + P(0, "LTYPE") + P(2, "DASHED") + P(70, "0") + P(3, "") +
                         P(72, "65") + P(73, "2") + At(40, 12) + At(49, 8) + P(74, "0") + At(49, -4) + P(74, "0") +
                         P(0, "ENDTAB");
    tables += P(0, "TABLE") + P(2, "LAYER");
    for (const auto& [name, colour] : {std::pair{"0", "7"}, {"RED", "1"}, {"BLUE", "5"}, {"HIDDEN", "-3"}})
        tables += P(0, "LAYER") + P(2, name) + P(70, "0") + P(62, colour) + P(6, "CONTINUOUS");
    tables += P(0, "ENDTAB") + P(0, "TABLE") + P(2, "STYLE") + P(0, "STYLE") + P(2, "NOTES") + P(70, "0") +
              At(40, 0) + At(41, 0.8) + P(3, "simhei.ttf") + P(4, "") + P(0, "ENDTAB");
    std::string blockSection;
    for (const Block& b : blocks)
        blockSection += P(0, "BLOCK") + P(8, "0") + P(2, b.name) + P(70, "0") + At(10, 0) + At(20, 0) + At(30, 0) +
                        b.content + P(0, "ENDBLK");
    const std::string entities = EveryKind(0, 0) + Insert("OUTER", 150, 0) + Insert("LEAF", 0, 150,
        P(70, "3") + P(71, "2") + At(44, 40) + At(45, 40) + At(41, 0.3) + At(42, 0.3)) + Dimension("*D1", 0, 260) +
        Line("HIDDEN", 0, 0, 300, 300);
    std::string text = P(0, "SECTION") + P(2, "HEADER") + P(9, "$LTSCALE") + At(40, 1) + P(0, "ENDSEC");
    for (const char section : order) {
        text += P(0, "SECTION");
        if (section == 'T')
            text += P(2, "TABLES") + tables;
        else if (section == 'B')
            text += P(2, "BLOCKS") + blockSection;
        else
            text += P(2, "ENTITIES") + entities;
        text += P(0, "ENDSEC");
    }
    return text + P(0, "EOF");
}

QImage Render(const std::string& text)
{
    TempFolder folder;
    platform::UserText error;
    const auto drawing = cadimage::Drawing::Load(folder.Write("order.dxf", text), {}, error);
    EXPECT_TRUE(drawing) << error.Shown();
    QImage image(480, 360, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (drawing) {
        QPainter painter(&image);
        drawing->Draw(painter, QRectF(0, 0, 480, 360));
    }
    return image;
}

} // namespace

TEST(DrawingOrders, EveryOrderOfTablesAndBlocksDrawsTheSamePicture)
{
    // OUTER inserts INNER, which inserts LEAF; each holds every kind of entity and a dimension.
    const Block outer{"OUTER", EveryKind(0, 0) + Insert("INNER", 0, 110, At(41, 0.5) + At(42, 0.5) + At(50, 30)) +
                                   Dimension("*D2", 0, 0)};
    const Block inner{"INNER", EveryKind(0, 0) + Insert("LEAF", 100, 0, At(41, 0.4) + At(42, 0.4))};
    const Block leaf{"LEAF", EveryKind(0, 0)};
    const std::vector<Block> dimensions{{"*D1", DimensionPicture(0, 260)}, {"*D2", DimensionPicture(0, 0)}};
    const auto filler = [](int i) { return Block{"FILLER" + std::to_string(i), Line("0", 0, 0, i, 1)}; };

    // Each block defined before the block that inserts it, the sections in the usual order.
    std::vector<Block> usual = dimensions;
    usual.insert(usual.end(), {leaf, inner, outer});
    const QImage expected = Render(Drawing(usual, "TBE"));
    int inked = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            inked += expected.pixel(x, y) != qRgb(255, 255, 255);
    ASSERT_GT(inked, 5000) << "the drawing draws little";

    struct Case {
        std::string order;     // of the sections: Tables, Blocks, Entities
        bool insertedLater;    // each block defined after the block that inserts it
        int between;           // other blocks between a block and the one it inserts
    };
    std::vector<Case> cases;
    for (const std::string order : {"TBE", "BTE", "TEB", "BET", "ETB", "EBT"}) {
        cases.push_back({order, false, 0});
        for (int between = 0; between <= 8; ++between)
            cases.push_back({order, true, between});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order + (c.insertedLater ? " inserted later" : " defined first") + ", " +
                     std::to_string(c.between) + " between");
        std::vector<Block> blocks;
        const std::vector<Block> chain = c.insertedLater ? std::vector<Block>{outer, inner, leaf}
                                                         : std::vector<Block>{leaf, inner, outer};
        blocks.push_back(chain[0]);
        for (int i = 0; i < c.between; ++i)
            blocks.push_back(filler(i));
        blocks.insert(blocks.end(), chain.begin() + 1, chain.end());
        // The dimensions' blocks after the blocks that hold the dimensions, when blocks come late.
        if (c.insertedLater)
            blocks.insert(blocks.end(), dimensions.begin(), dimensions.end());
        else
            blocks.insert(blocks.begin(), dimensions.begin(), dimensions.end());
        EXPECT_EQ(Render(Drawing(blocks, c.order)), expected);
    }
}
