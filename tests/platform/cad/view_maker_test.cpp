// What a view of a drawing shows of its linetypes, inserts, arrays and hatches: one drawing per
// row, painted where its feature shows, and the pixels that tell whether it came out right.
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfGeometry.h"
#include "tests/platform/cad/DxfFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace dxftest;
using cadimage::kPi;

namespace {

constexpr int kSide = 400;

std::unique_ptr<cadimage::Drawing> Open(const Dxf& dxf)
{
    TempFolder folder;
    platform::UserText error;
    auto d = cadimage::Drawing::Load(folder.Write("view.dxf", dxf.Text()), {}, error);
    EXPECT_TRUE(d) << error.Shown();
    return d;
}

// The drawing painted on a white square of kSide pixels, `scale` pixels to a drawing unit, the
// drawing's point (0, 0) at the pixel (x0, y0) (y runs down on the picture).
QImage Painted(const cadimage::Drawing& d, double scale, double x0, double y0)
{
    const QRectF e = d.Extents();
    const QRectF target(x0 + e.left() * scale, y0 - e.bottom() * scale, e.width() * scale, e.height() * scale);
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    d.Draw(painter, target);
    return image;
}

bool Inked(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 200; }

// Whether some pixel within `reach` pixels of (x, y) is inked.
bool InkedNear(const QImage& image, int x, int y, int reach = 1)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (Inked(image, x + dx, y + dy))
                return true;
    return false;
}

std::string Solid(double x0, double y0, double x1, double y1, const std::string& layer = "0")
{
    return P(0, "SOLID") + P(8, layer) + P(10, Num(x0)) + P(20, Num(y0)) + P(11, Num(x1)) + P(21, Num(y0)) +
           P(12, Num(x0)) + P(22, Num(y1)) + P(13, Num(x1)) + P(23, Num(y1));
}

std::string Insert(const std::string& block, double x, double y, const std::string& more = "",
                   const std::string& layer = "0")
{
    return P(0, "INSERT") + P(8, layer) + P(2, block) + P(10, Num(x)) + P(20, Num(y)) + more;
}

// A pattern hatch (45-degree lines, `scale` times 3.175 apart) over the polygon.
std::string PatternHatch(const std::vector<QPointF>& corners, double scale)
{
    std::string s = P(0, "HATCH") + P(8, "0") + P(10, "0") + P(20, "0") + P(30, "0") + P(2, "ANSI31") + P(70, "0") +
                    P(71, "0") + P(91, "1") + P(92, "2") + P(72, "0") + P(73, "1") + P(93, std::to_string(corners.size()));
    for (const QPointF& c : corners)
        s += P(10, Num(c.x())) + P(20, Num(c.y()));
    return s + P(97, "0") + P(75, "0") + P(76, "1") + P(52, "0") + P(41, Num(scale)) + P(77, "0") + P(78, "1") +
           P(53, "45") + P(43, "0") + P(44, "0") + P(45, "-2.245") + P(46, "2.245") + P(79, "0") + P(98, "0");
}

// How many pixels differ by more than a quarter of the range in some channel, of those both
// pictures hold within `area`.
int StronglyDiffering(const QImage& a, const QImage& b, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                 std::abs(qBlue(p) - qBlue(q)) > 64;
        }
    return n;
}

struct Row {
    const char* what;
    const char* fault;   // what a user sees when the row fails
    std::function<void()> check;
};

} // namespace

