// What a drawing file says is drawn as CAD viewers draw it: points as the header's point mode and
// size give them, polylines as wide as their widths, true colours over colour numbers, solids of
// three corners, texts with their inline formatting, and a drawing whose content is all in paper
// space as its first layout. Each case is a small drawing in a frame of 200 x 200 units painted
// into 200 x 200 pixels, a unit a pixel (drawing y up, picture y down: drawing (x, y) lands on
// pixel (x, 200 - y)), and the pixels where it must ink, in what colour, and where it must not.
#include "platform/cad/DxfDrawing.h"
#include "tests/platform/cad/DxfFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace dxftest;
using cadimage::Drawing;

namespace {

constexpr int kSize = 200;

std::string Frame()
{
    return P(0, "LWPOLYLINE") + P(8, "0") + P(90, "4") + P(70, "1") + P(10, "0") + P(20, "0") + P(10, "200") +
           P(20, "0") + P(10, "200") + P(20, "200") + P(10, "0") + P(20, "200");
}

std::string Point(double x, double y) { return P(0, "POINT") + P(8, "0") + P(10, Num(x)) + P(20, Num(y)); }

// A light polyline through the vertices; `each` follows every vertex (its widths, its bulge).
std::string LwPolyline(const std::vector<QPointF>& vertices, const std::string& head,
                       const std::vector<std::string>& each = {})
{
    std::string s = P(0, "LWPOLYLINE") + P(8, "0") + P(90, std::to_string(vertices.size())) + P(70, "0") + head;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        s += P(10, Num(vertices[i].x())) + P(20, Num(vertices[i].y())) + (i < each.size() ? each[i] : "");
    return s;
}

// A solid of three corners, or four when `fourth` is given.
std::string Solid(QPointF a, QPointF b, QPointF c, std::optional<QPointF> fourth, const std::string& extra = "",
                  const std::string& layer = "0")
{
    std::string s = P(0, "SOLID") + P(8, layer) + extra + P(10, Num(a.x())) + P(20, Num(a.y())) + P(11, Num(b.x())) +
                    P(21, Num(b.y())) + P(12, Num(c.x())) + P(22, Num(c.y()));
    if (fourth)
        s += P(13, Num(fourth->x())) + P(23, Num(fourth->y()));
    return s;
}

// A square solid from (x, y), 40 units a side.
std::string Square(double x, double y, const std::string& extra, const std::string& layer = "0")
{
    return Solid({x, y}, {x + 40, y}, {x, y + 40}, QPointF(x + 40, y + 40), extra, layer);
}

// What a pixel must show: ink (dark, or within a pixel of it where a hairline passes), paper (the
// pixel and those around it light), or a colour.
struct Probe {
    enum Kind { Ink, Paper, Colour };
    int x, y;   // the pixel
    Kind kind = Ink;
    QRgb rgb = 0;
};
Probe InkAt(int x, int y) { return {x, y, Probe::Ink}; }
Probe PaperAt(int x, int y) { return {x, y, Probe::Paper}; }
Probe ColourAt(int x, int y, QRgb rgb) { return {x, y, Probe::Colour, rgb}; }

QImage Paint(const std::string& text, platform::UserText& error)
{
    TempFolder folder;
    const auto drawing = Drawing::Load(folder.Write("drawn.dxf", text), cadimage::LibrarySettings{}, error);
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!drawing)
        return QImage();
    QPainter painter(&image);
    drawing->Draw(painter, QRectF(0, 0, kSize, kSize));
    return image;
}

// The darkest grey within `reach` pixels of (x, y).
int DarkestNear(const QImage& image, int x, int y, int reach)
{
    int darkest = 255;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (image.valid(x + dx, y + dy))
                darkest = std::min(darkest, qGray(image.pixel(x + dx, y + dy)));
    return darkest;
}

