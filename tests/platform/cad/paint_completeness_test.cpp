// A paint is complete: whatever a drawing holds before what a user looks for (thousands of curves,
// hundreds of thousands of short lines, many small inserts), what shows is painted, at fit and
// zoomed in, and the paint is not cut short. What such drawings cost a paint follows the view's
// pixels, not what the drawing holds.
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfPaintDevice.h"
#include "tests/heaptally/HeapTally.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/CountingPaintDevice.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"
#include "tests/support/PictureCompare.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace dxftest;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

std::unique_ptr<cadimage::Drawing> Open(const std::string& text)
{
    TempFolder folder;
    platform::UserText error;
    auto d = cadimage::Drawing::Load(folder.Write("complete.dxf", text), {}, error);
    EXPECT_TRUE(d) << error.Shown();
    return d;
}

// The scale and place of a view as the viewer makes it: the drawing fitted into the view with a
// margin, then magnified `zoom` times about the drawing's point `at` (its middle when none), which
// comes to the view's centre.
struct View {
    double scale;      // pixels a drawing unit
    QPointF origin;    // where the drawing's point (0, 0) lies, in pixels
    QRectF target;     // what the drawing's extents are scaled into

    View(const cadimage::Drawing& d, double zoom, std::optional<QPointF> at = {})
    {
        const QRectF e = d.Extents();
        scale = 0.95 * std::min(kWidth / e.width(), kHeight / e.height()) * zoom;
        const QPointF middle = at.value_or(e.center());
        target = QRectF(kWidth / 2.0 - (middle.x() - e.left()) * scale, kHeight / 2.0 - (e.bottom() - middle.y()) * scale,
                        e.width() * scale, e.height() * scale);
        origin = QPointF(target.left() - e.left() * scale, target.top() + e.bottom() * scale);
    }
    QPointF Pixel(QPointF p) const { return origin + QPointF(p.x() * scale, -p.y() * scale); }
};

QImage Painted(const cadimage::Drawing& d, const View& view)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    d.Draw(painter, view.target);
    return picture;
}

// The same view with every cell and insert drawn on its own: a painter whose coordinates are not
// the device's pixels gets no picture made for one place to stand for another.
QImage PaintedEachOnItsOwn(const cadimage::Drawing& d, const View& view)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setTransform(QTransform::fromScale(1 + 1e-12, 1));
    d.Draw(painter, view.target);
    return picture;
}
// How red the reddest pixel within one pixel of `at` is: its red above its green.
int Redness(const QImage& picture, QPointF at)
{
    int most = -255;
    const int x0 = static_cast<int>(std::floor(at.x())), y0 = static_cast<int>(std::floor(at.y()));
    for (int y = y0 - 1; y <= y0 + 1; ++y)
        for (int x = x0 - 1; x <= x0 + 1; ++x)
            if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
                most = std::max(most, qRed(picture.pixel(x, y)) - qGreen(picture.pixel(x, y)));
    return most;
}

// Points of the picture where a red line from a to b (drawing units) shows, every few pixels;
// each one that is not red is counted in `missing`.
void CheckRedLine(const QImage& picture, const View& view, QPointF a, QPointF b, int& shown, int& missing)
{
    const QPointF from = view.Pixel(a), to = view.Pixel(b);
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const int steps = static_cast<int>(length / 3) + 1;
    for (int k = 0; k <= steps; ++k) {
        const QPointF p = from + (to - from) * (static_cast<double>(k) / steps);
        if (p.x() < 2 || p.y() < 2 || p.x() > kWidth - 3 || p.y() > kHeight - 3)
            continue;
        ++shown;
        missing += Redness(picture, p) < 60;
    }
}

} // namespace

