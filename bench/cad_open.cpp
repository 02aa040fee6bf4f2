// Opening drawings with the CAD library: the sample outline drawing, plain drawings of growing
// size as a CAD program writes them, the largest drawings each bound of the library still lets
// through, and hostile drawings that pass a bound (which must fail quickly). What a drawing may
// cost grows with its file (platform/cad/DxfLimits.h), so a bound's case is sized from the
// allowance of its own file.
//
// Counters: file_MB; peak_MiB, the process's peak resident memory while the drawing is read, and
// base_MiB, what it held before (the application, what earlier cases left). Each read starts with
// the freed memory given back to the system, as in a program just started. dxflib_ms and vs_dxflib
// set an open against dxflib alone reading the same file (see Open).
//
// The ordinary and crafted drawings of the tests (tests/platform/cad/fixtures/GeneratedDrawings.h)
// are cases of their own; the instructions of one open, the process's first, are counted with
// valgrind --tool=callgrind --toggle-collect='cadimage::Drawing::Load*' bench_cad_open
// --benchmark_filter=<case> --benchmark_min_time=0 (the bare parse toggles 'DL_Dxf::in*' on
// BM_BareDxflibParse).
#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfLimits.h"
#include "platform/cad/DxfScan.h"
#include "bench/support/DrawingFiles.h"
#include "bench/support/ProcessStatus.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Text metrics need a GUI application, as in the programs.
QGuiApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_cad_open";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

using bench::Block;
using dxftest::Line;
using dxftest::Num;
using dxftest::P;

std::string Insert(const std::string& block, int columns, int rows)
{
    return P(0, "INSERT") + P(8, "0") + P(2, block) + P(10, "0") + P(20, "0") + P(70, std::to_string(columns)) +
           P(71, std::to_string(rows)) + P(44, "1") + P(45, "1");
}
std::string Drawing(const std::string& tables, const std::string& blocks, const std::string& entities)
{
    return P(0, "SECTION") + P(2, "TABLES") + tables + P(0, "ENDSEC") + P(0, "SECTION") + P(2, "BLOCKS") + blocks +
           P(0, "ENDSEC") + P(0, "SECTION") + P(2, "ENTITIES") + entities + P(0, "ENDSEC") + P(0, "EOF");
}
const std::string kOffLayer = P(0, "TABLE") + P(2, "LAYER") + P(0, "LAYER") + P(2, "OFF") + P(70, "0") + P(62, "-7") +
                              P(6, "CONTINUOUS") + P(0, "ENDTAB");

std::string WriteDrawing(const std::string& name, const std::string& text)
{
    return bench::WriteDrawing("norvo_bench_cad", name, text);
}

// Starts the peak resident memory afresh from what the process holds now, once the memory freed
// by the last case went back to the system.
void ResetPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU time of dxflib alone reading the file into an adapter that keeps nothing: the least any
// reader over it can take. The best of three.
double BareParseSeconds(const std::string& path)
{
    double best = 0;
    for (int i = 0; i < 3; ++i) {
        DL_CreationAdapter nothing;
        DL_Dxf dxf;
        const double start = ThreadSeconds();
        dxf.in(path, &nothing);
        const double took = ThreadSeconds() - start;
        best = i == 0 ? took : std::min(best, took);
    }
    return best;
}

