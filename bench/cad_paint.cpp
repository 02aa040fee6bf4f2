// Painting drawings with the CAD library at 1600 x 1000 pixels: the sample outline drawing and a
// plain drawing of 10,000 lines fitted, as a viewer first shows them; the mixed drawing of 100,000
// entities and the plant drawing fitted and at each wheel notch of the viewer zooming in on them;
// the ordinary and crafted drawings of the tests; and shapes whose paint once cost what the drawing
// holds rather than what shows: solids inserted 90,000 times on one spot (each nearly a fill of the
// whole view) or side by side, sub-pixel lines, lines far larger than the view, text zoomed in 10^5
// times, splines winding over the whole view, many small inserts and many array cells; drawings
// whose paint once froze a viewer (a long zig-zag inserted a hundred times, a one-line array at the
// zoom limit in a small view), texts placed by many inserts, and the first zoomed paint of a drawing
// just opened.
//
// Each case reads its drawing once and times only the paint, onto a white picture (the first
// zoomed paint reads its drawing again for every paint, untimed). Instructions of
// one paint, stable whatever else the machine does, are counted with valgrind --tool=callgrind
// --toggle-collect='cadimage::Drawing::Draw*' bench_cad_paint --benchmark_filter=<case>
// --benchmark_min_time=0. The first paint of a run also pays for loading the fonts.
//
// Counters: visits, the entities and array cells the last paint visited; simplified, 1 when the
// paint met its bound and showed what was left as boxes; peak_MiB, the process's peak, and
// paint_peak_MiB, how far a paint raised it past what it held with the drawing read.
#include "platform/cad/DxfDrawing.h"

#include "bench/support/DrawingFiles.h"
#include "bench/support/ProcessStatus.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

