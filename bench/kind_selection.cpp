// Selection speed of the direct-driven, pipe, roof and axial engines. Each engine searches operating
// flows along a flow grid (0.1 m3/h for direct-driven, pipe and roof fans, 1 m3/h for axial fans);
// the shipped searches skip where the difference to the system curve provably stays too large to
// meet their test. The *SpeedRatio benchmarks run a whole selection both ways, with the shipped
// searches and with the point-by-point walks, check that the candidates are the same byte for byte
// and report how many times faster the shipped searches make the run ("ratio"), over the sample
// series and over large generated series.
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Numbers.h"
#include "selection/Axialfanselect.h"
#include "selection/Directfanselect.h"
#include "selection/Pipefanselect.h"
#include "selection/Rooffanselect.h"
#include "tests/selection/kinds/AxialSearchReference.h"
#include "tests/selection/kinds/FixedCurveSearchReference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using catalogue::TableSpec;
using catalogue::ValueSpec;

constexpr const char* GeneratedSeries = "KA-40";
constexpr double AxialDutyFlow = 50000;
constexpr double AxialDutyPressure = 400;

bool LoadSampleCatalogue()
{
    static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
    return loaded;
}

int FieldIndex(const TableSpec& spec, const std::string& name)
{
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        if (spec.fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Set(TableSpec& spec, std::vector<ValueSpec>& record, const std::string& field, double v)
{
    record[static_cast<std::size_t>(FieldIndex(spec, field))].numbers = {v};
}

void SetText(TableSpec& spec, std::vector<ValueSpec>& record, const std::string& field, const std::string& v)
{
    record[static_cast<std::size_t>(FieldIndex(spec, field))].texts = {v};
}

void SetCurve(TableSpec& spec, std::vector<ValueSpec>& record, const std::string& field, std::vector<double> c)
{
    record[static_cast<std::size_t>(FieldIndex(spec, field))].numbers = std::move(c);
}

void Replace(int slot, const TableSpec& spec)
{
    platform::ByteWriter out;
    catalogue::WriteTable(out, spec);
    platform::ByteReader in(out.Bytes());
    TheDataMgr().Table(slot).Load(in, catalogue::Slots[static_cast<std::size_t>(slot)].keyList);
}

// A large axial series in place of the sample one: 10 diameters, 3 blade counts, 4 pole counts
// and 10 blade angles, every row's range reaching across the duty window so that every row is
// searched over the whole window (0.9 to 1.2 times the duty flow, the widest the tolerances of
// 200 and 400 Pa allow); a few blade angles meet the duty, most do not.
int GenerateAxialSeries()
{
    DataMgr& data = TheDataMgr();
    TableSpec diameters = catalogue::DescribeTable(data.Table(catalogue::SlotAxialDiameters));
    TableSpec blades = catalogue::DescribeTable(data.Table(catalogue::SlotAxialBladeCounts));
    TableSpec rows = catalogue::DescribeTable(data.Table(catalogue::SlotAxialPerformance));
    const auto diameterTemplate = diameters.records.at(0);
    const auto bladeTemplate = blades.records.at(0);
    const auto rowTemplate = rows.records.at(0);
    diameters.records.clear();
    blades.records.clear();
    rows.records.clear();
    for (int d = 0; d < 10; ++d) {
        const int diameter = 900 + 100 * d;
        auto dr = diameterTemplate;
        Set(diameters, dr, "Diameter", diameter);
        Set(diameters, dr, "OutWindArea", M_PI / 4 * diameter * diameter);
        for (int p : {2, 4, 6, 8}) {
            Set(diameters, dr, platform::Sprintf("LH1_%d", p), 60);
            Set(diameters, dr, platform::Sprintf("LH2_%d", p), 200);
        }
        diameters.records.push_back(dr);
        for (int l = 0; l < 3; ++l) {
            const std::string lamina = platform::IntToStr(4 + 2 * l);
            auto br = bladeTemplate;
            Set(blades, br, "Diameter", diameter);
            SetText(blades, br, "LaminaCount", lamina);
            blades.records.push_back(br);
            for (int p : {2, 4, 6, 8}) {
                for (int a = 0; a < 10; ++a) {
                    auto r = rowTemplate;
                    Set(rows, r, "Diameter", diameter);
                    SetText(rows, r, "LaminaCount", lamina);
                    Set(rows, r, "tPole", p);
                    SetText(rows, r, "Agio", platform::IntToStr(10 + 3 * a));
                    Set(rows, r, "MinFlow", 2000);
                    Set(rows, r, "MaxFlow", 120000);
                    const double x0 = 40000;
                    Set(rows, r, "A_Averge", x0);
                    // p = top - b x^2; the crossing with 400 (x / 50000)^2 moves with the angle.
                    const double cross = 30000 + 4000 * a + 700 * d + 300 * l + 200 * p;
                    const double top = 900 + 40 * a;
                    const double b = (top - AxialDutyPressure * cross * cross / (AxialDutyFlow * AxialDutyFlow)) /
                                     (cross * cross);
                    const std::vector<double> curve = {top - b * x0 * x0, -2 * b * x0, -b, 0, 0, 0};
                    SetCurve(rows, r, "TPRS_FLOW_A", curve);
                    SetCurve(rows, r, "SPRS_FLOW_A", {curve[0] - 50, curve[1], curve[2], 0, 0, 0});
                    rows.records.push_back(r);
                }
            }
        }
    }
    Replace(catalogue::SlotAxialDiameters, diameters);
    Replace(catalogue::SlotAxialBladeCounts, blades);
    Replace(catalogue::SlotAxialPerformance, rows);
    return static_cast<int>(rows.records.size());
}

int AxialSelection(AxialFlowSearch search)
{
    static const bool poles[4] = {true, true, true, true};
    GlobalCalResult().Clear();
    return SelectAxialFans("0103", "ptfj", GeneratedSeries, AxialDutyFlow, 0, AxialDutyPressure, 0, 0, 1.2, nullptr,
                           poles, 0, 0, 200, 400, false, "[S0]-No[S1]-[S2]/[S3]-[S4]", 3, -1, search);
}

bool SameCandidates(const CCalResult& a, const CCalResult& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    CCalResult& x = const_cast<CCalResult&>(a);
    CCalResult& y = const_cast<CCalResult&>(b);
    for (int i = 0; i < a.GetCount(); ++i)
        if (std::memcmp(x.GetItem(i)->values, y.GetItem(i)->values, sizeof(ResultValueBlock)) != 0 ||
            std::memcmp(x.GetItem(i)->texts, y.GetItem(i)->texts, sizeof(ResultTextBlock)) != 0)
            return false;
    return true;
}

class AxialSeries {
public:
    static int Rows()
    {
        static const int rows = LoadSampleCatalogue() ? GenerateAxialSeries() : 0;
        return rows;
    }
};

void BM_AxialSelectionPointByPoint(benchmark::State& state)
{
    if (AxialSeries::Rows() < 1000)
        return state.SkipWithError("no generated series");
    for (auto _ : state)
        benchmark::DoNotOptimize(AxialSelection(&FindAxialOperatingFlowPointByPoint));
    state.counters["rows"] = AxialSeries::Rows();
    state.counters["candidates"] = GlobalCalResult().GetCount();
}

void BM_AxialSelectionShipped(benchmark::State& state)
{
    if (AxialSeries::Rows() < 1000)
        return state.SkipWithError("no generated series");
    for (auto _ : state)
        benchmark::DoNotOptimize(AxialSelection(&FindAxialOperatingFlow));
    state.counters["rows"] = AxialSeries::Rows();
    state.counters["candidates"] = GlobalCalResult().GetCount();
}

// Both selections side by side: "ratio" is how many times faster the shipped search makes the run.
void BM_AxialSpeedRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    if (AxialSeries::Rows() < 1000)
        return state.SkipWithError("no generated series");
    CCalResult reference, shipped;
    double referenceTime = 0, shippedTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        AxialSelection(&FindAxialOperatingFlowPointByPoint);
        const auto t1 = Clock::now();
        reference.CopyFrom(GlobalCalResult());
        const auto t2 = Clock::now();
        AxialSelection(&FindAxialOperatingFlow);
        const auto t3 = Clock::now();
        shipped.CopyFrom(GlobalCalResult());
        referenceTime += std::chrono::duration<double>(t1 - t0).count();
        shippedTime += std::chrono::duration<double>(t3 - t2).count();
    }
    if (!SameCandidates(reference, shipped) || reference.GetCount() < 2)
        state.SkipWithError("the searches disagree");
    state.counters["rows"] = AxialSeries::Rows();
    state.counters["candidates"] = reference.GetCount();
    state.counters["ratio"] = referenceTime / shippedTime;
}