TEST(PaintCompleteness, AGridAfterAThousandCurvesIsAllThereAtEveryZoom)
{
    const auto drawing = Open(CurvesThenGrid());
    ASSERT_TRUE(drawing);
    for (const double zoom : {1.0, 30.0, 100.0, 1000.0}) {
        SCOPED_TRACE(zoom);
        // About a crossing of the grid, a little beside it.
        const View view(*drawing, zoom, QPointF(500.3, 499.6));
        const QImage picture = Painted(*drawing, view);
        EXPECT_FALSE(drawing->LastPaintSimplified());
        int shown = 0, missing = 0;
        for (double v = 0; v <= kGridSize; v += kGridStep) {
            CheckRedLine(picture, view, {v, 0}, {v, kGridSize}, shown, missing);
            CheckRedLine(picture, view, {0, v}, {kGridSize, v}, shown, missing);
        }
        EXPECT_GT(shown, 300);
        EXPECT_EQ(missing, 0) << "of " << shown;
    }
}

TEST(PaintCompleteness, EveryOneOfTwentyThousandSmallInsertsIsInkedFromTheFitToTwiceIt)
{
    const auto drawing = Open(SymbolInserts());
    ASSERT_TRUE(drawing);
    // The fit, and the viewer's first wheel notches in, about the middle and about a point a third
    // of the way in; each insert two or three pixels across.
    const QRectF e = drawing->Extents();
    for (const double zoom : {1.0, 1.125, 1.25, 1.5, 1.75, 2.0})
        for (const std::optional<QPointF> at : {std::optional<QPointF>(), std::optional<QPointF>(e.topLeft() + QPointF(e.width() / 3, e.height() / 3))}) {
            SCOPED_TRACE(zoom);
            const View view(*drawing, zoom, at);
            ASSERT_GT(kSymbolSize * view.scale, 1.0);   // a pixel and a half or more: drawn, not a dot
            const QImage picture = Painted(*drawing, view);
            EXPECT_FALSE(drawing->LastPaintSimplified());
            int blankInserts = 0, blankRows = 0, inView = 0;
            for (int row = 0; row < 20000 / kSymbolColumns; ++row) {
                int blankInRow = 0, inRow = 0;
                for (int column = 0; column < kSymbolColumns; ++column) {
                    const QPointF corner = view.Pixel({column * kSymbolSpacing, row * kSymbolSpacing});
                    if (corner.x() < 3 || corner.y() < 3 || corner.x() > kWidth - 4 || corner.y() > kHeight - 4)
                        continue;
                    ++inRow;
                    bool inked = false;
                    for (int dy = -2; dy <= 1 && !inked; ++dy)
                        for (int dx = -1; dx <= 2 && !inked; ++dx)
                            inked = qGray(picture.pixel(static_cast<int>(corner.x()) + dx, static_cast<int>(corner.y()) + dy)) < 224;
                    blankInRow += !inked;
                }
                inView += inRow;
                blankInserts += blankInRow;
                blankRows += inRow > 0 && blankInRow == inRow;
            }
            EXPECT_GT(inView, 4000);
            EXPECT_EQ(blankRows, 0);
            EXPECT_EQ(blankInserts, 0);
        }
}

TEST(PaintCompleteness, SmallInsertsDrawnFromOnePictureLookAsEachDrawnOnItsOwn)
{
    // A picture of a cell a few pixels across stands for every cell of its size and colours
    // whose place differs from its own by whole pixels, give or take a quarter of a pixel. A
    // painter whose coordinates are not the device's pixels draws every cell on its own.
    const GeneratedDrawing drawings[] = {
        {"a 300-line symbol inserted 20,000 times", [] { return SymbolInserts(); }},
        {"a two-line block in a 1000 x 1000 array", [] { return TwoLineBlockArray(); }},
    };
    for (const GeneratedDrawing& d : drawings) {
        SCOPED_TRACE(d.name);
        const auto drawing = Open(d.text());
        ASSERT_TRUE(drawing);
        for (const double zoom : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(zoom);
            const View view(*drawing, zoom);
            const QImage fromPictures = Painted(*drawing, view);
            const QImage eachOnItsOwn = PaintedEachOnItsOwn(*drawing, view);
            // Inside the view's edge, beyond which a pixel's neighbours are not seen.
            int lost = 0, added = 0, inked = 0;
            for (int y = 1; y < kHeight - 1; ++y)
                for (int x = 1; x < kWidth - 1; ++x) {
                    const int own = 255 - qGray(eachOnItsOwn.pixel(x, y)), pictured = 255 - qGray(fromPictures.pixel(x, y));
                    inked += own >= 128;
                    lost += own >= 160 && !testsupport::InkedNear(fromPictures, QPoint(x, y), 1, 160);
                    added += pictured >= 160 && !testsupport::InkedNear(eachOnItsOwn, QPoint(x, y), 1, 160);
                }
            EXPECT_GT(inked, 20000);
            EXPECT_EQ(lost, 0);
            EXPECT_EQ(added, 0);
        }
    }
}

