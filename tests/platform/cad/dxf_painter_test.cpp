// What a paint hands the painter follows what can be seen: a painter on a device that counts every
// call and point it is given, with shapes that once cost what the drawing holds (areas on one spot,
// sub-pixel and far-off primitives, lines and texts far larger than the view).
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfFonts.h"
#include "platform/cad/DxfGeometry.h"
#include "platform/cad/DxfPainter.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/CountingPaintDevice.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

using namespace dxftest;
using cadimage::Primitive;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
const QRectF kScreen(0, 0, kWidth, kHeight);

// What painting the primitives hands a 1600 x 1000 device; `toDevice` maps drawing units to pixels.
PaintCounts PaintCounted(const std::vector<Primitive>& primitives, const QTransform& toDevice)
{
    CountingPaintDevice device(kWidth, kHeight);
    {
        QPainter painter(&device);
        cadimage::PaintPrimitives(painter, primitives, toDevice);
    }
    return device.Counts();
}

Primitive Area(const QPolygonF& outline, QColor color = Qt::black)
{
    Primitive p;
    p.type = Primitive::Type::Fill;
    p.color = color;
    p.path.addPolygon(outline);
    p.path.closeSubpath();
    return p;
}
Primitive Square(double x, double y, double size, QColor color = Qt::black)
{
    return Area(QPolygonF(QRectF(x, y, size, size)), color);
}
Primitive Polyline(std::vector<QPointF> points, QColor color = Qt::black)
{
    Primitive p;
    p.color = color;
    p.points = std::move(points);
    return p;
}

// Whether everything handed over lies on the screen, give or take the few pixels of a cut edge.
bool OnScreen(const PaintCounts& h)
{
    const QRectF near = kScreen.adjusted(-4, -4, 4, 4);
    return near.left() <= h.reach.left() && h.reach.right() <= near.right() && near.top() <= h.reach.top() &&
           h.reach.bottom() <= near.bottom();
}

} // namespace