// ---- The fixed-curve engines, shipped searches against the point-by-point walks ---------------

// Generated series beside the sample ones (the sample series keep their rows): a maker's
// catalogue of many models whose curves cross the system curve of the duty all over their range,
// so that a fifth or so meet the duty inside its window and the rest are searched to the window's
// end.
constexpr const char* GeneratedDirect = "KD-G";
constexpr const char* GeneratedPipe = "KP-G";
constexpr const char* GeneratedRoof = "KR-G";

// A spread of [0, 1) without a random source, so every run builds the same series.
double Spread(int i) { return std::fmod(i * 0.6180339887498949, 1.0); }

void SetNumberOrText(TableSpec& spec, std::vector<ValueSpec>& record, const std::string& field, double v)
{
    ValueSpec& value = record[static_cast<std::size_t>(FieldIndex(spec, field))];
    if (value.texts.empty())
        value.numbers = {v};
    else
        value.texts = {platform::IntToStr(static_cast<int>(v))};
}

// The category-series rows of the generated series, copied from the sample series' rows.
void AddGeneratedSeriesRows()
{
    TableSpec series = catalogue::DescribeTable(TheDataMgr().Table(catalogue::SlotCategorySeries));
    const int seriesField = FieldIndex(series, "Series");
    const std::vector<std::pair<std::string, std::string>> copies = {
        {"KD-11", GeneratedDirect}, {"KP-100", GeneratedPipe}, {"KR-30", GeneratedRoof}};
    std::vector<std::vector<ValueSpec>> added;
    for (const auto& record : series.records)
        for (const auto& [sample, generated] : copies)
            if (record[static_cast<std::size_t>(seriesField)].texts.at(0) == sample) {
                auto copy = record;
                copy[static_cast<std::size_t>(seriesField)].texts = {generated};
                added.push_back(copy);
            }
    series.records.insert(series.records.end(), added.begin(), added.end());
    Replace(catalogue::SlotCategorySeries, series);
}