TEST(PaintCompleteness, InsertsDenseWithPointsDrawnFromOnePictureLookAsEachDrawnOnItsOwn)
{
    // A picture of an insert whose polyline has many points to a pixel stands for every insert of
    // its size and turn whose place differs from its own by whole pixels, give or take a quarter
    // of a pixel; zoomed in it holds what of the insert shows. Drawn from pictures, the view is
    // as where every insert is drawn on its own, but for pixels along an edge that the quarter
    // of a pixel moves into or out of the lines' ends: a picture a pixel off moves whole edges.
    const struct {
        const char* what;
        std::function<std::string()> text;
        double zoom;
    } cases[] = {
        {"100 inserts of 30,000 vertices, fitted", [] { return ZigzagInsertsThenLines(0, 30000); }, 1},
        {"100 inserts of 30,000 vertices, a fraction of a pixel off the grid", [] { return ZigzagInsertsThenLines(0, 30000); }, 1.5},
        {"100 inserts of 50,000 vertices, wider than the view", [] { return ZigzagInsertsThenLines(0); }, 2},
        {"a grid of inserts of 20,000 vertices, fitted", [] { return ZigzagInsertGrid(); }, 1},
        {"a grid of inserts of 20,000 vertices, zoomed", [] { return ZigzagInsertGrid(); }, 1.7},
        {"a grid of inserts of 40,000 vertices turned 30 degrees", [] { return ZigzagInsertGrid(40000, 30); }, 1.3},
        {"a grid of inserts of 40,000 vertices turned -100 degrees", [] { return ZigzagInsertGrid(40000, -100); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto drawing = Open(c.text());
        ASSERT_TRUE(drawing);
        const View view(*drawing, c.zoom, drawing->Extents().center() + QPointF(0.37, 0.21));
        const QImage fromPictures = Painted(*drawing, view);
        EXPECT_FALSE(drawing->LastPaintSimplified());
        const QImage eachOnItsOwn = PaintedEachOnItsOwn(*drawing, view);
        EXPECT_FALSE(drawing->LastPaintSimplified());
        int inked = 0, differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int own = qGray(eachOnItsOwn.pixel(x, y)), pictured = qGray(fromPictures.pixel(x, y));
                inked += own < 128;
                differing += std::abs(own - pictured) > 96;
            }
        EXPECT_GT(inked, 100000);
        // The quarter of a pixel moves the shading of some 1% of the inked pixels at most, along
        // edges where thousands of lines end in one row; a picture a pixel off moves some 3% to 20%.
        EXPECT_LE(differing, inked * 3 / 200) << "of " << inked << " inked";
    }
}

TEST(PaintCompleteness, ADenseInsertsPictureStandsOnlyForInsertsAtItsPlaceWithinAPixel)
{
    // Bands of many horizontal lines, their top and bottom edges straight, inserted in rows that
    // fall a fraction of a pixel further off the pixel grid each: an edge row's shade says where
    // within its pixel the band ends. Drawn from pictures, each band's edges shade as where it is
    // drawn on its own, within the quarter of a pixel a picture stands for.
    constexpr int kLines = 800, kColumns = 20, kRows = 30;
    constexpr double kBandWidth = 40, kBandHeight = 4;
    std::string band;
    for (int i = 0; i <= kLines; ++i)
        band += Line("0", 0, i * kBandHeight / kLines, kBandWidth, i * kBandHeight / kLines);
    Dxf dxf;
    dxf.AddBlock("BAND", band);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            dxf.entities += P(0, "INSERT") + P(8, "0") + P(2, "BAND") + P(10, Num(column * 50.0)) +
                            P(20, Num(row * 6.0));
    const auto drawing = Open(dxf.Text());
    ASSERT_TRUE(drawing);
    for (const double zoom : {1.0, 1.37}) {
        SCOPED_TRACE(zoom);
        const View view(*drawing, zoom);
        const QImage fromPictures = Painted(*drawing, view);
        const QImage eachOnItsOwn = PaintedEachOnItsOwn(*drawing, view);
        int inked = 0, differing = 0, most = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int own = qGray(eachOnItsOwn.pixel(x, y)), pictured = qGray(fromPictures.pixel(x, y));
                inked += own < 128;
                most = std::max(most, std::abs(own - pictured));
                differing += std::abs(own - pictured) > 80;
            }
        EXPECT_GT(inked, 50000);
        // A quarter of a pixel shades an edge row by a quarter of its ink at most: some pixels at
        // the bands' corners differ more, where the lines' ends are drawn by hand on one side and
        // by the raster engine on the other. A picture placed by whole pixels only is up to half a
        // pixel off along every band's edge: thousands of pixels.
        EXPECT_LE(differing, 100) << "of " << inked << " inked; the most a pixel differs: " << most;
    }
}