TEST(ViewMaker, LinetypesInsertsArraysAndHatchesShowWhatTheirDrawingHolds)
{
    const Row rows[] = {
        {"a dash-dot linetype keeps its dots", "the dots are lost",
         [] {
             // 10 dash, 3 gap, a dot, 3 gap: at one pixel a unit the dots lie at x = 13, 29, 45...
             Dxf d;
             d.AddLinetype("DASHDOT", P(73, "4") + P(40, "16") + P(49, "10") + P(74, "0") + P(49, "-3") + P(74, "0") +
                                          P(49, "0") + P(74, "0") + P(49, "-3") + P(74, "0"));
             d.entities = Line("0", 0, 0, 320, 0, P(6, "DASHDOT")) + Line("0", 0, -100, 0, 100);
             const auto drawing = Open(d);
             ASSERT_TRUE(drawing);
             const QImage picture = Painted(*drawing, 1, 40.5, 200.5);
             for (int k = 0; k < 19; ++k) {
                 SCOPED_TRACE(k);
                 const int dot = 40 + 13 + 16 * k;
                 EXPECT_TRUE(InkedNear(picture, dot, 200, 0) || InkedNear(picture, dot + 1, 200, 0));
                 EXPECT_FALSE(Inked(picture, dot - 2, 200));   // the gaps beside it stay open
                 EXPECT_FALSE(Inked(picture, dot + 2, 200));
                 EXPECT_TRUE(Inked(picture, dot - 8, 200));    // in the dash before it
             }
         }},
        {"dashes on a curve keep the pattern from its start and stay in step as the view pans", "the dashes jump",
         [] {
             // A dashed circle of radius 1000 seen 50 times larger: its edge runs across the view.
             Dxf d;
             d.AddLinetype("DASHED", P(73, "2") + P(40, "0.3") + P(49, "0.2") + P(74, "0") + P(49, "-0.1") + P(74, "0"));
             d.entities = P(0, "CIRCLE") + P(8, "0") + P(6, "DASHED") + P(10, "0") + P(20, "0") + P(40, "1000");
             const auto drawing = Open(d);
             ASSERT_TRUE(drawing);
             // The point of the circle at 30 degrees in the middle of the view, then 37 pixels to the right.
             const double s = 50;
             const double x = 1000 * std::cos(kPi / 6), y = 1000 * std::sin(kPi / 6);
             const QImage here = Painted(*drawing, s, 200 - x * s, 200 + y * s);
             const QImage panned = Painted(*drawing, s, 237 - x * s, 200 + y * s);
             const QImage shifted = panned.copy(37, 0, kSide, kSide);
             int ink = 0;
             for (int py = 0; py < kSide; ++py)
                 for (int px = 0; px + 37 < kSide; ++px)
                     ink += Inked(here, px, py);
             EXPECT_GT(ink, 200);
             EXPECT_LE(StronglyDiffering(here, shifted, QRect(0, 0, kSide - 37, kSide)), ink / 50);
             // The pattern runs from where the circle starts (angle 0, anticlockwise): along the part
             // in view, the middle of each dash is inked and the middle of each gap is open. Were
             // the circle flattened coarser where it does not show, the pattern would reach the view
             // short of its length there, and move whenever a pan changed what shows.
             int dashes = 0, gaps = 0, wrong = 0;
             for (double along = 1000 * kPi / 6 - 3.9; along < 1000 * kPi / 6 + 3.9; along += 0.01) {
                 const double phase = std::fmod(along, 0.3);
                 const bool dash = phase > 0.06 && phase < 0.14, gap = phase > 0.24 && phase < 0.26;
                 if (!dash && !gap)
                     continue;
                 const double px = 200 + (1000 * std::cos(along / 1000) - x) * s;
                 const double py = 200 - (1000 * std::sin(along / 1000) - y) * s;
                 if (px < 1 || py < 1 || px > kSide - 2 || py > kSide - 2)
                     continue;
                 const int ix = static_cast<int>(px), iy = static_cast<int>(py);
                 dashes += dash;
                 gaps += gap;
                 wrong += dash ? !InkedNear(here, ix, iy, 1) : Inked(here, ix, iy);
             }
             EXPECT_GT(dashes, 200);
             EXPECT_GT(gaps, 20);
             EXPECT_EQ(wrong, 0) << "of " << dashes + gaps;
         }},
        {"array cells partly in view at the right edge are drawn", "the cut cells are left out",
         [] {
             // 30 x 3 cells of a 10 x 10 solid, 20 units apart; the view's right edge cuts the column
             // at x = 380..390 (pixels 370..410 at two pixels a unit, the edge at 399).
             Dxf d;
             d.AddBlock("CELL", Solid(0, 0, 10, 10));
             d.entities = Insert("CELL", 0, 0, P(70, "30") + P(71, "3") + P(44, "20") + P(45, "20"));
             const auto drawing = Open(d);
             ASSERT_TRUE(drawing);
             for (const double cut : {5.0, 1.25, 9.0}) {
                 SCOPED_TRACE(cut);
                 const double s = 2;
                 // The column starting at x = 180 lies from pixel 400 - cut * s onwards.
                 const QImage picture = Painted(*drawing, s, 400 - cut * s - 180 * s, 300);
                 for (int row = 0; row < 3; ++row)
                     EXPECT_TRUE(Inked(picture, kSide - 1, static_cast<int>(300 - (row * 20 + 5) * s)));
             }
         }},
        {"inserts and array cells under a pixel are dots", "small inserts vanish",
         [] {
             // A block half a unit across, inserted one by one and as an array, 10 units apart, seen
             // at one pixel a unit.
             Dxf d;
             d.AddBlock("SMALL", Line("0", 0, 0, 0.5, 0.3) + Line("0", 0, 0.3, 0.5, 0));
             for (int i = 0; i < 30; ++i)
                 d.entities += Insert("SMALL", i * 10 + 0.2, 0.2);
             d.entities += Insert("SMALL", 0.2, 50.2, P(70, "30") + P(71, "2") + P(44, "10") + P(45, "10"));
             const auto drawing = Open(d);
             ASSERT_TRUE(drawing);
             const QImage picture = Painted(*drawing, 1, 20, 300);
             for (int i = 0; i < 30; ++i) {
                 SCOPED_TRACE(i);
                 EXPECT_TRUE(InkedNear(picture, 20 + i * 10, 299, 1));
                 EXPECT_TRUE(InkedNear(picture, 20 + i * 10, 249, 1));
                 EXPECT_TRUE(InkedNear(picture, 20 + i * 10, 239, 1));
             }
         }},
        {"texts under a pixel ink where they lie, in their colour; larger ones show glyphs",
         "small texts vanish, or glyphs turn into strokes",
         [] {
             // A red MTEXT one unit wide, one word a line, 1,500 lines 4.17 units apart: at 0.05
             // pixels a unit each line is some 0.3 x 0.2 pixels and the column 312 pixels tall.
             std::string words;
             for (int i = 0; i < 1500; ++i)
                 words += "abcd ";
             std::string chunks;
             for (; words.size() > 250; words.erase(0, 250))
                 chunks += P(3, words.substr(0, 250));
             Dxf column;
             column.entities = P(0, "MTEXT") + P(8, "0") + P(62, "1") + P(10, "0") + P(20, "0") + P(40, "2.5") +
                               P(41, "1") + P(71, "1") + chunks + P(1, words);
             const auto narrow = Open(column);
             ASSERT_TRUE(narrow);
             const auto red = [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100; };
             const QImage fit = Painted(*narrow, 0.05, 200, 40);
             for (int y = 41; y < 40 + 310; ++y) {
                 bool inked = false;
                 for (int x = 198; x <= 202; ++x)
                     inked = inked || red(fit.pixel(x, y));
                 EXPECT_TRUE(inked) << "row " << y;
             }
             // Seen 8 pixels a unit, the first line's glyphs (20 pixels tall) ink many rows.
             const QImage near = Painted(*narrow, 8, 20, 20);
             int rows = 0;
             for (int y = 15; y < 50; ++y) {
                 bool inked = false;
                 for (int x = 20; x < 120; ++x)
                     inked = inked || red(near.pixel(x, y));
                 rows += inked;
             }
             EXPECT_GE(rows, 10);
             // Blue texts under a pixel, of the drawing and in cells of a block, 10 units apart.
             Dxf small;
             small.AddBlock("NOTE", P(0, "TEXT") + P(8, "0") + P(62, "5") + P(10, "0") + P(20, "0") + P(40, "2") +
                                        P(1, "AB"));
             for (int i = 0; i < 20; ++i)
                 small.entities += P(0, "TEXT") + P(8, "0") + P(62, "5") + P(10, Num(i * 10)) + P(20, "0") +
                                   P(40, "0.1") + P(1, "AB");
             small.entities += Insert("NOTE", 0, -50, P(41, "0.05") + P(42, "0.05") + P(70, "20") + P(71, "1") +
                                                          P(44, "10"));
             const auto tiny = Open(small);
             ASSERT_TRUE(tiny);
             const QImage dots = Painted(*tiny, 1, 20, 200);
             const auto blueNear = [&](int x, int y) {
                 for (int dy = -1; dy <= 1; ++dy)
                     for (int dx = -1; dx <= 1; ++dx) {
                         const QRgb p = dots.pixel(x + dx, y + dy);
                         if (qBlue(p) > 150 && qRed(p) < 100)
                             return true;
                     }
                 return false;
             };
             for (int i = 0; i < 20; ++i) {
                 SCOPED_TRACE(i);
                 EXPECT_TRUE(blueNear(20 + i * 10, 200));
                 EXPECT_TRUE(blueNear(20 + i * 10, 250));
             }
         }},
        {"a pattern hatch in a turned insert turns with it", "the pattern keeps its angle",
         [] {
             // The hatch in a block inserted turned by 30 degrees, against the same hatch over the
             // turned square with its pattern turned by 30 degrees.
             const double a = kPi / 6;
             const auto turned = [a](QPointF p) {
                 return QPointF(p.x() * std::cos(a) - p.y() * std::sin(a), p.x() * std::sin(a) + p.y() * std::cos(a));
             };
             const std::vector<QPointF> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
             std::vector<QPointF> turnedSquare;
             for (const QPointF& p : square)
                 turnedSquare.push_back(turned(p));
             Dxf inBlock;
             inBlock.AddBlock("H", PatternHatch(square, 2));
             inBlock.entities = Insert("H", 0, 0, P(50, "30"));
             Dxf direct;
             std::string hatch = PatternHatch(turnedSquare, 2);
             hatch.replace(hatch.find("53\n45\n"), 6, "53\n75\n");
             direct.entities = hatch.replace(hatch.find("52\n0\n"), 5, "52\n30\n");
             const auto a1 = Open(inBlock), a2 = Open(direct);
             ASSERT_TRUE(a1 && a2);
             const QImage one = Painted(*a1, 2, 200, 320), other = Painted(*a2, 2, 200, 320);
             int ink = 0;
             for (int y = 0; y < kSide; ++y)
                 for (int x = 0; x < kSide; ++x)
                     ink += Inked(one, x, y);
             EXPECT_GT(ink, 2000);
             EXPECT_LE(StronglyDiffering(one, other, QRect(0, 0, kSide, kSide)), ink / 50);
         }},
        {"glyph ink past a text's box shows while the box lies beside the view", "the glyph's ink is lost",
         [] {
             // "J" reaches left of its origin, past its line's box, by about a ninth of its size: at
             // ten pixels a unit, 10 units high, some 12 pixels. The view ends 6 pixels left of the
             // box, more than its margin, so only the ink reaches into it.
             Dxf d;
             d.entities = P(0, "TEXT") + P(8, "0") + P(10, "100") + P(20, "0") + P(40, "10") + P(1, "JJJ") +
                          Line("0", 0, -20, 0, 20);
             const auto drawing = Open(d);
             ASSERT_TRUE(drawing);
             // The text's box starts at x = 100, its origin.
             const QImage picture = Painted(*drawing, 10, kSide + 6 - 100 * 10, 300);
             int ink = 0;
             for (int y = 150; y < kSide; ++y)
                 for (int x = kSide - 6; x < kSide; ++x)
                     ink += Inked(picture, x, y);
             EXPECT_GT(ink, 5);
         }},
        {"glyph ink below a line's box shows while the line lies above the view", "the marks' ink is lost",
         [] {
             // Marks stacked under a "g" on the last line of a text reach below the line's box. The
             // view starts 5 pixels below that box, more than its margin, so only their ink reaches
             // into it.
             Dxf d;
             d.entities = P(0, "MTEXT") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "10") + P(71, "1") +
                          P(1, "AAA\\Pg\\U+0327\\U+0328\\U+0323\\U+0324\\U+0331g");
             const auto drawing = Open(d);
             ASSERT_TRUE(drawing);
             const double s = 10;
             const double bottom = drawing->Extents().top();   // the last line's box, in drawing units
             const auto inkedRows = [](const QImage& picture, int from, int to) {
                 int rows = 0;
                 for (int y = from; y < to; ++y) {
                     bool inked = false;
                     for (int x = 0; x < kSide && !inked; ++x)
                         inked = Inked(picture, x, y);
                     rows += inked;
                 }
                 return rows;
             };
             // The box's bottom at pixel row 200 of a view that shows it all: the marks reach rows
             // below it.
             const int reach = inkedRows(Painted(*drawing, s, 20, 200 + bottom * s), 200, kSide);
             ASSERT_GE(reach, 8) << "the face puts no mark that far below the line";
             EXPECT_GE(inkedRows(Painted(*drawing, s, 20, -5 + bottom * s), 0, kSide), reach - 6);
         }},
        {"entities on layer 0 in a block take their insert's layer", "they take layer 0's colour",
         [] {
             // Layer 0 is white (black on paper), layer PIPES red; the block's line lies on layer 0,
             // its colour by layer, inserted on PIPES, and once more inside a block inserted there.
             Dxf d;
             d.AddLayer("0", 7);
             d.AddLayer("PIPES", 1);
             d.AddBlock("B", Solid(0, 0, 20, 20));
             d.AddBlock("OUTER", Insert("B", 0, 0));
             d.entities = Insert("B", 0, 0, "", "PIPES") + Insert("OUTER", 50, 0, "", "PIPES");
             const auto drawing = Open(d);
             ASSERT_TRUE(drawing);
             const QImage picture = Painted(*drawing, 4, 20, 300);
             for (const int x : {60, 260}) {
                 const QRgb pixel = picture.pixel(x, 260);
                 EXPECT_GT(qRed(pixel), 200);
                 EXPECT_LT(qGreen(pixel), 60);
             }
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + " (if not: " + row.fault + ")");
        row.check();
    }
}