// A falling curve around x0 of the given number of coefficients that meets the system curve
// p (q / dutyFlow)^2 at the flow crossing.
std::vector<double> CurveThrough(int terms, double x0, double crossing, double dutyFlow, double dutyPressure,
                                 double slope, double curvature, double cubic)
{
    const double t = crossing - x0;
    const double system = dutyPressure * (crossing / dutyFlow) * (crossing / dutyFlow);
    std::vector<double> c(static_cast<std::size_t>(terms), 0.0);
    c[1] = slope;
    c[2] = curvature;
    c[3] = cubic;
    c[0] = system - (slope * t + curvature * t * t + cubic * t * t * t);
    return c;
}

// Appends rows to a model table: fill(i, spec, record) shapes row i from a copy of the table's
// first sample row.
template <class Fill>
int AppendGeneratedRows(int slot, int count, Fill fill)
{
    TableSpec rows = catalogue::DescribeTable(TheDataMgr().Table(slot));
    const auto sample = rows.records.at(0);
    for (int i = 0; i < count; ++i) {
        auto r = sample;
        fill(i, rows, r);
        rows.records.push_back(r);
    }
    Replace(slot, rows);
    return count;
}

// The duties of the benchmarks: the sample series' duties of the sample benchmarks above.
struct FixedDuty {
    double flow, pressure, tolerance, minFlow, maxFlow;
};
constexpr FixedDuty DirectDuty = {4000, 600, 120, 2000, 6000};
constexpr FixedDuty PipeDuty = {1500, 300, 60, 600, 2600};
constexpr FixedDuty RoofDuty = {6000, 250, 50, 3000, 9000};

// 1200 direct-driven rows, one model each at 380 V and 50 Hz.
int GenerateDirectRows()
{
    const FixedDuty& d = DirectDuty;
    return AppendGeneratedRows(catalogue::SlotDirectModels, 1200, [&](int i, TableSpec& spec, auto& r) {
        const double x0 = (d.minFlow + d.maxFlow) / 2;
        SetText(spec, r, "Series", GeneratedDirect);
        SetText(spec, r, "ModelName", platform::Sprintf("D-%04d", i));
        SetText(spec, r, "MotorName", "");
        Set(spec, r, "Volt", 380);
        Set(spec, r, "Frequency", 50);
        Set(spec, r, "MinFlow", d.minFlow);
        Set(spec, r, "MaxFlow", d.maxFlow);
        Set(spec, r, "A_Averge", x0);
        const double crossing = d.minFlow + 100 + (d.maxFlow - d.minFlow - 200) * Spread(i);
        SetCurve(spec, r, "TPRS_FLOW_D",
                 CurveThrough(4, x0, crossing, d.flow, d.pressure, -0.06 - 0.05 * Spread(3 * i), -1.1e-5, 1e-10));
    });
}

