// Selection speed of the direct-driven, pipe, roof and axial engines. The axial engine searches
// the operating flow of every performance row in 1 m3/h steps across the duty window; the shipped
// search skips where the difference provably stays above 1 Pa. BM_AxialSpeedRatio runs a whole
// axial selection over a generated series of 1200 performance rows both ways, checks that the
// candidates are the same and reports how many times faster the shipped search is ("ratio").
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Numbers.h"
#include "selection/Axialfanselect.h"
#include "selection/Directfanselect.h"
#include "selection/Pipefanselect.h"
#include "selection/Rooffanselect.h"
#include "tests/selection/kinds/AxialSearchReference.h"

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
    return SelectAxialFans("0103", "01", GeneratedSeries, AxialDutyFlow, 0, AxialDutyPressure, 0, 0, 1.2, nullptr,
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

// The fixed-curve engines over the sample catalogue at a duty of their range; "per_model" is the
// time per catalogue row evaluated.
template <class Run>
void KindBench(benchmark::State& state, int slot, const char* series, Run run)
{
    if (!LoadSampleCatalogue())
        return state.SkipWithError("no sample catalogue");
    CMyList<CMyRecord> rows(false);
    TheDataMgr().Table(slot).Select(&rows, series);
    int candidates = 0;
    for (auto _ : state) {
        GlobalCalResult().Clear();
        candidates = run();
    }
    state.counters["candidates"] = candidates;
    state.counters["per_model"] = benchmark::Counter(rows.Count(), benchmark::Counter::kIsIterationInvariantRate |
                                                                       benchmark::Counter::kInvert);
}

void BM_DirectSelection(benchmark::State& state)
{
    KindBench(state, catalogue::SlotDirectModels, "KD-11", [] {
        return SelectDirectFans("0102", "01", "KD-11", 4000, 0, 600, 0, 0, 0, 0, 1.2, 0, 120, 120, false,
                                "[S0]-[S1]", 4, 12);
    });
}

void BM_PipeSelection(benchmark::State& state)
{
    KindBench(state, catalogue::SlotPipeModels, "KP-100", [] {
        return SelectPipeFans("0104", "01", "KP-100", 1500, 0, 300, 0, 0, 0, 0, 1.2, 60, 60, false, "[S0]-[S1]", 3,
                              10);
    });
}

void BM_RoofSelection(benchmark::State& state)
{
    KindBench(state, catalogue::SlotRoofModels, "KR-30", [] {
        return SelectRoofFans("0105", "01", "KR-30", 6000, 0, 250, 0, 0, 0, 0, 1.2, 0, -1, 50, 50, false,
                              "[S0]-[S1]", 2, -1);
    });
}

} // namespace

BENCHMARK(BM_DirectSelection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PipeSelection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoofSelection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AxialSelectionPointByPoint)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AxialSelectionShipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AxialSpeedRatio)->Unit(benchmark::kMillisecond)->Iterations(5);
