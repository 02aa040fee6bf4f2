// Painting drawings with the CAD library at 1600 x 1000 pixels: the sample outline drawing and a
// plain drawing of 10,000 lines fitted, as a viewer first shows them, and shapes whose paint once
// cost what the drawing holds rather than what shows: solids inserted 90,000 times on one spot
// (each nearly a fill of the whole view) or side by side, sub-pixel lines, lines far larger than the
// view, and ten lines of text zoomed in 10^5 times.
//
// Each case reads its drawing once and times only the paint, onto a white picture.
//
// Figures (the 8-core build machine under a load of 12-20, RelWithDebInfo; CPU time of one paint;
// "before": each primitive handed to the painter whole, wherever it lay and however small):
//   drawing                                        before        now
//   sample outline drawing, fitted                 1.1 ms        0.65 ms
//   10,000 plain lines, fitted                     4.1 ms        2.5 ms
//   the same zoomed in 1000 times                  2.6 ms        0.36 ms
//   90,000 solids on one spot (207 bytes of entities)    18.0 s        16 ms
//   90,000 solids side by side, 3 px each          280 ms        186 ms
//   90,000 sub-pixel lines                         25 ms         24 ms
//   ten text lines at 10^5, about the 1st glyph    568 ms        1.3 ms
//                          about the 6th glyph     2.8 s         0.3 ms
//                          beside the text         0.6 ms        0.3 ms
//   ten text lines at 10^6, about the 1st glyph    1.7 ms        0.8 ms
//   ten text lines at 15, glyphs of 1000 pixels    -             1.2 ms
// The first paint of a run also pays for loading the fonts (some 15 ms).
// Instructions of one paint of the ordinary drawings (valgrind --tool=callgrind
// --toggle-collect='cadimage::Drawing::Draw*'), stable whatever else the machine does:
//   sample outline drawing, fitted                 10.59 M       10.54 M
//   10,000 plain lines, fitted                     32.3 M        21.4 M (lines under a pixel are a dot)
//
// Each view making its own picture (entities kept as the file gives them) against the picture
// expanded at read time that it replaced; instructions of the first paint (--benchmark_min_time=0)
// and CPU time of a paint, the least and the median of twelve runs taken in turn with the other
// design's on the build machine:
//   drawing                         instructions          CPU, least / median
//                                   expanded   per view   expanded          per view
//   sample outline drawing, fitted  10.53 M    9.86 M     0.68 / 0.84 ms    0.58 / 0.65 ms
//   10,000 plain lines, fitted      21.39 M    10.82 M    2.5 / 3.0 ms      1.45 / 1.5 ms
//   90,000 solids side by side      1,527 M    1,410 M    137 / 171 ms      123 / 127 ms
//   90,000 sub-pixel lines          195 M      37 M       26 / 30 ms        5.7 / 5.8 ms
// A steady paint of the sample drawing, its texts laid out already: 8.58 M expanded, 7.90 M per view.
// Curves flattened for the view (chords within a quarter pixel where they show) against a fixed
// count of points, or a tenth of a pixel for arcs and no more than 16,384 chords:
//   drawing                         instructions          CPU, least / median
//                                   fixed      per view   fixed             per view
//   10,250 circles, fitted          248 M      171 M      38 / 77 ms        21 / 22 ms
//   2,000 splines of 50 points      1,824 M    659 M      261 / 366 ms      78 / 88 ms
//   metric floor plan, fitted       416 M      330 M      78 / 197 ms       43 / 48 ms
//   a circle's edge at 1000 times   2.3 M      0.32 M     0.30 / 0.32 ms    0.10 / 0.11 ms
//   the same at 10^5 times          7.1 M      0.33 M     0.78 / 0.83 ms    0.11 / 0.12 ms
//
// The ordinary and crafted drawings of the tests (tests/platform/cad/fixtures/GeneratedDrawings.h),
// painted from primitives expanded at read time (--benchmark_min_time=0: one paint):
//   drawing                          instructions   CPU of a paint   peak of the process
//   sample outline drawing, fitted   10.53 M        1.0 ms           31 MiB
//   10,000 lines, fitted             21.39 M        3.5 ms           36 MiB
//   200,000 lines, fitted            432.4 M        77 ms            225 MiB
//   mixed, 100,000 entities, fitted  1,322.8 M      404 ms           264 MiB
//   the same at 1000 times           -              61 ms
//   metric floor plan, fitted / 1000 times          87 ms / 3.5 ms
// Crafted, fitted / at 1000 times (those that open):
//   pattern hatch 30 x 30, shifted                  5.5 s / 0.8 ms
//   fine hatch 100 x 100, shifted                   16.8 s / 7 ms
//   text 100 x 100, shifted                         37.9 s / 1.9 s
//   90,000 solids, shifted                          19.5 s / 0.9 ms
//   MTEXT of 1 M characters, 1 unit wide            1.9 ms / 3.9 ms
// paint_peak_MiB is how far a paint raised the process's peak past what it held with the drawing read.
#include "platform/cad/DxfDrawing.h"

#include "bench/support/DrawingFiles.h"
#include "bench/support/ProcessStatus.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <fstream>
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
QRectF Target(const cadimage::Drawing& d, double zoom, std::optional<QPointF> at = {})
{
    const QRectF e = d.Extents();
    const double s = 0.95 * std::min(e.width() > 0 ? kViewWidth / e.width() : 1e300,
                                     e.height() > 0 ? kViewHeight / e.height() : 1e300) * zoom;
    const QPointF middle = at.value_or(e.center());
    // The drawing's point `middle` lands on the view's centre; y runs down on the view.
    const double left = kViewWidth / 2.0 - (middle.x() - e.left()) * s;
    const double top = kViewHeight / 2.0 - (e.bottom() - middle.y()) * s;
    return QRectF(left, top, std::max(e.width() * s, 1.0), std::max(e.height() * s, 1.0));
}

void Paint(benchmark::State& state, const std::string& path, double zoom = 1, std::optional<QPointF> at = {})
{
    const auto drawing = Read(path);
    if (!drawing) {
        state.SkipWithError("the drawing did not open");
        return;
    }
    QImage picture(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    const QRectF target = Target(*drawing, zoom, at);
    picture.fill(Qt::white);  // its memory is in place before the clock runs
    // The peak starts afresh from what the process holds with the drawing read.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = bench::StatusKiB("VmRSS:");
    for (auto _ : state) {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        drawing->Draw(painter, target);
    }
    state.counters["visits"] = static_cast<double>(drawing->LastPaintVisits());
    // The process's peak while it painted, and how much painting raised it past what it held.
    const long peak = bench::StatusKiB("VmHWM:");
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["paint_peak_MiB"] = static_cast<double>(peak - base) / 1024.0;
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
BENCHMARK(BM_PaintLines)->Arg(200000)->Unit(benchmark::kMillisecond);

// The mixed drawing of 100,000 entities fitted (GeneratedDrawings.h).
void BM_PaintMixed(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Paint(state, WriteDrawing("mixed" + std::to_string(n) + ".dxf", dxftest::MixedDrawing(n)));
}
BENCHMARK(BM_PaintMixed)->Arg(100000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_PaintCrafted)->ArgsProduct({benchmark::CreateDenseRange(0, 24, 1), {0, 1}})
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

} // namespace