// 300 pipe models of four rows each (220 V and 380 V, 50 and 60 Hz).
int GeneratePipeRows()
{
    const FixedDuty& d = PipeDuty;
    return AppendGeneratedRows(catalogue::SlotPipeModels, 1200, [&](int i, TableSpec& spec, auto& r) {
        const int model = i / 4, supply = i % 4;
        const double x0 = (d.minFlow + d.maxFlow) / 2;
        SetText(spec, r, "Series", GeneratedPipe);
        SetText(spec, r, "ModelName", platform::Sprintf("P-%04d", model));
        SetText(spec, r, "Voltage", supply % 2 == 0 ? "220V" : "380V");
        Set(spec, r, "Volt", supply % 2 == 0 ? 220 : 380);
        Set(spec, r, "Frequency", supply < 2 ? 50 : 60);
        Set(spec, r, "MinFlow", d.minFlow);
        Set(spec, r, "MaxFlow", d.maxFlow);
        Set(spec, r, "A_Averge", x0);
        const double crossing = d.minFlow + 50 + (d.maxFlow - d.minFlow - 100) * Spread(model) + 40 * supply;
        SetCurve(spec, r, "TPRS_FLOW_P",
                 CurveThrough(4, x0, crossing, d.flow, d.pressure, -0.25 - 0.05 * Spread(3 * i), -3e-5, 6e-8));
    });
}

// 400 roof models of three pole variants each.
int GenerateRoofRows()
{
    const FixedDuty& d = RoofDuty;
    return AppendGeneratedRows(catalogue::SlotRoofModels, 1200, [&](int i, TableSpec& spec, auto& r) {
        const int model = i / 3, variant = i % 3;
        const double x0 = (d.minFlow + d.maxFlow) / 2;
        SetText(spec, r, "Series", GeneratedRoof);
        SetText(spec, r, "ModelName", platform::Sprintf("R-%04d", model));
        SetNumberOrText(spec, r, "Pole", 4 + 2 * variant);
        Set(spec, r, "MinFlow", d.minFlow);
        Set(spec, r, "MaxFlow", d.maxFlow);
        Set(spec, r, "A_Averge", x0);
        const double crossing = d.minFlow + 100 + (d.maxFlow - d.minFlow - 200) * Spread(i);
        SetCurve(spec, r, "TPRS_FLOW_R",
                 CurveThrough(6, x0, crossing, d.flow, d.pressure, -0.04 - 0.02 * Spread(5 * i), -4e-6, 2e-11));
    });
}

class GeneratedSeries {
public:
    static bool Ready()
    {
        static const bool ready = [] {
            if (!LoadSampleCatalogue())
                return false;
            AddGeneratedSeriesRows();
            return GenerateDirectRows() > 0 && GeneratePipeRows() > 0 && GenerateRoofRows() > 0;
        }();
        return ready;
    }
};

int DirectRun(const char* series, const FixedCurveSearches& searches)
{
    const FixedDuty& d = DirectDuty;
    return SelectDirectFans("0102", "ptfj", series, d.flow, 0, d.pressure, 0, 0, 0, 0, 1.2, 0, d.tolerance,
                            d.tolerance, false, "[S0]-[S1]", 4, 12, searches);
}

int PipeRun(const char* series, const FixedCurveSearches& searches)
{
    const FixedDuty& d = PipeDuty;
    return SelectPipeFans("0104", "ptfj", series, d.flow, 0, d.pressure, 0, 0, 0, 0, 1.2, d.tolerance, d.tolerance,
                          false, "[S0]-[S1]", 3, 10, searches);
}

int RoofRun(const char* series, const FixedCurveSearches& searches)
{
    const FixedDuty& d = RoofDuty;
    return SelectRoofFans("0105", "ptfj", series, d.flow, 0, d.pressure, 0, 0, 0, 0, 1.2, 0, -1, d.tolerance,
                          d.tolerance, false, "[S0]-[S1]", 2, -1, searches);
}