// Text metrics need a GUI application, as in the programs.
void App()
{
    static int argc = 1;
    static char name[] = "bench_cad_paint";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

using bench::Block;
using dxftest::Line;
using dxftest::Num;
using dxftest::P;

constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;

std::string WriteDrawing(const std::string& name, const std::string& text)
{
    return bench::WriteDrawing("norvo_bench_cad_paint", name, text);
}

std::unique_ptr<cadimage::Drawing> Read(const std::string& path)
{
    App();
    platform::UserText error;
    return cadimage::Drawing::Load(path, {}, error);
}

// The rectangle the drawing's extents are scaled into: fitted into the view with the viewer's
// margin, then magnified `zoom` times about the view's centre, or about the drawing's point `at`
// when one is given (it comes to the view's centre).
QRectF Target(const cadimage::Drawing& d, double zoom, std::optional<QPointF> at = {},
              QSize view = QSize(kViewWidth, kViewHeight))
{
    const QRectF e = d.Extents();
    const double s = 0.95 * std::min(e.width() > 0 ? view.width() / e.width() : 1e300,
                                     e.height() > 0 ? view.height() / e.height() : 1e300) * zoom;
    const QPointF middle = at.value_or(e.center());
    // The drawing's point `middle` lands on the view's centre; y runs down on the view.
    const double left = view.width() / 2.0 - (middle.x() - e.left()) * s;
    const double top = view.height() / 2.0 - (e.bottom() - middle.y()) * s;
    return QRectF(left, top, std::max(e.width() * s, 1.0), std::max(e.height() * s, 1.0));
}

// Paints the drawing into `target` of a view of `view` pixels at every step of the benchmark.
void PaintDrawing(benchmark::State& state, const cadimage::Drawing& drawing, const QRectF& target,
                  QSize view = QSize(kViewWidth, kViewHeight))
{
    QImage picture(view, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);  // its memory is in place before the clock runs
    // The peak starts afresh from what the process holds with the drawing read.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = bench::StatusKiB("VmRSS:");
    for (auto _ : state) {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        drawing.Draw(painter, target);
    }
    state.counters["visits"] = static_cast<double>(drawing.LastPaintVisits());
    state.counters["simplified"] = drawing.LastPaintSimplified() ? 1 : 0;
    // The process's peak while it painted, and how much painting raised it past what it held.
    const long peak = bench::StatusKiB("VmHWM:");
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["paint_peak_MiB"] = static_cast<double>(peak - base) / 1024.0;
}

void Paint(benchmark::State& state, const std::string& path, double zoom = 1, std::optional<QPointF> at = {},
           QSize view = QSize(kViewWidth, kViewHeight))
{
    const auto drawing = Read(path);
    if (!drawing) {
        state.SkipWithError("the drawing did not open");
        return;
    }
    PaintDrawing(state, *drawing, Target(*drawing, zoom, at, view), view);
}

std::string Drawing(const std::string& blocks, const std::string& entities)
{
    return P(0, "SECTION") + P(2, "BLOCKS") + blocks + P(0, "ENDSEC") + P(0, "SECTION") + P(2, "ENTITIES") +
           entities + P(0, "ENDSEC") + P(0, "EOF");
}
// The block inserted in a grid of columns x rows, `spacing` apart (0: all on one spot).
std::string Grid(const std::string& block, int columns, int rows, double spacing)
{
    return P(0, "INSERT") + P(8, "0") + P(2, block) + P(10, "0") + P(20, "0") + P(70, std::to_string(columns)) +
           P(71, std::to_string(rows)) + P(44, Num(spacing)) + P(45, Num(spacing));
}
// A file pays for its insert cells by its size; the grids below are 90,000 cells, so their files
// carry a comment long enough to be allowed them and be read, and only their paint is measured.
std::string WithRoomForCells(const std::string& drawing)
{
    return P(999, std::string(25000, 'x')) + drawing;
}
std::string Solid(double size)
{
    return P(0, "SOLID") + P(8, "0") + P(10, "0") + P(20, "0") + P(11, Num(size)) + P(21, "0") + P(12, "0") +
           P(22, Num(size)) + P(13, Num(size)) + P(23, Num(size));
}

void BM_PaintSampleDrawing(benchmark::State& state)
{
    Paint(state, std::string(NORVO_SOURCE_DIR) + "/data/drawings/centrifugal_fan.dxf");
}
BENCHMARK(BM_PaintSampleDrawing)->Unit(benchmark::kMillisecond);

std::string TenThousandLines() { return WriteDrawing("lines10000.dxf", dxftest::Lines(10000)); }

void BM_PaintTenThousandLines(benchmark::State& state) { Paint(state, TenThousandLines()); }
BENCHMARK(BM_PaintTenThousandLines)->Unit(benchmark::kMillisecond);

// 200,000 lines fitted: most are under a pixel.
void BM_PaintLines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Paint(state, WriteDrawing("lines" + std::to_string(n) + ".dxf", dxftest::Lines(n)));
}
BENCHMARK(BM_PaintLines)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The mixed drawing of 100,000 entities fitted (GeneratedDrawings.h).
void BM_PaintMixed(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Paint(state, WriteDrawing("mixed" + std::to_string(n) + ".dxf", dxftest::MixedDrawing(n)));
}
BENCHMARK(BM_PaintMixed)->Arg(100000)->Unit(benchmark::kMillisecond);

// A drawing at Drawlo's wheel notches: each notch zooms three steps of 4 % about the point under
// the mouse, here a third of the way into the drawing, from the fitted view (notch 0) to the zoom
// limit (a thousand times the fit, about 59 notches).
void PaintWheelStep(benchmark::State& state, const std::unique_ptr<cadimage::Drawing>& drawing)
{
    if (!drawing) {
        state.SkipWithError("the drawing did not open");
        return;
    }
    const int notches = static_cast<int>(state.range(0));
    const QRectF e = drawing->Extents();
    const QPointF at(e.left() + e.width() / 3, e.top() + e.height() / 3);
    PaintDrawing(state, *drawing, Target(*drawing, std::min(1000.0, std::pow(1.04, 3 * notches)), at));
}

// The mixed drawing of 100,000 entities, read once for all the notches, as the viewer holds it.
void BM_PaintMixedWheelStep(benchmark::State& state)
{
    static const std::unique_ptr<cadimage::Drawing> drawing =
        Read(WriteDrawing("mixed100000.dxf", dxftest::MixedDrawing(100000)));
    PaintWheelStep(state, drawing);
}
BENCHMARK(BM_PaintMixedWheelStep)->DenseRange(0, 10, 1)->Arg(20)->Arg(40)->Arg(59)->Unit(benchmark::kMillisecond);

