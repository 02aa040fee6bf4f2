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
// The ordinary and crafted drawings of the tests (tests/platform/cad/fixtures/GeneratedDrawings.h),
// read by the reader that expands every insert, dash, curve and text while it reads. Instructions of
// one open, the process's first (valgrind --tool=callgrind --toggle-collect='cadimage::Drawing::Load*'
// bench_cad_open --benchmark_filter=<case> --benchmark_min_time=0; the bare parse toggles
// 'DL_Dxf::in*' on BM_BareDxflibParse), and CPU and peak of a run on the loaded build machine:
//   drawing                         file      instructions   dxflib alone   ratio   CPU, peak
//   sample outline drawing          25 KB     59.64 M        -              -       4.2 ms, 25 MiB
//   10,000 lines                    1.4 MB    627.4 M        528.3 M        1.19    144 ms, 36 MiB
//   200,000 lines                   28 MB     12,586 M       10,637 M       1.18    3.3 s, 207 MiB
//   mixed drawing, 100,000 entities 14.5 MB   11,918 M       6,650 M        1.79    3.1-5.3 s, 236 MiB
//   metric floor plan               118 KB    opens: 234-341 ms, 41-56 MiB (dxflib alone 5 ms)
//   10,250 circles                  0.53 MB   refused, "needs more than 72 MB", after 0.66-0.84 s, 95 MiB
//   2,000 splines of 50 points      3.7 MB    refused, "needs more than 39 MB", after 0.5-0.75 s, 66 MiB
//   one-line block in 150 x 150     419 B     refused, "more than 11676 inserts", after 38-122 ms
// Crafted (CPU of the one open, peak):
//   pattern hatch 30 x 30, shifted          2.4 KB    opens, 4.6 ms
//   fine hatch 100 x 100, shifted           13.8 KB   opens, 82 ms, 32 MiB
//   text 100 x 100, shifted                 13.7 KB   opens, 36 ms
//   90,000 solids, shifted                  134 KB    opens, 0.65-0.75 s, 104 MiB
//   one text 1,000,000 times                2.1 MB    refused (memory) after 0.4-0.5 s, 82 MiB
//   hidden line, 1 MB layer name, 2 M cells 2 MB      opens after 170 s of CPU
//   1 MB block name                         2 MB      opens, 43-53 ms
//   MTEXT of 1 M characters, 1 unit wide    1 MB      opens, 0.6-0.7 s, 80 MiB
//   the same padded to 16 MB                16 MB     opens, 0.74-0.86 s, 98 MiB
//   8 levels of 10 x 10 arrays              1.1 KB    refused (inserts) after 48-176 ms
//   the earlier rounds' shapes              -         refused or opened within 0.6 s each
// Refusals cost at least a pass over the file: a plain drawing cut short before its end is refused
// once scanned, 200,000 lines (28 MB) after 0.72 s and 1.5 million (215 MB) after 4.6 s at a peak of
// 640 MiB (BM_RefuseCutShort).
//
// Figures (the 8-core build machine, RelWithDebInfo, other builds running now and then):
//   drawing                                  before (8 MB file, 16 MB memory)   now
//   sample outline drawing                   1.4 ms                             1.6 ms, peak 24 MiB
//   plain lines   1,000 (0.14 MB)            7.4 ms                             7.6 ms, peak 25 MiB
//                10,000 (1.4 MB)             79 ms                              95 ms, peak 35 MiB
//                30,000 (4.2 MB)             220 ms (the most that opened)      -
//                40,000 (5.6 MB)             refused: memory                    325 ms, peak 66 MiB
//               200,000 (28 MB)              refused: file too large            2.1 s, peak 179 MiB
//             1,000,000 (143 MB)             refused                            8.2 s, peak 656 MiB
//             1,500,000 (215 MB)             refused                            refused (memory) after 11.8 s,
//                                                                               peak 828 MiB
//   largest file (268 MB) of hidden lines    -                                  refused (memory) after 15 s,
//                                                                               peak 1042 MiB
//   largest file of records not drawn        -                                  9.0 s, peak 530 MiB
//   blocks expanded to the visit bound       -                                  7 ms (past it: refused, 7 ms)
//   inserts expanded to the cell bound       -                                  6 ms (past it: refused, 6 ms)
//   dashes past the memory bound             -                                  refused after 0.6 s, peak 114 MiB
// The largest plain drawing that opens holds between 1 and 1.5 million lines: each line is paid
// for twice within the 512 MB memory bound, as the entity read and as the polyline it is drawn as.
//
// Since every step is charged as it is done (work, memory of the items read, cells by the file's
// size), on a machine loaded by other builds, so instructions counted by valgrind (callgrind, inside
// Drawing::Load only) compare the ordinary drawings:
//   drawing                        instructions before   after            CPU, peak after
//   sample outline drawing         59.26 M               59.31 M (+0.1%)  2.8 ms, 24 MiB
//   plain lines   10,000           625.4 M               623.0 M (-0.4%)  174 ms, 35 MiB
//                 40,000           2,504 M               2,495 M (-0.4%)  717 ms, 59 MiB
//                200,000           12,557 M              12,511 M (-0.4%) 2.8 s, 203 MiB (before 194)
//   largest plain drawing (1 M lines, 143 MB)            opens: 16 s CPU, peak 642 MiB
//   largest file of hidden lines                         refused (memory), peak 717 MiB (before 1042)
// Drawings made to cost much (the sizes they were found at; before: minutes or gigabytes; all but
// the hatch of many loops are cases of BM_OpenCrafted now):
//   1.2 KB gap-only linetype in 5,000 cells   before 39-48 s      refused (work) after 65 ms CPU
//   3 KB items announced, none following      before 17-48 s      opens in 0.2-0.6 ms
//   65 KB polyline inserted at scale 1e308    before 138 s        refused (range) after 13 ms
//   4 MB / 8 MB hatch of many bulged loops    before 1.8 / 3.6 GB refused (memory) after 0.2 s,
//                                                                 peak 34 / 49 MiB
//   268 bytes of 90,000 inserted solids       opened              refused (cells) after 0.1 s
//   coordinates of 1e39 / 1e308               opened, drew nothing refused (range) at once
#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfLimits.h"
#include "platform/cad/DxfScan.h"
#include "bench/support/DrawingFiles.h"
#include "bench/support/ProcessStatus.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"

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
BENCHMARK(BM_OpenCrafted)->DenseRange(0, 24)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// The largest drawings each bound lets through, and the same a little larger.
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