TEST(DxfPainter, AreasOnOneSpotCostOneFillWhateverTheirNumber)
{
    struct Case {
        const char* what;
        Primitive solid;       // repeated 90,000 times on one spot
        bool withLines;        // a line after each solid, also on one spot
    };
    const std::vector<Case> cases = {
        {"solids over the whole view", Square(-10, -10, 2000), false},
        {"solids over half the view", Square(100, 100, 500), false},
        {"solids over the whole view, a line after each", Square(-10, -10, 2000), true},
        {"solids over half the view, a line after each", Square(100, 100, 500), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Primitive> primitives;
        for (int i = 0; i < 90000; ++i) {
            primitives.push_back(c.solid);
            if (c.withLines)
                primitives.push_back(Polyline({{200, 300}, {1400, 700}}, Qt::red));
        }
        const PaintCounts h = PaintCounted(primitives, QTransform());
        EXPECT_EQ(h.Areas(), 1);
        EXPECT_EQ(h.Lines(), c.withLines ? 1 : 0);
        EXPECT_LE(h.points, 20);
        EXPECT_TRUE(OnScreen(h));
    }
}

TEST(DxfPainter, AnOpaqueAreaOverTheWholeViewHidesWhatCameBeforeButNotWhatFollows)
{
    std::vector<Primitive> primitives;
    for (int i = 0; i < 1000; ++i)
        primitives.push_back(Polyline({{10.0 + i, 10}, {10.0 + i, 900}}));
    primitives.push_back(Square(-5000, -5000, 10000, Qt::white));
    primitives.push_back(Polyline({{10, 10}, {500, 500}}));
    Primitive seeThrough = Square(-5000, -5000, 10000, QColor(0, 0, 255, 100));
    primitives.push_back(seeThrough);
    const PaintCounts h = PaintCounted(primitives, QTransform());
    EXPECT_EQ(h.strokes, 1);
    EXPECT_EQ(h.Areas(), 2);  // the white cover and the see-through area, which covers nothing up

    // A concave area whose box holds the view but which leaves a notch of it open hides nothing.
    primitives[1000] = Area(QPolygonF({{-100, -100}, {2000, -100}, {2000, 1200}, {800, 1200}, {800, 500},
                                        {700, 500}, {700, 1200}, {-100, 1200}}));
    EXPECT_EQ(PaintCounted(primitives, QTransform()).strokes, 1001);
}

TEST(DxfPainter, WhatLiesOutsideTheViewOrBelowAPixelCostsNothingOrAPixel)
{
    struct Case {
        const char* what;
        std::vector<Primitive> primitives;
        int mostCalls;
    };
    std::vector<Case> cases;
    {
        // 90,000 lines of a hundredth of a pixel in a square of 30 x 30 pixels: a pixel each at most.
        std::vector<Primitive> tiny;
        for (int i = 0; i < 90000; ++i) {
            const QPointF at(100 + (i % 300) * 0.1, 100 + (i / 300) * 0.1);
            tiny.push_back(Polyline({at, at + QPointF(0.01, 0.005)}));
        }
        cases.push_back({"sub-pixel lines", std::move(tiny), 31 * 31});
    }
    {
        std::vector<Primitive> tiny;
        for (int i = 0; i < 90000; ++i)
            tiny.push_back(Square(500 + (i % 300) * 0.1, 500 + (i / 300) * 0.1, 0.05));
        cases.push_back({"sub-pixel solids", std::move(tiny), 31 * 31});
    }
    {
        std::vector<Primitive> away;
        for (int i = 0; i < 30000; ++i) {
            away.push_back(Polyline({{-500.0 - i, 10}, {-100.0 - i, 900}}));
            away.push_back(Square(2000 + i, 2000, 300));
            away.push_back(Polyline({{100.0 + i % 1000, 1e9}, {100.0 + i % 1000, 2e9}}));
        }
        cases.push_back({"primitives beside the view", std::move(away), 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PaintCounts h = PaintCounted(c.primitives, QTransform());
        EXPECT_LE(h.Calls(), c.mostCalls);
        EXPECT_EQ(h.Lines(), 0);
        EXPECT_TRUE(h.Calls() == 0 || OnScreen(h));
    }
}

TEST(DxfPainter, AShapeUnderAPixelLightsThePixelItLiesInWhateverThePaintersTransform)
{
    // Dots of two colours, one on a pixel's corner, painted through painters moved and scaled
    // in ways a view may be: each must light what a square of one unit at its pixel would.
    const std::vector<std::pair<QPointF, QColor>> dots = {
        {{10.3, 20.7}, Qt::red}, {{11.0, 20.0}, Qt::blue}, {{30.95, 5.05}, Qt::red}, {{3.5, 39.5}, Qt::blue}};
    const struct {
        const char* what;
        QTransform painter;
    } cases[] = {
        {"as it is", QTransform()},
        {"moved by whole pixels", QTransform::fromTranslate(7, 3)},
        {"moved by parts of a pixel", QTransform::fromTranslate(0.5, 0.25)},
        {"scaled", QTransform::fromScale(3, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Primitive> primitives;
        for (const auto& [at, color] : dots)
            primitives.push_back(Polyline({at, at + QPointF(0.01, 0.02)}, color));
        QImage painted(120, 100, QImage::Format_ARGB32_Premultiplied), expected = painted;
        painted.fill(Qt::white);
        expected.fill(Qt::white);
        {
            QPainter painter(&painted);
            painter.setTransform(c.painter);
            cadimage::PaintPrimitives(painter, primitives, QTransform());
        }
        {
            QPainter painter(&expected);
            painter.setTransform(c.painter);
            for (const auto& [at, color] : dots)
                painter.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), color);
        }
        EXPECT_EQ(painted, expected);
    }
}

TEST(DxfPainter, LinesAndAreasFarLargerThanTheViewAreCutToIt)
{
    struct Case {
        const char* what;
        Primitive primitive;
        int calls;
        int mostPoints;
    };
    std::vector<QPointF> zigzag;  // 100,000 points, a hundred of them in the view
    for (int i = 0; i < 100000; ++i)
        zigzag.emplace_back(-1e7 + i * 200.0, (i % 2) ? -1e6 : 1e6);
    std::vector<QPointF> circle;  // a circle a million pixels across about the view
    for (int i = 0; i <= 3600; ++i)
        circle.emplace_back(800 + 1e6 * std::cos(i * cadimage::kPi / 1800), 500 + 1e6 * std::sin(i * cadimage::kPi / 1800));
    const std::vector<Case> cases = {
        {"a line across the view", Polyline({{-1e12, -1e12}, {1e12, 1e12}}), 1, 2},
        {"a zigzag mostly beside the view", Polyline(zigzag), 100, 400},
        {"an area with a corner in the view", Square(800, 500, 1e9), 1, 12},
        {"a circle around the view", Area(QPolygonF(QList<QPointF>(circle.begin(), circle.end()))), 1, 2},
        {"a circle's outline around the view", Polyline(circle), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PaintCounts h = PaintCounted({c.primitive, Polyline({{1, 1}, {2, 2}}, Qt::red)}, QTransform());
        EXPECT_LE(h.Calls(), c.calls + 1);
        EXPECT_GE(h.Calls(), std::min(c.calls, 1) + 1);
        EXPECT_LE(h.points, c.mostPoints + 2);
        EXPECT_TRUE(OnScreen(h));
    }
}

namespace {

// Ten lines of text, each "OUTLINE DRAWING ... IN MM".
std::unique_ptr<cadimage::Drawing> TenLinesOfText(const TempFolder& folder)
{
    Dxf d;
    for (int i = 0; i < 10; ++i)
        d.entities += P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, Num(-i * 5.0)) + P(40, "3.5") +
                      P(1, "OUTLINE DRAWING OF THE FAN, LINE " + std::to_string(i) + ": ALL SIZES IN MM");
    platform::UserText error;
    auto drawing = cadimage::Drawing::Load(folder.Write("text.dxf", d.Text()), {}, error);
    EXPECT_TRUE(drawing) << error.Shown();
    return drawing;
}

// The rectangle a drawing is drawn into: fitted into the device, then magnified about the
// drawing's point `at` (its middle when none), which comes to the device's centre.
QRectF Zoomed(const cadimage::Drawing& drawing, double zoom, std::optional<QPointF> at = {})
{
    const QRectF e = drawing.Extents();
    const double s = 0.95 * std::min(kWidth / e.width(), kHeight / e.height()) * zoom;
    const QPointF middle = at.value_or(e.center());
    return QRectF(kWidth / 2.0 - (middle.x() - e.left()) * s, kHeight / 2.0 - (e.bottom() - middle.y()) * s,
                  e.width() * s, e.height() * s);
}

PaintCounts DrawCounted(const cadimage::Drawing& drawing, double zoom, std::optional<QPointF> at = {})
{
    CountingPaintDevice device(kWidth, kHeight);
    {
        QPainter painter(&device);
        drawing.Draw(painter, Zoomed(drawing, zoom, at));
    }
    return device.Counts();
}

// The drawing painted into `target` on a white picture of the view's size.
QImage Painted(const cadimage::Drawing& drawing, const QRectF& target)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    drawing.Draw(painter, target);
    painter.end();
    return picture;
}

} // namespace

TEST(DxfPainter, TextZoomedFarInPaintsOnlyTheOutlinesOfTheGlyphsThatShow)
{
    TempFolder folder;
    const auto drawing = TenLinesOfText(folder);
    ASSERT_TRUE(drawing);

    // Fitted, each line is one run of glyphs, as ever.
    const PaintCounts fitted = DrawCounted(*drawing, 1);
    EXPECT_EQ(fitted.textItems, 10);
    EXPECT_EQ(fitted.Areas(), 0);

    // Zoomed in 10^5 times, a glyph is far larger than the view: only the one or two that reach
    // into it are handed over, as outlines cut to the view.
    const PaintCounts zoomed = DrawCounted(*drawing, 1e5);
    EXPECT_EQ(zoomed.textItems, 0);
    EXPECT_LE(zoomed.Areas(), 4);
    EXPECT_LE(zoomed.points, 4000);
    EXPECT_TRUE(OnScreen(zoomed));

    // Zoomed out until the lines are under a pixel, they are dots: one batch of a square or two
    // (the ten lines lie on a pixel, or across the edge of one).
    const PaintCounts away = DrawCounted(*drawing, 1e-4);
    EXPECT_EQ(away.textItems, 0);
    EXPECT_EQ(away.Calls(), 1);
    EXPECT_LE(away.points, 4);

    // Zoomed in about a point in the stem of the first line's "O": the view lies inside the glyph,
    // which is painted as one area the size of the view.
    const Primitive first = drawing->Picture(QSize(kWidth, kHeight)).front();
    const QFontMetricsF metrics(first.font.value());
    const QPointF stem = first.textToDrawing.map(QPointF(metrics.horizontalAdvance("O") * 0.12, -metrics.capHeight() / 2));
    const PaintCounts inside = DrawCounted(*drawing, 1e5, stem);
    EXPECT_EQ(inside.textItems, 0);
    EXPECT_GE(inside.Areas(), 1);
    EXPECT_LE(inside.points, 4000);
    EXPECT_TRUE(OnScreen(inside));
    const QImage picture = Painted(*drawing, Zoomed(*drawing, 1e5, stem));
    EXPECT_LT(qGray(picture.pixel(kWidth / 2, kHeight / 2)), 128);
}

TEST(DxfPainter, AnOrdinaryDrawingIsHandedOverAsItWasDrawn)
{
    TempFolder folder;
    Dxf d;
    for (int i = 0; i < 50; ++i)
        d.entities += Line("0", i, 0, i + 0.5, 40);
    d.entities += P(0, "SOLID") + P(8, "0") + P(10, "0") + P(20, "0") + P(11, "10") + P(21, "0") + P(12, "0") +
                  P(22, "10") + P(13, "10") + P(23, "10");
    d.entities += P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, "-5") + P(40, "2.5") + P(1, "FAN");
    platform::UserText error;
    const auto drawing = cadimage::Drawing::Load(folder.Write("plain.dxf", d.Text()), {}, error);
    ASSERT_TRUE(drawing) << error.Shown();
    const PaintCounts h = DrawCounted(*drawing, 1);
    EXPECT_EQ(h.strokes, 50);
    EXPECT_EQ(h.Areas(), 1);
    EXPECT_EQ(h.textItems, 1);
    EXPECT_TRUE(OnScreen(h));

    // The same painted on a picture leaves ink where the solid lies.
    const QImage picture = Painted(*drawing, kScreen);
    int dark = 0;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4)
            dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 1000);
}

TEST(DxfPainter, APatternHatchFarLargerThanTheViewDrawsTheLinesThatCrossIt)
{
    Primitive hatch = Square(-1e8, -1e8, 2e8);
    hatch.type = Primitive::Type::Hatch;
    hatch.hatchSpacing = 10;
    hatch.hatchAngle = 45;
    const PaintCounts h = PaintCounted({hatch}, QTransform());
    // The view's diagonal across lines 10 pixels apart.
    EXPECT_LE(h.Lines(), static_cast<int>(std::hypot(kWidth, kHeight) / 10) + 4);
    EXPECT_GE(h.Lines(), 100);
    // Each is cut to the view before it reaches the raster engine.
    EXPECT_TRUE(OnScreen(h));
}