// The plant drawing of about 11 MB at $LTSCALE 1, its long centre lines dashed at every notch.
void BM_PaintPlantWheelStep(benchmark::State& state)
{
    static const std::unique_ptr<cadimage::Drawing> drawing = Read(WriteDrawing("plant.dxf", dxftest::PlantDrawing()));
    PaintWheelStep(state, drawing);
}
BENCHMARK(BM_PaintPlantWheelStep)->DenseRange(0, 59, 1)->Unit(benchmark::kMillisecond);

// The drawings whose paint once stopped short or cost seconds, fitted and at the zoom limit.
void BM_PaintHeavy(benchmark::State& state)
{
    static const struct {
        const char* name;
        std::string (*text)();
    } drawings[] = {
        {"1,000 curves, then a grid", [] { return dxftest::CurvesThenGrid(); }},
        {"a 300-line symbol inserted 20,000 times", [] { return dxftest::SymbolInserts(); }},
        {"700,000 short lines, then a diagonal", [] { return dxftest::ShortLinesThenDiagonal(); }},
        {"100 degree-10 splines zig-zagging", [] { return dxftest::ZigzagSplines(100); }},
        {"1,000 degree-10 splines zig-zagging", [] { return dxftest::ZigzagSplines(1000); }},
        {"1,700 splines of 250 control points", [] { return dxftest::WanderingSplines(); }},
        {"a 1 MB block name in 2 M array cells", [] { return dxftest::LongBlockNameInCells(); }},
    };
    const auto& d = drawings[state.range(0)];
    state.SetLabel(d.name);
    Paint(state, WriteDrawing("heavy.dxf", d.text()), state.range(1) == 0 ? 1 : 1000);
}
BENCHMARK(BM_PaintHeavy)->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {0, 1}})->Unit(benchmark::kMillisecond);

