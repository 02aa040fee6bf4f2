// Opening drawings with the CAD library: the sample outline drawing, plain drawings of growing
// size, the largest drawings each bound of the library still lets through (which must open well
// under a second), and hostile drawings that pass a bound (which must fail as quickly).
#include "platform/base/SafeFile.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfLimits.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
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

std::string P(int code, const std::string& value) { return std::to_string(code) + "\n" + value + "\n"; }
std::string Num(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string Line(const std::string& layer, double x1, double y1, double x2, double y2, const std::string& extra = "")
{
    return P(0, "LINE") + P(8, layer) + extra + P(10, Num(x1)) + P(20, Num(y1)) + P(11, Num(x2)) + P(21, Num(y2));
}
std::string Insert(const std::string& block, int columns, int rows)
{
    return P(0, "INSERT") + P(8, "0") + P(2, block) + P(10, "0") + P(20, "0") + P(70, std::to_string(columns)) +
           P(71, std::to_string(rows)) + P(44, "1") + P(45, "1");
}
std::string Block(const std::string& name, const std::string& content)
{
    return P(0, "BLOCK") + P(8, "0") + P(2, name) + P(70, "0") + P(10, "0") + P(20, "0") + content + P(0, "ENDBLK");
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
    const auto folder = std::filesystem::temp_directory_path() / "norvo_bench_cad";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    platform::WriteFileAtomically(path, text);
    return path;
}

void Open(benchmark::State& state, const std::string& path, bool mustOpen)
{
    App();
    for (auto _ : state) {
        std::string error;
        auto d = cadimage::Drawing::Load(path, {}, error);
        if (static_cast<bool>(d) != mustOpen) {
            state.SkipWithError((mustOpen ? "did not open: " + error : std::string("opened")).c_str());
            return;
        }
        benchmark::DoNotOptimize(d);
    }
}

void BM_OpenSampleDrawing(benchmark::State& state)
{
    Open(state, std::string(NORVO_SOURCE_DIR) + "/data/drawings/centrifugal_fan.dxf", true);
}
BENCHMARK(BM_OpenSampleDrawing)->Unit(benchmark::kMillisecond);

// A plain drawing of n lines.
void BM_OpenLines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::string entities;
    for (int i = 0; i < n; ++i)
        entities += Line("0", i, 0, i, 100);
    Open(state, WriteDrawing("lines" + std::to_string(n) + ".dxf", Drawing("", "", entities)), true);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenLines)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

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

void BM_OpenAtTheVisitBound(benchmark::State& state)
{
    Open(state, WriteDrawing("visits.dxf", HiddenVisits(cadimage::kMaxEntitiesVisited - 1000)), true);
}
BENCHMARK(BM_OpenAtTheVisitBound)->Unit(benchmark::kMillisecond);

void BM_FailPastTheVisitBound(benchmark::State& state)
{
    Open(state, WriteDrawing("visits-past.dxf", HiddenVisits(100 * cadimage::kMaxEntitiesVisited)), false);
}
BENCHMARK(BM_FailPastTheVisitBound)->Unit(benchmark::kMillisecond);

void BM_OpenAtTheCellBound(benchmark::State& state)
{
    Open(state, WriteDrawing("cells.dxf", EmptyCells(cadimage::kMaxInsertCells)), true);
}
BENCHMARK(BM_OpenAtTheCellBound)->Unit(benchmark::kMillisecond);

void BM_FailPastTheCellBound(benchmark::State& state)
{
    Open(state, WriteDrawing("cells-past.dxf", EmptyCells(100 * cadimage::kMaxInsertCells)), false);
}
BENCHMARK(BM_FailPastTheCellBound)->Unit(benchmark::kMillisecond);

// Every cell draws a line: the primitives of a drawing near its memory bound.
void BM_OpenVisibleCells(benchmark::State& state)
{
    Open(state, WriteDrawing("visible-cells.dxf", VisibleCells(state.range(0))), true);
}
BENCHMARK(BM_OpenVisibleCells)->Arg(50000)->Unit(benchmark::kMillisecond);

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

// The largest file the library reads, of lines on a hidden layer.
void BM_ReadTheLargestFile(benchmark::State& state)
{
    std::string entities;
    const std::string line = Line("OFF", 0, 0, 1, 1);
    const std::size_t count = (cadimage::kMaxDrawingFileBytes - 1000) / line.size();
    entities.reserve(count * line.size());
    for (std::size_t i = 0; i < count; ++i)
        entities += line;
    Open(state, WriteDrawing("largest.dxf", Drawing(kOffLayer, "", entities)), false);
}
BENCHMARK(BM_ReadTheLargestFile)->Unit(benchmark::kMillisecond);

// A file as large as the library reads, of records it does not draw: the reader's own pace.
void BM_ReadTheLargestFileOfOtherRecords(benchmark::State& state)
{
    const std::string record = P(0, "UNDRAWN") + P(8, "0") + P(10, "1.5") + P(20, "2.5") + P(11, "3") + P(21, "4");
    const std::size_t count = (cadimage::kMaxDrawingFileBytes - 1000) / record.size();
    std::string entities;
    entities.reserve(count * record.size());
    for (std::size_t i = 0; i < count; ++i)
        entities += record;
    Open(state, WriteDrawing("undrawn.dxf", Drawing("", "", Line("0", 0, 0, 1, 1) + entities)), true);
}
BENCHMARK(BM_ReadTheLargestFileOfOtherRecords)->Unit(benchmark::kMillisecond);

} // namespace