using FixedRun = int (*)(const char* series, const FixedCurveSearches& searches);

// One selection both ways, timed side by side: "ratio" is how many times faster the shipped
// searches make the run; "literal_us" and "shipped_us" the time per catalogue row of the series.
void FixedSpeedRatio(benchmark::State& state, FixedRun run, int slot, const char* series)
{
    using Clock = std::chrono::steady_clock;
    if (!GeneratedSeries::Ready())
        return state.SkipWithError("no generated series");
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(slot).Select(&rows, series);
    // Small series are run many times over so the clock sees them.
    const int repeats = std::max(1, 2000 / std::max(rows.Count(), 1));
    CCalResult literal, shipped;
    double literalTime = 0, shippedTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < repeats; ++i) {
            GlobalCalResult().Clear();
            run(series, PointByPointSearches());
        }
        const auto t1 = Clock::now();
        literal.CopyFrom(GlobalCalResult());
        const auto t2 = Clock::now();
        for (int i = 0; i < repeats * 10; ++i) {
            GlobalCalResult().Clear();
            run(series, FixedCurveSearches{});
        }
        const auto t3 = Clock::now();
        shipped.CopyFrom(GlobalCalResult());
        literalTime += std::chrono::duration<double>(t1 - t0).count() / repeats;
        shippedTime += std::chrono::duration<double>(t3 - t2).count() / (repeats * 10);
    }
    if (!SameCandidates(literal, shipped) || literal.GetCount() < 2)
        return state.SkipWithError("the searches disagree");
    const double runs = static_cast<double>(state.iterations());
    state.counters["rows"] = rows.Count();
    state.counters["candidates"] = literal.GetCount();
    state.counters["literal_us"] = literalTime / runs / rows.Count() * 1e6;
    state.counters["shipped_us"] = shippedTime / runs / rows.Count() * 1e6;
    state.counters["ratio"] = literalTime / shippedTime;
}

void BM_DirectSpeedRatio(benchmark::State& state, const char* series)
{
    FixedSpeedRatio(state, &DirectRun, catalogue::SlotDirectModels, series);
}

void BM_PipeSpeedRatio(benchmark::State& state, const char* series)
{
    FixedSpeedRatio(state, &PipeRun, catalogue::SlotPipeModels, series);
}

void BM_RoofSpeedRatio(benchmark::State& state, const char* series)
{
    FixedSpeedRatio(state, &RoofRun, catalogue::SlotRoofModels, series);
}

// A selection with the shipped searches alone; "per_model" is the time per catalogue row.
void FixedSelection(benchmark::State& state, FixedRun run, int slot, const char* series)
{
    if (!GeneratedSeries::Ready())
        return state.SkipWithError("no generated series");
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(slot).Select(&rows, series);
    int candidates = 0;
    for (auto _ : state) {
        GlobalCalResult().Clear();
        candidates = run(series, FixedCurveSearches{});
    }
    state.counters["candidates"] = candidates;
    state.counters["per_model"] = benchmark::Counter(rows.Count(), benchmark::Counter::kIsIterationInvariantRate |
                                                                       benchmark::Counter::kInvert);
}

void BM_DirectSelection(benchmark::State& state, const char* series)
{
    FixedSelection(state, &DirectRun, catalogue::SlotDirectModels, series);
}

void BM_PipeSelection(benchmark::State& state, const char* series)
{
    FixedSelection(state, &PipeRun, catalogue::SlotPipeModels, series);
}

void BM_RoofSelection(benchmark::State& state, const char* series)
{
    FixedSelection(state, &RoofRun, catalogue::SlotRoofModels, series);
}

} // namespace

BENCHMARK_CAPTURE(BM_DirectSelection, sample, "KD-11")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DirectSelection, generated, GeneratedDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PipeSelection, sample, "KP-100")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PipeSelection, generated, GeneratedPipe)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSelection, sample, "KR-30")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSelection, generated, GeneratedRoof)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AxialSelectionPointByPoint)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AxialSelectionShipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AxialSpeedRatio)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_DirectSpeedRatio, sample, "KD-11")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_DirectSpeedRatio, generated, GeneratedDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PipeSpeedRatio, sample, "KP-100")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PipeSpeedRatio, generated, GeneratedPipe)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RoofSpeedRatio, sample, "KR-30")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RoofSpeedRatio, generated, GeneratedRoof)->Unit(benchmark::kMillisecond)->Iterations(3);
