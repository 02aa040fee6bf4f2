// Drawings made to freeze or exhaust the program: absurd angles, inserts that expand without end,
// colours past the colour table. Each either opens as the plain drawing it stands for or fails
// with the library's reason, and does so at once.
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfLimits.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"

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
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"nested hidden inserts", NestedHiddenInserts(), "图纸插入图块超过 %1 次。"},
        {"nested visible inserts", NestedVisibleInserts(), "图纸插入图块超过 %1 次。"},
        {"nested arrays", NestedEmptyArrays(), "图纸插入图块超过 %1 次。"},
        {"deep nesting", BlockChain(cadimage::kMaxBlockDepth), "图纸的图块嵌套超过 %1 层。"},
    };
    for (const auto& c : cases) {
        platform::UserText error;
        EXPECT_FALSE(Open(c.text, error)) << c.what;
        EXPECT_EQ(error.Key(), c.reason) << c.what << ": " << error.Shown();
    }

    // Dashes and curves are made for a view, not kept: a line dashed finely in a hundred cells and a
    // polyline of a hundred thousand near-circles open.
    for (const std::string& opens : {FineDashesInCells(), BulgedPolyline()}) {
        platform::UserText error;
        EXPECT_TRUE(Open(opens, error)) << error.Shown();
    }

    // Within the bounds the same shapes open: the deepest nesting drawn, an array of visible lines.
    Dxf grid;
    grid.AddBlock("CELL", Line("0", 0, 0, 1, 0));
    grid.entities = Insert("CELL", 0, 0, 100, 100, 2);
    const std::pair<std::string, QRectF> opening[] = {
        {BlockChainBelowTop(cadimage::kMaxBlockDepth), QRectF(5, 0, 1, 0)}, {grid.Text(), QRectF(0, 0, 199, 198)}};
    for (const auto& [text, extents] : opening) {
        platform::UserText error;
        auto d = Open(text, error);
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