// Counters: file_MB, peak_MiB and base_MiB (see above); dxflib_ms, the CPU time of a bare dxflib
// parse of the same file, and vs_dxflib, that of an open over it; opened, 1 or 0 (with `mustOpen`
// unset). dxflib stops at a line longer than its buffer, so files of long values parse short.
void Open(benchmark::State& state, const std::string& path, std::optional<bool> mustOpen,
          const std::string& label = {})
{
    App();
    long peak = 0;
    long base = 0;
    double loadSeconds = 0;
    bool opened = false;
    std::string reason;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakMemory();
        base = bench::StatusKiB("VmRSS:");
        state.ResumeTiming();
        const double start = ThreadSeconds();
        platform::UserText error;
        auto d = cadimage::Drawing::Load(path, {}, error);
        loadSeconds += ThreadSeconds() - start;
        opened = static_cast<bool>(d);
        reason = error.Shown();
        if (mustOpen && opened != *mustOpen) {
            state.SkipWithError((*mustOpen ? "did not open: " + error.Shown() : std::string("opened")).c_str());
            return;
        }
        benchmark::DoNotOptimize(d);
        d.reset();
        peak = std::max(peak, bench::StatusKiB("VmHWM:"));
    }
    std::error_code ec;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1e6;
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["base_MiB"] = static_cast<double>(base) / 1024.0;
    if (!mustOpen) {
        state.counters["opened"] = opened ? 1 : 0;
        state.SetLabel(opened ? label : label + " - refused: " + reason);
    }
    const double bare = BareParseSeconds(path);
    state.counters["dxflib_ms"] = bare * 1e3;
    if (opened && bare > 0)
        state.counters["vs_dxflib"] = loadSeconds / static_cast<double>(state.iterations()) / bare;
}
void Open(benchmark::State& state, const std::string& path, bool mustOpen)
{
    Open(state, path, std::optional<bool>(mustOpen));
}

// What the library allows the drawing of this text.
cadimage::DrawingBudget AllowanceOf(const std::string& text)
{
    cadimage::ScannedDxf scanned;
    platform::UserText error;
    cadimage::ScanAsciiDxf(text, scanned, error);
    return cadimage::DrawingBudget(text.size(), scanned.recordCount);
}

void BM_OpenSampleDrawing(benchmark::State& state)
{
    Open(state, std::string(NORVO_SOURCE_DIR) + "/data/drawings/centrifugal_fan.dxf", true);
}
BENCHMARK(BM_OpenSampleDrawing)->Unit(benchmark::kMillisecond);

std::string WrittenLines(int n) { return dxftest::Lines(n); }

// A plain drawing of n lines; 200,000 of them make a 28 MB file.
void BM_OpenLines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Open(state, WriteDrawing("lines" + std::to_string(n) + ".dxf", WrittenLines(n)), true);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenLines)->Arg(1000)->Arg(10000)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A mixed drawing of n entities as a CAD program writes a plant drawing: inserts, hatches,
// dimensions, MTEXT, texts, splines on eight layers (100,000 make 14.5 MB).
void BM_OpenMixed(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Open(state, WriteDrawing("mixed" + std::to_string(n) + ".dxf", dxftest::MixedDrawing(n)), true);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenMixed)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// n short lines of the fewest groups a LINE has (layer and four coordinates), then a long
// diagonal (PaintDrawings.h): a read where dxflib's own work is nearly all there is, the pairs
// handed over and the coordinates converted (500,000 make 30 MB).
void BM_OpenShortLines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Open(state, WriteDrawing("short-lines" + std::to_string(n) + ".dxf", dxftest::ShortLinesThenDiagonal(n)), true);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenShortLines)->Arg(500000)->Arg(700000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The ordinary drawings of the tests (GeneratedDrawings.h), by their index there; whether each
// opens is a counter, as some did not.
void BM_OpenOrdinary(benchmark::State& state)
{
    const dxftest::GeneratedDrawing drawing = dxftest::OrdinaryDrawings().at(static_cast<std::size_t>(state.range(0)));
    Open(state, WriteDrawing("ordinary.dxf", drawing.text()), std::nullopt, drawing.name);
}
BENCHMARK(BM_OpenOrdinary)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// The crafted drawings of the tests: each opens or is refused, and how fast.
void BM_OpenCrafted(benchmark::State& state)
{
    const dxftest::GeneratedDrawing drawing = dxftest::CraftedDrawings().at(static_cast<std::size_t>(state.range(0)));
    Open(state, WriteDrawing("crafted.dxf", drawing.text()), std::nullopt, drawing.name);
}
BENCHMARK(BM_OpenCrafted)->DenseRange(0, 27)->Unit(benchmark::kMillisecond)->Iterations(1);

// dxflib alone reading the same files, for the instructions a bare parse takes (callgrind).
void BM_BareDxflibParse(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(1));
    const std::string path = state.range(0) == 0
                                 ? WriteDrawing("bare-lines" + std::to_string(n) + ".dxf", WrittenLines(n))
                                 : WriteDrawing("bare-mixed" + std::to_string(n) + ".dxf", dxftest::MixedDrawing(n));
    for (auto _ : state) {
        DL_CreationAdapter nothing;
        DL_Dxf dxf;
        benchmark::DoNotOptimize(dxf.in(path, &nothing));
    }
}
BENCHMARK(BM_BareDxflibParse)->Args({0, 10000})->Args({0, 200000})->Args({1, 100000})->Unit(benchmark::kMillisecond);

