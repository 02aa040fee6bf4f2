// Opening drawings with the CAD library: the sample outline drawing, plain drawings of growing
// size as a CAD program writes them, the largest drawings each bound of the library still lets
// through, and hostile drawings that pass a bound (which must fail quickly). What a drawing may
// cost grows with its file (platform/cad/DxfLimits.h), so a bound's case is sized from the
// allowance of its own file.
//
// Counters: file_MB; peak_MiB, the process's peak resident memory while the drawing is read, and
// base_MiB, what it held before (the application, what earlier cases left). Each read starts with
// the freed memory given back to the system, as in a program just started.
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
// Drawings made to cost much (the sizes they were found at; before: minutes or gigabytes):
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

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
using dxftest::WrittenLine;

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

void Open(benchmark::State& state, const std::string& path, bool mustOpen)
{
    App();
    long peak = 0;
    long base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakMemory();
        base = bench::StatusKiB("VmRSS:");
        state.ResumeTiming();
        platform::UserText error;
        auto d = cadimage::Drawing::Load(path, {}, error);
        if (static_cast<bool>(d) != mustOpen) {
            state.SkipWithError((mustOpen ? "did not open: " + error.Shown() : std::string("opened")).c_str());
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

std::string WrittenLines(int n)
{
    std::string entities;
    entities.reserve(static_cast<std::size_t>(n) * 140);
    for (int i = 0; i < n; ++i)
        entities += WrittenLine(i);
    return Drawing("", "", entities);
}

// A plain drawing of n lines; 200,000 of them make a 26 MB file.
void BM_OpenLines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Open(state, WriteDrawing("lines" + std::to_string(n) + ".dxf", WrittenLines(n)), true);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenLines)->Arg(1000)->Arg(10000)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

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

// Small drawings made to take minutes or gigabytes, at the sizes they were found at: each opens or
// is refused by its reason at once.
std::string Linetype(const std::string& name, const std::string& dashes)
{
    return P(0, "TABLE") + P(2, "LTYPE") + P(0, "LTYPE") + P(2, name) + P(70, "0") + P(3, name) + P(72, "65") + dashes +
           P(0, "ENDTAB");
}

// 1.2 KB: lines whose linetype is only gaps, in a block inserted 5,000 times.
void BM_HostileGapOnlyLinetype(benchmark::State& state)
{
    std::string lines;
    for (int i = 0; i < 10; ++i)
        lines += Line("0", 0, i, 39.9, i, P(6, "GAPS"));
    const std::string text =
        Drawing(Linetype("GAPS", P(73, "2") + P(40, "0.002") + P(49, "-0.001") + P(49, "-0.001")), Block("G", lines),
                Insert("G", 50, 100));
    Open(state, WriteDrawing("gaps.dxf", text), false);
}
BENCHMARK(BM_HostileGapOnlyLinetype)->Unit(benchmark::kMillisecond);

// 3 KB: 50 splines of paper space, 100 leaders or 50 light polylines announcing a million items
// with none following; they open without them.
void BM_HostileAnnouncedItems(benchmark::State& state)
{
    std::string entities;
    for (int i = 0; i < 100; ++i) {
        if (state.range(0) == 0 && i < 50)
            entities += P(0, "SPLINE") + P(67, "1") + P(8, "0") + P(70, "8") + P(71, "3") + P(72, "1000000") +
                        P(73, "1000000") + P(74, "1000000");
        else if (state.range(0) == 1)
            entities += P(0, "LEADER") + P(8, "0") + P(71, "1") + P(76, "1000000") + P(10, "0") + P(20, "0");
        else if (state.range(0) == 2 && i < 50)
            entities += P(0, "LWPOLYLINE") + P(8, "0") + P(90, "1000000") + P(70, "0") + P(10, "0") + P(20, "0") +
                        P(10, std::to_string(i + 1)) + P(20, "2");
    }
    Open(state, WriteDrawing("announced.dxf", Drawing("", "", entities + Line("0", 0, 0, 1, 1))), true);
}
BENCHMARK(BM_HostileAnnouncedItems)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// 65 KB: a block's polyline inserted at a scale of 1e308, a hundred times.
void BM_HostileHugeScale(benchmark::State& state)
{
    std::string polyline = P(0, "LWPOLYLINE") + P(8, "0") + P(90, "5000") + P(70, "0");
    for (int i = 0; i < 5000; ++i)
        polyline += P(10, std::to_string(i % 7 + 2)) + P(20, std::to_string(i % 5 + 2));
    std::string inserts;
    for (int i = 0; i < 100; ++i)
        inserts += P(0, "INSERT") + P(8, "0") + P(2, "P") + P(10, "0") + P(20, "0") + P(41, "1e308") + P(42, "1e308");
    Open(state, WriteDrawing("huge-scale.dxf", Drawing("", Block("P", polyline), inserts)), false);
}
BENCHMARK(BM_HostileHugeScale)->Unit(benchmark::kMillisecond);

// 4.3 MB and 8.5 MB: one hatch of many polyline loops, each vertex bulged to a half circle.
void BM_HostileHatchLoops(benchmark::State& state)
{
    const long loops = state.range(0);
    std::string hatch = P(0, "HATCH") + P(8, "0") + P(10, "0") + P(20, "0") + P(30, "0") + P(2, "SOLID") + P(70, "1") +
                        P(71, "0") + P(91, std::to_string(loops));
    hatch.reserve(static_cast<std::size_t>(loops) * 130);
    for (long i = 0; i < loops; ++i) {
        hatch += P(92, "2") + P(72, "1") + P(73, "1") + P(93, "4");
        for (int k = 0; k < 4; ++k)
            hatch += P(10, std::to_string(i + (k & 1))) + P(20, std::to_string(k >> 1)) + P(42, "1000000");
        hatch += P(97, "0");
    }
    hatch += P(75, "0") + P(76, "1") + P(98, "0");
    Open(state, WriteDrawing("hatch-loops.dxf", Drawing("", "", hatch)), false);
}
BENCHMARK(BM_HostileHatchLoops)->Arg(33000)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(1);

// 276 bytes: 90,000 inserted solids.
void BM_HostileInsertedSolids(benchmark::State& state)
{
    const std::string solid = P(0, "SOLID") + P(8, "0") + P(10, "0") + P(20, "0") + P(11, "1") + P(21, "0") +
                              P(12, "0") + P(22, "1") + P(13, "1") + P(23, "1");
    Open(state, WriteDrawing("solids.dxf", Drawing("", Block("S", solid), Insert("S", 300, 300))), false);
}
BENCHMARK(BM_HostileInsertedSolids)->Unit(benchmark::kMillisecond);

// Coordinates past the range of a float (1e39) and near the largest double (1e308).
void BM_HostileFarCoordinates(benchmark::State& state)
{
    const double far = state.range(0) == 0 ? 1e39 : 1e308;
    Open(state, WriteDrawing("far.dxf", Drawing("", "", Line("0", -far, 0, far, 1))), false);
}
BENCHMARK(BM_HostileFarCoordinates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