void Check(const QImage& image, const Probe& p)
{
    SCOPED_TRACE(testing::Message() << "pixel (" << p.x << ", " << p.y << ")");
    switch (p.kind) {
    case Probe::Ink:
        EXPECT_LT(DarkestNear(image, p.x, p.y, 1), 128) << "no ink";
        break;
    case Probe::Paper:
        EXPECT_GT(DarkestNear(image, p.x, p.y, 1), 230) << "ink where there is none";
        break;
    case Probe::Colour: {
        const QRgb got = image.pixel(p.x, p.y);
        EXPECT_NEAR(qRed(got), qRed(p.rgb), 12);
        EXPECT_NEAR(qGreen(got), qGreen(p.rgb), 12);
        EXPECT_NEAR(qBlue(got), qBlue(p.rgb), 12);
        break;
    }
    }
}

struct Case {
    const char* what;
    Dxf drawing;   // the frame is added
    std::vector<Probe> probes;
};

Dxf With(const std::string& header, const std::string& entities, const std::string& tables = "")
{
    Dxf d;
    d.header = header;
    d.tables = tables;
    d.entities = Frame() + entities;
    return d;
}

std::string Layer(const std::string& name, int colour, const std::string& extra)
{
    return P(0, "TABLE") + P(2, "LAYER") + P(0, "LAYER") + P(2, name) + P(70, "0") + P(62, std::to_string(colour)) +
           extra + P(6, "CONTINUOUS") + P(0, "ENDTAB");
}

std::vector<Case> EntityCases()
{
    const std::string pointMode = P(9, "$PDMODE") + P(70, "3") + P(9, "$PDSIZE") + P(40, "40");
    return {
        {"a point is a dot where it lies",
         With("", Point(100.5, 99.5)),
         {InkAt(100, 100), PaperAt(104, 100), PaperAt(100, 96)}},
        {"point mode 3 is an x as large as the point size",
         With(pointMode, Point(100.5, 99.5)),
         {InkAt(110, 90), InkAt(90, 110), InkAt(118, 118), PaperAt(100, 112), PaperAt(125, 75)}},
        {"point mode 34 is a cross in a circle, 5 % of the drawing's height across at size 0",
         With(P(9, "$PDMODE") + P(70, "34") + P(9, "$PDSIZE") + P(40, "0"), Point(100.5, 99.5)),
         {InkAt(105, 100), InkAt(100, 95), InkAt(104, 104), PaperAt(109, 109), PaperAt(112, 100)}},
        {"a negative point size is that part of the view's height",
         With(P(9, "$PDMODE") + P(70, "2") + P(9, "$PDSIZE") + P(40, "-20"), Point(100.5, 99.5)),
         {InkAt(118, 100), InkAt(100, 82), PaperAt(124, 100), PaperAt(110, 110)}},
        {"a wall of constant width 20 is a band 20 pixels high",
         With("", LwPolyline({{20, 100}, {180, 100}}, P(43, "20"))),
         {InkAt(100, 92), InkAt(100, 108), PaperAt(100, 87), PaperAt(100, 113), PaperAt(15, 100)}},
        {"a wall turning a corner fills the corner",
         With("", LwPolyline({{20, 60}, {140, 60}, {140, 180}}, P(43, "20"))),
         {InkAt(147, 147), InkAt(80, 133), InkAt(133, 100), PaperAt(155, 155)}},
        {"light polyline widths run from each vertex's start width to its end width",
         With("", LwPolyline({{20, 100}, {180, 100}}, "", {P(40, "0") + P(41, "40"), ""})),
         {InkAt(100, 92), PaperAt(100, 85), PaperAt(30, 95), InkAt(170, 85)}},
        {"a polyline's own widths hold for vertices without theirs",
         With("", P(0, "POLYLINE") + P(8, "0") + P(66, "1") + P(70, "0") + P(40, "20") + P(41, "20") + P(0, "VERTEX") +
                      P(8, "0") + P(10, "20") + P(20, "100") + P(0, "VERTEX") + P(8, "0") + P(10, "180") +
                      P(20, "100") + P(0, "SEQEND")),
         {InkAt(100, 92), InkAt(100, 108), PaperAt(100, 87)}},
        {"a vertex's widths hold over its polyline's",
         With("", P(0, "POLYLINE") + P(8, "0") + P(66, "1") + P(70, "0") + P(40, "20") + P(41, "20") + P(0, "VERTEX") +
                      P(8, "0") + P(10, "20") + P(20, "100") + P(40, "4") + P(41, "4") + P(0, "VERTEX") + P(8, "0") +
                      P(10, "180") + P(20, "100") + P(0, "SEQEND")),
         {InkAt(100, 100), PaperAt(100, 94), PaperAt(100, 106)}},
        {"a bulged segment with a width is its arc widened",
         With("", LwPolyline({{40, 100}, {160, 100}}, P(43, "10"), {P(42, "1"), ""})),
         {InkAt(100, 160), InkAt(100, 164), PaperAt(100, 150), PaperAt(100, 100), InkAt(40, 104)}},
        {"a true colour holds over colour 256 (by layer)",
         With("", Square(80, 80, P(62, "256") + P(420, "16744448"))),
         {ColourAt(100, 100, qRgb(255, 128, 0))}},
        {"a true colour holds over colour 0 (by block)",
         With("", Square(80, 80, P(62, "0") + P(420, "255"))),
         {ColourAt(100, 100, qRgb(0, 0, 255))}},
        {"a true colour holds over a colour number",
         With("", Square(80, 80, P(62, "1") + P(420, "65280"))),
         {ColourAt(100, 100, qRgb(0, 255, 0))}},
        {"an entity by layer takes its layer's true colour",
         With("", Square(80, 80, "", "TC"), Layer("TC", 1, P(420, "65535"))),
         {ColourAt(100, 100, qRgb(0, 255, 255))}},
        {"a solid of three corners is the triangle through them",
         With("", Solid({20, 20}, {180, 20}, {100, 180}, std::nullopt)),
         {InkAt(100, 100), InkAt(40, 172), InkAt(160, 172), InkAt(100, 40), PaperAt(30, 100), PaperAt(170, 100)}},
        {"a trace of three corners too",
         With("", P(0, "TRACE") + P(8, "0") + P(10, "20") + P(20, "20") + P(11, "180") + P(21, "20") + P(12, "100") +
                      P(22, "180")),
         {InkAt(100, 100), InkAt(40, 172), PaperAt(30, 100)}},
    };
}