void BM_FailPastTheVisitBound(benchmark::State& state)
{
    Open(state, WriteDrawing("visits-past.dxf", HiddenVisits(100 * cadimage::kMaxEntitiesVisited)), false);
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
    Open(state, WriteDrawing("cells-past.dxf", EmptyCells(100 * cadimage::kMaxInsertCells)), false);
}
BENCHMARK(BM_FailPastTheCellBound)->Unit(benchmark::kMillisecond);

// Every cell draws a line: as many as the file's few bytes allow.
void BM_OpenVisibleCells(benchmark::State& state)
{
    const long allowed = AllowanceOf(VisibleCells(10000)).CellsAllowed();
    Open(state, WriteDrawing("visible-cells.dxf", VisibleCells(allowed - 200)), true);
}
BENCHMARK(BM_OpenVisibleCells)->Unit(benchmark::kMillisecond);

// Dashes past the memory bound.
void BM_FailPastTheMemoryBound(benchmark::State& state)
{
    const std::string linetype = P(0, "TABLE") + P(2, "LTYPE") + P(0, "LTYPE") + P(2, "FINE") + P(70, "0") +
                                 P(3, "FINE") + P(72, "65") + P(73, "2") + P(40, "0.002") + P(49, "0.001") +
                                 P(49, "-0.001") + P(0, "ENDTAB");
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += Line("0", 0, i, 39.9, i, P(6, "FINE"));
    Open(state, WriteDrawing("dashes.dxf", Drawing(linetype, "", lines)), false);
}
BENCHMARK(BM_FailPastTheMemoryBound)->Unit(benchmark::kMillisecond);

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
