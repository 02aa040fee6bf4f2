// Drawings made to freeze or exhaust the program: absurd angles, inserts that expand without end,
// colours past the colour table. Each either opens as the plain drawing it stands for or fails
// with the library's reason, and does so at once.
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfLimits.h"
#include "tests/platform/cad/DxfFixture.h"

#include <gtest/gtest.h>

#include <climits>

using namespace dxftest;
using cadimage::Drawing;

namespace {

std::unique_ptr<Drawing> Open(const std::string& text, platform::UserText& error)
{
    TempFolder folder;
    return Drawing::Load(folder.Write("hostile.dxf", text), {}, error);
}

std::string Arc(double start, double end)
{
    return P(0, "ARC") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "10") + P(50, Num(start)) + P(51, Num(end));
}

std::string Ellipse(double start, double end)
{
    return P(0, "ELLIPSE") + P(8, "0") + P(10, "0") + P(20, "0") + P(11, "20") + P(21, "0") + P(40, "0.5") +
           P(41, Num(start)) + P(42, Num(end));
}

// A hatch whose one boundary is a single arc edge (angles in degrees).
std::string HatchArcEdge(double start, double end)
{
    return P(0, "HATCH") + P(8, "0") + P(10, "0") + P(20, "0") + P(2, "SOLID") + P(70, "1") + P(71, "0") +
           P(91, "1") + P(92, "1") + P(93, "1") + P(72, "2") + P(10, "0") + P(20, "0") + P(40, "10") +
           P(50, Num(start)) + P(51, Num(end)) + P(73, "1") + P(97, "0") + P(75, "0") + P(76, "1") + P(98, "0");
}

std::string Insert(const std::string& block, double x, double y, int columns = 1, int rows = 1, double spacing = 0)
{
    std::string s = P(0, "INSERT") + P(8, "0") + P(2, block) + P(10, Num(x)) + P(20, Num(y));
    if (columns > 1 || rows > 1)
        s += P(70, std::to_string(columns)) + P(71, std::to_string(rows)) + P(44, Num(spacing)) + P(45, Num(spacing));
    return s;
}

QRectF ExtentsOf(const std::string& entities)
{
    Dxf dxf;
    dxf.entities = entities;
    platform::UserText error;
    auto d = Open(dxf.Text(), error);
    EXPECT_TRUE(d) << error.Shown();
    return d ? d->Extents() : QRectF();
}

// The same curve, to within what sampling it into chords of a few degrees at radius 10 moves.
void ExpectSameRect(const QRectF& a, const QRectF& b, const std::string& what)
{
    EXPECT_NEAR(a.left(), b.left(), 0.01) << what;
    EXPECT_NEAR(a.top(), b.top(), 0.01) << what;
    EXPECT_NEAR(a.right(), b.right(), 0.01) << what;
    EXPECT_NEAR(a.bottom(), b.bottom(), 0.01) << what;
}

} // namespace

TEST(HostileDrawings, AbsurdArcAnglesFailTheOpen)
{
    const std::pair<const char*, std::string> cases[] = {
        {"arc start 1e300", Arc(1e300, 90)},
        {"arc end -1e300", Arc(0, -1e300)},
        {"arc start past a thousand turns", Arc(360001, 0)},
        {"ellipse start 1e300", Ellipse(1e300, 1)},
        {"ellipse end 1e17", Ellipse(0, 1e17)},
        {"hatch arc edge 1e300", HatchArcEdge(1e300, 0)},
    };
    for (const auto& [what, entity] : cases) {
        Dxf dxf;
        dxf.entities = Line("0", 0, 0, 1, 1) + entity;
        platform::UserText error;
        EXPECT_FALSE(Open(dxf.Text(), error)) << what;
        EXPECT_EQ(error.Key(), "第%1行的角度超出范围，文件已损坏。") << what << ": " << error.Shown();
    }
}

TEST(HostileDrawings, LargeAnglesCountWholeTurnsOff)
{
    constexpr double turn = 2 * 3.14159265358979323846;
    const struct {
        const char* what;
        std::string entity;
        std::string same;
    } cases[] = {
        {"arc turned twice", Arc(720, 810), Arc(0, 90)},
        {"arc near the bound", Arc(359640 + 30, 359640 + 120), Arc(30, 120)},
        {"arc end past a turn", Arc(0, 400), Arc(0, 40)},
        {"arc end before its start", Arc(350, 10), Arc(-10, 10)},
        {"arc of equal angles", Arc(30, 30), Arc(0, 360)},
        {"ellipse turned back", Ellipse(-4 * turn, -4 * turn + turn / 4), Ellipse(0, turn / 4)},
        {"hatch edge turned", HatchArcEdge(3600, 3690), HatchArcEdge(0, 90)},
    };
    for (const auto& c : cases)
        ExpectSameRect(ExtentsOf(c.entity), ExtentsOf(c.same), c.what);
}