// Drawings whose content is all in paper space: the paper space of their own entities (flagged 67),
// and layouts whose blocks hold their content, in the order of their tabs.
std::string PaperSpaceOnly()
{
    Dxf d;
    d.entities = P(0, "LWPOLYLINE") + P(8, "0") + P(67, "1") + P(90, "2") + P(70, "0") + P(43, "20") + P(10, "0") +
                 P(20, "100") + P(10, "200") + P(20, "100") + P(0, "POINT") + P(8, "0") + P(67, "1") + P(10, "0") +
                 P(20, "0") + P(0, "POINT") + P(8, "0") + P(67, "1") + P(10, "200") + P(20, "200");
    return d.Text();
}

// Two layouts: "A" on the paper space block *Paper_Space0, whose tab comes first, holds a wall
// across the middle; "B", on *Paper_Space, an upright one.
std::string Layouts(bool firstHoldsNothing)
{
    const auto record = [](const std::string& handle, const std::string& name, const std::string& layout) {
        return P(0, "BLOCK_RECORD") + P(5, handle) + P(100, "AcDbSymbolTableRecord") + P(100, "AcDbBlockTableRecord") +
               P(2, name) + P(340, layout);
    };
    const auto layout = [](const std::string& handle, const std::string& name, int tab, const std::string& record) {
        return P(0, "LAYOUT") + P(5, handle) + P(330, "1A") + P(100, "AcDbPlotSettings") + P(1, "") +
               P(100, "AcDbLayout") + P(1, name) + P(70, "1") + P(71, std::to_string(tab)) + P(330, record);
    };
    const std::string frameCorners = P(0, "POINT") + P(8, "0") + P(10, "0") + P(20, "0") + P(0, "POINT") + P(8, "0") +
                                     P(10, "200") + P(20, "200");
    Dxf d;
    d.tables = P(0, "TABLE") + P(2, "BLOCK_RECORD") + record("1F", "*Model_Space", "22") +
               record("1E", "*Paper_Space", "1E0") + record("2A", "*Paper_Space0", "2B") + P(0, "ENDTAB");
    d.AddBlock("*Paper_Space", "");
    d.AddBlock("*Paper_Space0", firstHoldsNothing ? std::string()
                                                  : frameCorners + LwPolyline({{0, 100}, {200, 100}}, P(43, "20")));
    d.entities = P(0, "LWPOLYLINE") + P(8, "0") + P(67, "1") + P(90, "2") + P(70, "0") + P(43, "20") + P(10, "100") +
                 P(20, "0") + P(10, "100") + P(20, "200");
    std::string text = d.Text();
    text.erase(text.size() - P(0, "EOF").size());
    return text + P(0, "SECTION") + P(2, "OBJECTS") + layout("22", "Model", 0, "1F") + layout("1E0", "B", 2, "1E") +
           layout("2B", "A", 1, "2A") + P(0, "ENDSEC") + P(0, "EOF");
}