// Long antialiased curves of one colour, at the zooms of a viewer's steps (hundredths of the fit):
// the raster engine's general path took a second of CPU and more for each paint of them.
void BM_PaintCurvesZoomed(benchmark::State& state)
{
    static const struct {
        const char* name;
        std::string path;
    } drawings[] = {
        {"1,000 curves, then a grid", WriteDrawing("curves-grid.dxf", dxftest::CurvesThenGrid())},
        {"1,000 degree-10 splines zig-zagging", WriteDrawing("zigzag-splines.dxf", dxftest::ZigzagSplines(1000))},
    };
    const auto& d = drawings[state.range(0)];
    state.SetLabel(d.name);
    Paint(state, d.path, static_cast<double>(state.range(1)) / 100);
}
BENCHMARK(BM_PaintCurvesZoomed)
    ->ArgsProduct({{0, 1}, {100, 150, 200, 500, 1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);

// The crafted shapes whose paint cost what the drawing holds rather than what shows, each opened
// and painted as Drawlo does: the open and the first paint together, then later paints, fitted and
// zoomed about a point a third of the way into the drawing, up to Drawlo's limit of 1000 times.
//
// Counters: open_paint_s, the CPU time of the open and the first paint; open_paint_peak_MiB, the
// process's peak over them, from what it held before; simplified, 1 when the last paint met its
// bound. The time of each iteration is that of a later paint.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const struct {
    const char* name;
    std::string (*text)();
} kCraftedShapes[] = {
    {"a 300-line symbol inserted 20,000 times", [] { return dxftest::SymbolInserts(); }},
    {"a 1 MB block name in 2 M array cells", [] { return dxftest::LongBlockNameInCells(); }},
    {"1,700 splines of 250 control points", [] { return dxftest::WanderingSplines(); }},
    {"a hatch exploded into 100,000 lines 0.02 apart", [] { return dxftest::ExplodedHatch(); }},
    {"200,000 nested diagonals", [] { return dxftest::NestedDiagonals(); }},
    {"a two-line block in a 1000 x 1000 array", [] { return dxftest::TwoLineBlockArray(); }},
    {"700,000 random long lines", [] { return dxftest::RandomLongLines(); }},
    {"a 1 MB block name in 2 M array cells of a long line", [] {
         return dxftest::LongBlockNameInCells(1000000, 2000000, dxftest::kLongCellLineX, dxftest::kLongCellLineY);
     }},
    {"a block of two long lines in a 2000 x 1000 array", [] { return dxftest::TwoLongLineBlockArray(); }},
};
constexpr int kCraftedShapeCount = static_cast<int>(std::size(kCraftedShapes));

// The file of each shape, written once a run.
const std::string& CraftedShapeFile(int shape)
{
    static std::string paths[kCraftedShapeCount];
    std::string& path = paths[shape];
    if (path.empty())
        path = WriteDrawing("crafted-shape-" + std::to_string(shape) + ".dxf", kCraftedShapes[shape].text());
    return path;
}

// Zooms in tenths: the fit, the viewer's range of the small inserts (up to twice the fit), and
// on to the limit.
void BM_CraftedShape(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const double zoom = static_cast<double>(state.range(1)) / 10;
    state.SetLabel(kCraftedShapes[shape].name);
    const std::string& path = CraftedShapeFile(shape);
    App();
    QImage picture(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = bench::StatusKiB("VmRSS:");
    const double start = ThreadSeconds();
    const auto drawing = Read(path);
    if (!drawing) {
        state.SkipWithError("the drawing did not open");
        return;
    }
    const QRectF e = drawing->Extents();
    const QRectF target = Target(*drawing, zoom, QPointF(e.left() + e.width() / 3, e.top() + e.height() / 3));
    {
        QPainter painter(&picture);
        drawing->Draw(painter, target);
    }
    state.counters["open_paint_s"] = ThreadSeconds() - start;
    state.counters["open_paint_peak_MiB"] = static_cast<double>(bench::StatusKiB("VmHWM:") - base) / 1024.0;
    for (auto _ : state) {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        drawing->Draw(painter, target);
    }
    state.counters["simplified"] = drawing->LastPaintSimplified() ? 1 : 0;
    state.counters["visits"] = static_cast<double>(drawing->LastPaintVisits());
}
BENCHMARK(BM_CraftedShape)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kCraftedShapeCount - 1, 1), {10, 15, 20, 100, 1000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The ordinary and the crafted drawings of the tests, by their index there, fitted and at Drawlo's
// zoom limit (1000 times the fit) about the middle; a drawing that is not opened is skipped.
void PaintGenerated(benchmark::State& state, const dxftest::GeneratedDrawing& drawing)
{
    state.SetLabel(drawing.name);
    Paint(state, WriteDrawing("generated.dxf", drawing.text()), state.range(1) == 0 ? 1 : 1000);
}
void BM_PaintOrdinary(benchmark::State& state)
{
    PaintGenerated(state, dxftest::OrdinaryDrawings().at(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_PaintOrdinary)->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_PaintCrafted(benchmark::State& state)
{
    PaintGenerated(state, dxftest::CraftedDrawings().at(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_PaintCrafted)->ArgsProduct({benchmark::CreateDenseRange(0, 27, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// The same lines zoomed in 1000 times about the middle: most lie outside the view, the few inside
// run far past it.
void BM_PaintTenThousandLinesZoomedIn(benchmark::State& state) { Paint(state, TenThousandLines(), 1000); }
BENCHMARK(BM_PaintTenThousandLinesZoomedIn)->Unit(benchmark::kMillisecond);

// A solid inserted 300 x 300 times on one spot: each of the 90,000 fills the whole view.
void BM_PaintSolidsOnOneSpot(benchmark::State& state)
{
    Paint(state, WriteDrawing("solids-one-spot.dxf", WithRoomForCells(Drawing(Block("S", Solid(1)), Grid("S", 300, 300, 0)))));
}
BENCHMARK(BM_PaintSolidsOnOneSpot)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same solids side by side, a few pixels each.
void BM_PaintSolidsSideBySide(benchmark::State& state)
{
    Paint(state, WriteDrawing("solids-grid.dxf", WithRoomForCells(Drawing(Block("S", Solid(1)), Grid("S", 300, 300, 1)))));
}
BENCHMARK(BM_PaintSolidsSideBySide)->Unit(benchmark::kMillisecond)->Iterations(1);

// 90,000 lines each a hundredth of a pixel long, side by side.
void BM_PaintSubPixelLines(benchmark::State& state)
{
    Paint(state, WriteDrawing("sub-pixel.dxf", WithRoomForCells(Drawing(Block("L", Line("0", 0, 0, 0.002, 0.001)), Grid("L", 300, 300, 1)))));
}
BENCHMARK(BM_PaintSubPixelLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// A circle fitted, and zoomed in 1000 and 10^5 times about a point of its edge: only what shows
// of it is flattened finely.
void BM_PaintCircleEdgeZoomedIn(benchmark::State& state)
{
    const std::string circle = P(0, "CIRCLE") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "1000");
    Paint(state, WriteDrawing("circle.dxf", Drawing("", circle)), static_cast<double>(state.range(0)), QPointF(1000, 0));
}
BENCHMARK(BM_PaintCircleEdgeZoomedIn)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Ten lines of text, zoomed in 10^5 and 10^6 times about a point of the first line's first glyph,
// of its sixth, and beside the text.
void BM_PaintTextZoomedIn(benchmark::State& state)
{
    std::string entities;
    for (int i = 0; i < 10; ++i)
        entities += P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, Num(-i * 5.0)) + P(40, "3.5") +
                    P(1, "OUTLINE DRAWING OF THE FAN, LINE " + std::to_string(i) + ": ALL SIZES IN MM");
    const double x = state.range(0) / 100.0, y = state.range(1) / 100.0;
    Paint(state, WriteDrawing("text.dxf", Drawing("", entities)), static_cast<double>(state.range(2)), QPointF(x, y));
}
BENCHMARK(BM_PaintTextZoomedIn)
    ->Args({30, 175, 100000})
    ->Args({1500, 100, 100000})
    ->Args({1000, -2000, 100000})
    ->Args({30, 175, 1000000})
    ->Args({1500, 100, 15})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A block of one zig-zag polyline of 50,000 vertices inserted 100 times, then 1,000 or 4,000 short
// lines (about 800 and 990 KB), fitted and zoomed in (the second argument, in tenths) about the
// middle: its paint once froze a viewer for a minute and more.
void BM_PaintZigzagInsertsThenLines(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    Paint(state, WriteDrawing("zigzag" + std::to_string(lines) + ".dxf", dxftest::ZigzagInsertsThenLines(lines)),
          static_cast<double>(state.range(1)) / 10);
}
BENCHMARK(BM_PaintZigzagInsertsThenLines)
    ->ArgsProduct({{1000, 4000}, {10, 15, 20, 50}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A one-line block in a 2,000 x 2 array among damaged records (32 KB), at 1000 times the fit in a
// view of 64 x 48 about its centre.
void BM_PaintLineArrayZoomedInSmallView(benchmark::State& state)
{
    Paint(state, WriteDrawing("line-array.dxf", dxftest::LineArrayAmongDamagedRecords()), 1000, {}, QSize(64, 48));
}
BENCHMARK(BM_PaintLineArrayZoomedInSmallView)->Unit(benchmark::kMillisecond)->Iterations(3);

// A title block of lines and 7 MTEXTs inserted 101 times (6 KB), fitted into 1600 x 1000 and into
// 64 x 48 pixels: every paint places the same texts again.
void BM_PaintTextsInInserts(benchmark::State& state)
{
    const QSize view = state.range(0) == 0 ? QSize(kViewWidth, kViewHeight) : QSize(64, 48);
    Paint(state, WriteDrawing("texts-in-inserts.dxf", dxftest::TextsInInserts()), 1, {}, view);
}
BENCHMARK(BM_PaintTextsInInserts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first paint of the mixed drawing of 100,000 entities after it opens, at 1000 times the fit
// about its middle: what a zoomed view costs before any view has searched the drawing.
void BM_FirstZoomedPaintMixed(benchmark::State& state)
{
    const std::string path = WriteDrawing("mixed100000.dxf", dxftest::MixedDrawing(100000));
    QImage picture(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = Read(path);
        if (!drawing) {
            state.SkipWithError("the drawing did not open");
            return;
        }
        const QRectF target = Target(*drawing, 1000);
        picture.fill(Qt::white);
        state.ResumeTiming();
        {
            QPainter painter(&picture);
            drawing->Draw(painter, target);
        }
        state.PauseTiming();
        state.counters["visits"] = static_cast<double>(drawing->LastPaintVisits());
        drawing.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstZoomedPaintMixed)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