// The largest plain drawing that opens, near its memory bound, and one a little larger.
constexpr int kLargestLines = 1000000;
void BM_OpenTheLargestPlainDrawing(benchmark::State& state)
{
    Open(state, WriteDrawing("lines-largest.dxf", WrittenLines(kLargestLines)), true);
    state.SetItemsProcessed(state.iterations() * kLargestLines);
}
BENCHMARK(BM_OpenTheLargestPlainDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FailPastTheLargestPlainDrawing(benchmark::State& state)
{
    Open(state, WriteDrawing("lines-past.dxf", WrittenLines(kLargestLines * 3 / 2)), false);
}
BENCHMARK(BM_FailPastTheLargestPlainDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

// A plain drawing of n lines cut short before its end: refused once the whole file was scanned,
// the most a refusal costs (what the library's memory of its last refused file saves each retry).
void BM_RefuseCutShort(benchmark::State& state)
{
    std::string text = WrittenLines(static_cast<int>(state.range(0)));
    text.resize(text.size() - 6);  // without "0\nEOF\n"
    Open(state, WriteDrawing("cut-short.dxf", text), false);
}
BENCHMARK(BM_RefuseCutShort)->Arg(200000)->Arg(1500000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The largest drawings each bound lets through, and the same a little larger. A drawing is not
// expanded when it opens: its blocks' expansion is counted against the bounds, entities visited and
// insert cells, which follow from the file's size.
std::string HiddenVisits(long visits)
{
    // A block of a thousand hidden lines inserted visits / 1000 times.
    std::string lines;
    for (int i = 0; i < 999; ++i)
        lines += Line("OFF", 0, i, 1, i);
    return Drawing(kOffLayer, Block("H", lines), Line("0", 0, 0, 1, 1) + Insert("H", static_cast<int>(visits / 1000), 1));
}
std::string EmptyCells(long cells)
{
    return Drawing("", Block("E", ""), Line("0", 0, 0, 1, 1) + Insert("E", static_cast<int>(cells / 100), 100));
}
std::string VisibleCells(long cells)
{
    return Drawing("", Block("V", Line("0", 0, 0, 0.5, 0)), Insert("V", static_cast<int>(cells / 100), 100));
}

// The file's digits hardly change its size: the allowance of a first draft sizes the case.
void BM_OpenAtTheVisitBound(benchmark::State& state)
{
    const long allowed = AllowanceOf(HiddenVisits(1000000)).VisitsAllowed();
    Open(state, WriteDrawing("visits.dxf", HiddenVisits(allowed - 2000)), true);
}
BENCHMARK(BM_OpenAtTheVisitBound)->Unit(benchmark::kMillisecond);

// Twice the entities the file allows: refused as it opens, its inserts counted, not expanded.
void BM_FailPastTheVisitBound(benchmark::State& state)
{
    const long allowed = AllowanceOf(HiddenVisits(1000000)).VisitsAllowed();
    Open(state, WriteDrawing("visits-past.dxf", HiddenVisits(2 * allowed)), false);
}
BENCHMARK(BM_FailPastTheVisitBound)->Unit(benchmark::kMillisecond);

void BM_OpenAtTheCellBound(benchmark::State& state)
{
    const long allowed = AllowanceOf(EmptyCells(100000)).CellsAllowed();
    Open(state, WriteDrawing("cells.dxf", EmptyCells(allowed - 200)), true);
}
BENCHMARK(BM_OpenAtTheCellBound)->Unit(benchmark::kMillisecond);

void BM_FailPastTheCellBound(benchmark::State& state)
{
    const long allowed = AllowanceOf(EmptyCells(100000)).CellsAllowed();
    Open(state, WriteDrawing("cells-past.dxf", EmptyCells(2 * allowed)), false);
}
BENCHMARK(BM_FailPastTheCellBound)->Unit(benchmark::kMillisecond);

// Every cell draws a line: as many as the file's few bytes allow.
void BM_OpenVisibleCells(benchmark::State& state)
{
    const long allowed = AllowanceOf(VisibleCells(10000)).CellsAllowed();
    Open(state, WriteDrawing("visible-cells.dxf", VisibleCells(allowed - 200)), true);
}
BENCHMARK(BM_OpenVisibleCells)->Unit(benchmark::kMillisecond);

// A thousand lines of a linetype of dashes a thousandth of a unit long: millions of dashes, which
// each view makes where they show, so that the drawing opens at the cost of its lines.
void BM_OpenFineDashes(benchmark::State& state)
{
    const std::string linetype = P(0, "TABLE") + P(2, "LTYPE") + P(0, "LTYPE") + P(2, "FINE") + P(70, "0") +
                                 P(3, "FINE") + P(72, "65") + P(73, "2") + P(40, "0.002") + P(49, "0.001") +
                                 P(49, "-0.001") + P(0, "ENDTAB");
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += Line("0", 0, i, 39.9, i, P(6, "FINE"));
    Open(state, WriteDrawing("dashes.dxf", Drawing(linetype, "", lines)), true);
}
BENCHMARK(BM_OpenFineDashes)->Unit(benchmark::kMillisecond);

// Small drawings made to take minutes or gigabytes are among the crafted drawings above; the hatch
// of many bulged loops also at the sizes it was found at, 4.3 MB and 8.5 MB.
void BM_HostileHatchLoops(benchmark::State& state)
{
    Open(state, WriteDrawing("hatch-loops.dxf", dxftest::HatchOfManyLoops(static_cast<int>(state.range(0)))), false);
}
BENCHMARK(BM_HostileHatchLoops)->Arg(33000)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file nearly as large as the library reads: `record` repeated after the tables and a first line.
std::string WriteLargestFile(const std::string& name, const std::string& tables, const std::string& record)
{
    const std::size_t count = (cadimage::kMaxDrawingFileBytes - 1000) / record.size();
    std::string entities;
    entities.reserve(count * record.size() + 100);
    entities += Line("0", 0, 0, 1, 1);
    for (std::size_t i = 0; i < count; ++i)
        entities += record;
    return WriteDrawing(name, Drawing(tables, "", entities));
}

// The largest file the library reads, of lines on a hidden layer: more than their memory bound.
void BM_ReadTheLargestFile(benchmark::State& state)
{
    Open(state, WriteLargestFile("largest.dxf", kOffLayer, Line("OFF", 0, 0, 1, 1)), false);
}
BENCHMARK(BM_ReadTheLargestFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file as large as the library reads, of records it does not draw: the reader's own pace.
void BM_ReadTheLargestFileOfOtherRecords(benchmark::State& state)
{
    const std::string record = P(0, "UNDRAWN") + P(8, "0") + P(10, "1.5") + P(20, "2.5") + P(11, "3") + P(21, "4");
    Open(state, WriteLargestFile("undrawn.dxf", "", record), true);
}
BENCHMARK(BM_ReadTheLargestFileOfOtherRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