void ExpectDrawn(const Case& c)
{
    SCOPED_TRACE(c.what);
    platform::UserText error;
    const QImage image = Paint(c.drawing.Text(), error);
    ASSERT_FALSE(image.isNull()) << error.Shown();
    for (const Probe& p : c.probes)
        Check(image, p);
}

} // namespace

TEST(DrawnEntities, EachEntityInksWhereItsFileSays)
{
    for (const Case& c : EntityCases())
        ExpectDrawn(c);
}

TEST(DrawnEntities, ADrawingWithNothingInModelSpaceShowsItsFirstLayoutThatHoldsSomething)
{
    const struct {
        const char* what;
        std::string text;
        std::vector<Probe> probes;
    } cases[] = {
        {"the paper space of its own entities", PaperSpaceOnly(), {InkAt(100, 95), InkAt(100, 105), PaperAt(100, 80)}},
        {"the first layout by its tab", Layouts(false), {InkAt(50, 95), InkAt(150, 105), PaperAt(100, 50)}},
        {"the next layout when the first holds nothing", Layouts(true), {InkAt(95, 50), PaperAt(50, 100)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::UserText error;
        const QImage image = Paint(c.text, error);
        ASSERT_FALSE(image.isNull()) << error.Shown();
        for (const Probe& p : c.probes)
            Check(image, p);
    }
}

namespace {

// What an MTEXT inks: the box of its ink, how much of it, and the colour of its strongest pixel.
struct Ink {
    QRect box;
    int pixels = 0;
    QRgb strongest = qRgb(255, 255, 255);
    // The longest run of ink along one row, and the row.
    int longestRow = 0;
    int longestRowAt = -1;
};

Ink InkOf(const QImage& image)
{
    Ink ink;
    int weakest = 255 * 3;
    // The frame's own pixels, at the picture's edges, are left out.
    for (int y = 2; y < image.height() - 2; ++y) {
        int run = 0;
        for (int x = 2; x < image.width() - 2; ++x) {
            const QRgb p = image.pixel(x, y);
            const int sum = qRed(p) + qGreen(p) + qBlue(p);
            if (sum < 3 * 200) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.pixels;
                if (++run > ink.longestRow) {
                    ink.longestRow = run;
                    ink.longestRowAt = y;
                }
            } else {
                run = 0;
            }
            if (sum < weakest) {
                weakest = sum;
                ink.strongest = p;
            }
        }
    }
    return ink;
}

// The ink of an MTEXT 20 units high at (20, 150), its top left corner.
Ink MTextInk(const std::string& text)
{
    platform::UserText error;
    const QImage image = Paint(With("", P(0, "MTEXT") + P(8, "0") + P(10, "20") + P(20, "150") + P(40, "20") +
                                            P(71, "1") + P(1, text)).Text(),
                               error);
    EXPECT_FALSE(image.isNull()) << error.Shown();
    return image.isNull() ? Ink() : InkOf(image);
}

} // namespace

// MTEXT's inline codes format the parts they lead or enclose in braces: each case sets a part's
// ink against that of the same characters without the code.
TEST(DrawnEntities, MTextInlineCodesFormatTheirParts)
{
    const struct {
        const char* what;
        const char* formatted;
        const char* plain;
        std::function<void(const Ink& formatted, const Ink& plain)> expect;
    } cases[] = {
        {"\\H with x: twice as high", R"({\H2x;H})", "H",
         [](const Ink& f, const Ink& p) { EXPECT_NEAR(f.box.height(), 2.0 * p.box.height(), 0.2 * p.box.height()); }},
        {"\\H alone: an absolute height", R"({\H10;H})", "H",
         [](const Ink& f, const Ink& p) { EXPECT_NEAR(f.box.height(), 0.5 * p.box.height(), 0.15 * p.box.height()); }},
        {"braces end a code's reach", R"({\H2x;H}H)", "HH",
         [](const Ink& f, const Ink& p) {
             EXPECT_GT(f.box.height(), 1.7 * p.box.height());
             EXPECT_LT(f.box.width(), 1.7 * p.box.width());
         }},
        {"\\W: as much wider", R"({\W2;HH})", "HH",
         [](const Ink& f, const Ink& p) { EXPECT_NEAR(f.box.width(), 2.0 * p.box.width(), 0.25 * p.box.width()); }},
        {"\\C: a colour number", R"(\C1;HH)", "HH",
         [](const Ink& f, const Ink&) {
             EXPECT_GT(qRed(f.strongest), 200);
             EXPECT_LT(qGreen(f.strongest), 60);
         }},
        {"\\c: a true colour, red in its low byte", R"(\c16711680;HH)", "HH",
         [](const Ink& f, const Ink&) {
             EXPECT_GT(qBlue(f.strongest), 200);
             EXPECT_LT(qRed(f.strongest), 60);
         }},
        {"\\f with b1: bold", R"({\fArial|b1|i0;HHHH})", R"({\fArial|b0|i0;HHHH})",
         [](const Ink& f, const Ink& p) { EXPECT_GT(f.pixels, 1.2 * p.pixels); }},
        {"\\L: underlined across the text", R"(\LHHHH\l)", "HHHH",
         [](const Ink& f, const Ink& p) {
             EXPECT_GT(f.longestRow, 0.9 * p.box.width());
             EXPECT_GT(f.longestRowAt, p.box.bottom());
         }},
        {"\\O: overlined across the text", R"(\OHHHH\o)", "HHHH",
         [](const Ink& f, const Ink& p) {
             EXPECT_GT(f.longestRow, 0.9 * p.box.width());
             EXPECT_LT(f.longestRowAt, p.box.top());
         }},
        {"\\Q: leaning right", R"({\Q30;I})", "I",
         [](const Ink& f, const Ink& p) { EXPECT_GT(f.box.width(), p.box.width() + 0.4 * p.box.height()); }},
        {"\\S: a fraction stacked, narrower and taller than it reads inline", R"(\S1/2;)", "1/2",
         [](const Ink& f, const Ink& p) {
             EXPECT_LT(f.box.width(), 0.7 * p.box.width());
             EXPECT_GT(f.box.height(), 1.2 * p.box.height());
         }},
        {"\\S with ^: a tolerance stacked", R"(\S+1^-2;)", "+1/-2",
         [](const Ink& f, const Ink& p) {
             EXPECT_LT(f.box.width(), 0.7 * p.box.width());
             EXPECT_GT(f.box.height(), 1.2 * p.box.height());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ink formatted = MTextInk(c.formatted), plain = MTextInk(c.plain);
        ASSERT_GT(formatted.pixels, 0);
        ASSERT_GT(plain.pixels, 0);
        c.expect(formatted, plain);
    }
}

// A file whose lines end in CR alone, or another line end, is the same drawing as with LF.
TEST(DrawnEntities, ALineEndOtherThanLfGivesTheSamePicture)
{
    std::string all;
    for (const Case& c : EntityCases())
        all += c.drawing.entities;
    const std::string lf = With(P(9, "$PDMODE") + P(70, "3") + P(9, "$PDSIZE") + P(40, "10"), all).Text();
    platform::UserText error;
    const QImage expected = Paint(lf, error);
    ASSERT_FALSE(expected.isNull()) << error.Shown();
    for (const char* end : {"\r", "\r\n", "\n\r", "\r\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        std::string text;
        for (const char ch : lf)
            text += ch == '\n' ? std::string(end) : std::string(1, ch);
        const QImage image = Paint(text, error);
        ASSERT_FALSE(image.isNull()) << error.Shown();
        EXPECT_EQ(image, expected);
    }
}

// A wide arc looked at far closer than it is whole, where only a sliver of its band shows and the
// arc's own line may lie thousands of pixels beside the view: every pixel whose middle lies well
// inside the band is inked, every one well outside it is paper.
TEST(DrawnEntities, AWideArcZoomedIntoInksItsBandAndNothingBeside)
{
    // The half circle of radius 60 about (100, 100) below it, 10 wide: its band from radius 55 to
    // 65, cut straight across where it ends at y = 100.
    const Dxf drawing = With("", LwPolyline({{40, 100}, {160, 100}}, P(43, "10"), {P(42, "1"), ""}));
    platform::UserText error;
    TempFolder folder;
    const auto loaded = Drawing::Load(folder.Write("arc.dxf", drawing.Text()), cadimage::LibrarySettings{}, error);
    ASSERT_TRUE(loaded) << error.Shown();
    const QPointF centre(100, 100);
    const double inner = 55, outer = 65;
    const auto onBand = [&](double turn, double radius) {
        return centre + radius * QPointF(std::cos(turn * M_PI / 180), std::sin(turn * M_PI / 180));
    };
    struct View {
        const char* what;
        double zoom;
        QPointF at;   // the drawing's point put in the middle of the picture
    };
    for (const View& v : std::vector<View>{{"the whole arc", 1, {100, 100}},
                                            {"across the band", 20, onBand(-70, 60)},
                                            {"its outer edge, its line 5,000 pixels away", 1000, onBand(-90, outer)},
                                            {"its outer edge where it turns", 1000, onBand(-70, outer)},
                                            {"its inner edge where it turns", 1000, onBand(-130, inner)},
                                            {"its end", 1000, onBand(-180, outer)}}) {
        SCOPED_TRACE(v.what);
        // Drawing (x, y) lands on pixel (x, 200 - y) at fit: the picture's middle on `at`.
        const QRectF target(kSize / 2.0 - v.zoom * v.at.x(), kSize / 2.0 - v.zoom * (kSize - v.at.y()), kSize * v.zoom,
                            kSize * v.zoom);
        QImage image(kSize, kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            loaded->Draw(painter, target);
        }
        const double slack = 1.5 / v.zoom;   // a pixel and a half, in drawing units
        long inside = 0, beside = 0;
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px) {
                const QPointF d((px + 0.5 - target.left()) / v.zoom, (target.top() + kSize * v.zoom - py - 0.5) / v.zoom);
                const double r = std::hypot(d.x() - centre.x(), d.y() - centre.y());
                const int grey = qGray(image.pixel(px, py));
                // The frame's lines lie on the drawing's edges, away from the arc.
                if (d.x() < slack || d.x() > kSize - slack || d.y() < slack || d.y() > kSize - slack)
                    continue;
                if (r > inner + slack && r < outer - slack && d.y() < centre.y() - slack) {
                    ++inside;
                    EXPECT_LT(grey, 128) << "no ink at pixel (" << px << ", " << py << ")";
                } else if (r < inner - slack || r > outer + slack || d.y() > centre.y() + slack) {
                    ++beside;
                    EXPECT_GT(grey, 230) << "ink at pixel (" << px << ", " << py << ")";
                }
                if (HasFailure())
                    return;
            }
        // Each view shows both the band and what lies beside it.
        EXPECT_GT(inside, 1000);
        EXPECT_GT(beside, 1000);
    }
}