TEST(PaintCompleteness, ALongLineAfterSevenHundredThousandShortOnesIsAllThere)
{
    const auto drawing = Open(ShortLinesThenDiagonal());
    ASSERT_TRUE(drawing);
    const View view(*drawing, 1);
    const QImage picture = Painted(*drawing, view);
    EXPECT_FALSE(drawing->LastPaintSimplified());
    int shown = 0, missing = 0;
    CheckRedLine(picture, view, {0, 0}, {1000, 1000}, shown, missing);
    EXPECT_GT(shown, 250);
    EXPECT_EQ(missing, 0) << "of " << shown;
}

TEST(PaintCompleteness, LongTextsInNarrowColumnsInkTheirColumnsAtFit)
{
    // At fit their lines are a fraction of a pixel, their columns a pixel or a few wide and the
    // view's height tall: every row of pixels they cover shows ink.
    const GeneratedDrawing drawings[] = {
        {"16 MTEXTs of 60,000 characters", [] { return NarrowMTexts(16, 60000); }},
        {"one MTEXT of 1 M characters", [] { return LongNarrowMText(); }},
        {"200 MTEXTs of 4,000 characters", [] { return NarrowMTexts(200, 4000); }},
    };
    for (const GeneratedDrawing& d : drawings) {
        SCOPED_TRACE(d.name);
        const auto drawing = Open(d.text());
        ASSERT_TRUE(drawing);
        const View view(*drawing, 1);
        const QImage picture = Painted(*drawing, view);
        EXPECT_FALSE(drawing->LastPaintSimplified());
        const int left = static_cast<int>(std::floor(view.target.left())) - 1;
        const int right = static_cast<int>(std::ceil(view.target.right())) + 1;
        int blankRows = 0, rows = 0;
        for (int y = static_cast<int>(std::ceil(view.target.top())) + 1; y < view.target.bottom() - 1; ++y, ++rows) {
            bool inked = false;
            for (int x = left; x <= right && !inked; ++x)
                inked = qGray(picture.pixel(x, y)) < 160;
            blankRows += !inked;
        }
        EXPECT_GT(rows, 900);
        EXPECT_EQ(blankRows, 0) << "of " << rows;
    }
}