TEST(HostileDrawings, InsertExpansionPastItsBoundsFailsTheOpen)
{
    // Ten levels of blocks, each inserting the one below ten times: 2 x 10^11 lines, all hidden.
    Dxf hidden;
    hidden.AddLayer("OFF", -7);
    std::string hiddenLines;
    for (int i = 0; i < 20; ++i)
        hiddenLines += Line("OFF", 0, i, 1, i);
    hidden.AddBlock("B0", hiddenLines);
    for (int level = 1; level <= 10; ++level) {
        std::string content;
        for (int i = 0; i < 10; ++i)
            content += Insert("B" + std::to_string(level - 1), i, 0);
        hidden.AddBlock("B" + std::to_string(level), content);
    }
    hidden.entities = Line("0", 0, 0, 1, 1) + Insert("B10", 0, 0);
    // The same of visible lines, a file of a few kilobytes.
    Dxf visible;
    visible.AddBlock("V0", Line("0", 0, 0, 1, 0) + Line("0", 0, 1, 1, 1));
    for (int level = 1; level <= 8; ++level) {
        std::string content;
        for (int i = 0; i < 10; ++i)
            content += Insert("V" + std::to_string(level - 1), i, level);
        visible.AddBlock("V" + std::to_string(level), content);
    }
    visible.entities = Insert("V8", 0, 0);

    // Array inserts of an empty block, nested: 1000^3 cells that draw nothing.
    Dxf arrays;
    arrays.AddBlock("EMPTY", "");
    arrays.AddBlock("A1", Insert("EMPTY", 0, 0, 1000, 1, 1));
    arrays.AddBlock("A2", Insert("A1", 0, 0, 1000, 1, 1));
    arrays.entities = Line("0", 0, 0, 1, 1) + Insert("A2", 0, 0, 1000, 1, 1);

    // Blocks nested one level deeper than drawn.
    Dxf deep;
    deep.AddBlock("D0", Line("0", 0, 0, 1, 0));
    for (int level = 1; level <= cadimage::kMaxBlockDepth; ++level)
        deep.AddBlock("D" + std::to_string(level), Insert("D" + std::to_string(level - 1), 0, 0));
    deep.entities = Insert("D" + std::to_string(cadimage::kMaxBlockDepth), 0, 0);

    // A finely dashed line inserted a hundred times: millions of dashes.
    Dxf dashes;
    dashes.AddLinetype("FINE", P(73, "2") + P(40, "0.002") + P(49, "0.001") + P(49, "-0.001"));
    dashes.AddBlock("DASHED", Line("0", 0, 0, 39.9, 0, P(6, "FINE")));
    dashes.entities = Insert("DASHED", 0, 0, 10, 10, 1);

    // One polyline of a hundred thousand near-circles.
    Dxf bulges;
    bulges.entities = P(0, "LWPOLYLINE") + P(8, "0") + P(90, "100000");
    for (int i = 0; i < 100000; ++i)
        bulges.entities += P(10, std::to_string(i)) + P(20, "0") + P(42, "1000000");

    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"nested hidden inserts", hidden.Text(), "图纸插入图块超过 %1 次。"},
        {"nested visible inserts", visible.Text(), "图纸插入图块超过 %1 次。"},
        {"nested arrays", arrays.Text(), "图纸插入图块超过 %1 次。"},
        {"deep nesting", deep.Text(), "图纸的图块嵌套超过 %1 层。"},
    };
    for (const auto& c : cases) {
        platform::UserText error;
        EXPECT_FALSE(Open(c.text, error)) << c.what;
        EXPECT_EQ(error.Key(), c.reason) << c.what << ": " << error.Shown();
    }

    // Dashes and curves are made for a view, not kept: a line dashed finely in a hundred cells and a
    // polyline of a hundred thousand near-circles open.
    for (const Dxf* opens : {&dashes, &bulges}) {
        platform::UserText error;
        EXPECT_TRUE(Open(opens->Text(), error)) << error.Shown();
    }

    // Within the bounds the same shapes open: the deepest nesting drawn, an array of visible lines.
    Dxf deepest;
    deepest.blocks = deep.blocks;
    deepest.entities = Insert("D" + std::to_string(cadimage::kMaxBlockDepth - 1), 5, 0);
    Dxf grid;
    grid.AddBlock("CELL", Line("0", 0, 0, 1, 0));
    grid.entities = Insert("CELL", 0, 0, 100, 100, 2);
    const std::pair<const Dxf*, QRectF> opening[] = {{&deepest, QRectF(5, 0, 1, 0)}, {&grid, QRectF(0, 0, 199, 198)}};
    for (const auto& [dxf, extents] : opening) {
        platform::UserText error;
        auto d = Open(dxf->Text(), error);
        ASSERT_TRUE(d) << error.Shown();
        EXPECT_EQ(d->Extents(), extents);
    }
}

TEST(HostileDrawings, LayerColoursPastTheColourTable)
{
    // Negative colours switch a layer off; colours past the table, the smallest integer among
    // them (whose magnitude has no int), draw in colour 7. Entities of the layer and a block's
    // by-block entities inserted on it both take its colour.
    const struct {
        int color;
        bool visible;
        QColor drawn;
    } cases[] = {
        {INT_MIN, false, {}},           {-300, false, {}},           {-1, false, {}},
        {1, true, QColor(255, 0, 0)},   {300, true, QColor(0, 0, 0)}, {INT_MAX, true, QColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        Dxf dxf;
        dxf.AddLayer("L", c.color);
        dxf.AddBlock("BYBLOCK", Line("0", 0, 0, 5, 0, P(62, "0")));
        dxf.entities = Line("L", 0, 0, 10, 0) + P(0, "INSERT") + P(8, "L") + P(2, "BYBLOCK") + P(10, "0") +
                       P(20, "-10");
        platform::UserText error;
        auto d = Open(dxf.Text(), error);
        ASSERT_TRUE(d) << c.color << ": " << error.Shown();
        const std::vector<cadimage::Primitive> picture = d->Picture(QSize(1600, 1000));
        if (!c.visible) {
            EXPECT_TRUE(picture.empty()) << c.color;
            continue;
        }
        ASSERT_EQ(picture.size(), 2u) << c.color;
        for (const cadimage::Primitive& p : picture)
            EXPECT_EQ(p.color, c.drawn) << c.color;
    }
}