TEST(PaintCost, DrawingsOfManyCurvesOrCellsCostWhatTheViewShows)
{
    // What a paint may hand over and do, at most, for a view of 1600 x 1000 pixels: well within
    // the paint's bound (DxfPaintDevice.h), so that none of these is shown simplified. What it does
    // that never reaches the device (cells visited entity by entity, curves flattened) shows in the
    // blocks it takes from the heap.
    const double pixels = static_cast<double>(kWidth) * kHeight;
    const double mostPoints = 100000 + 1.0 * pixels;
    const double mostCovered = 16 * pixels;
    const double mostBlocks = 100000 + 0.05 * pixels;
    const struct {
        const char* what;
        std::function<std::string()> text;
    } drawings[] = {
        {"100 degree-10 splines zig-zagging over the view", [] { return ZigzagSplines(100); }},
        {"1,000 degree-10 splines zig-zagging over the view", [] { return ZigzagSplines(1000); }},
        {"1,700 splines of 250 control points", [] { return WanderingSplines(); }},
        {"a 1 MB block name in 2 M array cells", [] { return LongBlockNameInCells(); }},
        {"a hatch exploded into 100,000 lines 0.02 apart", [] { return ExplodedHatch(); }},
        {"200,000 lines nested along two diagonals", [] { return NestedDiagonals(); }},
        {"a 300-line symbol inserted 20,000 times", [] { return SymbolInserts(); }},
    };
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.what);
        const auto drawing = Open(d.text());
        ASSERT_TRUE(drawing);
        for (const double zoom : {1.0, 1000.0}) {
            SCOPED_TRACE(zoom);
            CountingPaintDevice device(kWidth, kHeight);
            const heap_tally::Taken before = heap_tally::TakenByThisThread();
            {
                QPainter painter(&device);
                drawing->Draw(painter, View(*drawing, zoom).target);
            }
            const heap_tally::Taken taken = heap_tally::TakenByThisThread() - before;
            const PaintCounts& c = device.Counts();
            RecordProperty(std::string(d.what) + (zoom == 1 ? " at fit" : " at 1000 times"),
                           std::to_string(c.Calls()) + " calls, " + std::to_string(c.points) + " points, " +
                               std::to_string(static_cast<long long>(c.pixels)) + " pixels, " +
                               std::to_string(taken.blocks) + " blocks of " + std::to_string(taken.bytes) + " bytes taken");
            EXPECT_FALSE(drawing->LastPaintSimplified());
            EXPECT_LE(c.points, mostPoints);
            EXPECT_LE(c.pixels, mostCovered);
            EXPECT_LE(taken.blocks, mostBlocks);
        }
    }
}

namespace {

// The drawing of PastThePaintsBound fitted: the paint says it is simplified, and what came after
// the bound shows as boxes where it lies.
void ShowsWhatIsLeftAsBoxes(const std::string& text)
{
    const auto drawing = Open(text);
    ASSERT_TRUE(drawing);
    const View view(*drawing, 1);
    const QImage picture = Painted(*drawing, view);
    EXPECT_TRUE(drawing->LastPaintSimplified());
    const auto colourNear = [&](QPointF at, const std::function<bool(QRgb)>& is) {
        const QPointF p = view.Pixel(at);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (is(picture.pixel(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy)))
                    return true;
        return false;
    };
    // A colour shows where its channel stands out of the other two (antialiased, over white or black).
    const auto red = [](QRgb c) { return qRed(c) - std::max(qGreen(c), qBlue(c)) > 60; };
    const auto blue = [](QRgb c) { return qBlue(c) - std::max(qRed(c), qGreen(c)) > 60; };
    const auto green = [](QRgb c) { return qGreen(c) - std::max(qRed(c), qBlue(c)) > 60; };
    // The red line is the outline of its box, over what came first; along its middle, no red.
    for (const QPointF at : {QPointF(20, 35), QPointF(80, 35), QPointF(50, 20), QPointF(50, 50)})
        EXPECT_TRUE(colourNear(at, red)) << at.x() << ", " << at.y();
    EXPECT_FALSE(colourNear(QPointF(50, 35), red));
    // The blue lines under a pixel are dots where they lie, the one on the red box's edge over it:
    // a pixel of the dot's own blue; the green line, its box, is itself.
    EXPECT_TRUE(colourNear(QPointF(90.01, 90.005), blue));
    EXPECT_TRUE(colourNear(QPointF(50.01, 20), [](QRgb c) { return (c & 0xFFFFFF) == 0x0000FF; }));
    for (double x = 12; x <= 88; x += 4)
        EXPECT_TRUE(colourNear(QPointF(x, 95), green)) << x;
}

} // namespace

TEST(PaintCompleteness, PastThePaintsBoundWhatIsLeftIsShownAsBoxesInFileOrder)
{
    for (const bool byVisits : {false, true}) {
        SCOPED_TRACE(byVisits ? "past the entities a paint may visit" : "past what a paint may hand the painter");
        ASSERT_NO_FATAL_FAILURE(ShowsWhatIsLeftAsBoxes(PastThePaintsBound(byVisits)));
    }
}
