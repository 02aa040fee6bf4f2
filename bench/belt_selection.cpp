// A whole selection run over a generated catalogue of belt-driven fans, against a floor that
// only evaluates each model's curves at its operating point: the arithmetic every implementation
// must do. The counters give the time per model and the ratio of the run to the floor.
#include "common/catalogue/CatalogueWriter.h"
#include "common/catalogue/DataMgr.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"
#include "selection/Cal_kernel.h"
#include "selection/Calresultunit.h"
#include "selection/FanSelection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

using catalogue::FieldSpec;
using catalogue::TableSpec;
using catalogue::ValueSpec;

// SeriesCount times ModelsPerSeries gives 10 × 220 = 2200 generated model records, the count
// ModelCount reports and the per-model counters divide by.
constexpr int SeriesCount = 10;
constexpr int ModelsPerSeries = 220;
// Each model gets this many operating-point rows, and Models declares an F<i>/F<i>D field pair for
// each, so the two loops must stay in step.
constexpr int OctaveRowCount = 7;
constexpr double Rho = 1.2;
// Relative octave-band levels in dB for eight bands; each row's bands are this shape shifted so
// that, with the A-weighting added, their energy sum equals that row's A-weighted level.
const std::array<double, 8> Spectrum = {0, -2, -4, -6.5, -9, -12, -16, -21};

// Cell builders: T carries one text, N one number, Ns a list of numbers.
ValueSpec T(std::string s) { return ValueSpec{{std::move(s)}, {}}; }
ValueSpec N(double d) { return ValueSpec{{}, {d}}; }
ValueSpec Ns(std::vector<double> d) { return ValueSpec{{}, std::move(d)}; }
// A field pairs a name with its column type and value count; Double's count makes array fields
// such as the six curve coefficients.
FieldSpec Text(std::string name) { return {std::move(name), CT_TEXT, 1, CT_TEXT}; }
FieldSpec Int(std::string name) { return {std::move(name), CT_INT, 1, CT_INT}; }
FieldSpec Double(std::string name, int count = 1) { return {std::move(name), CT_DOUBLE, count, CT_DOUBLE}; }

// Series names run B00 to B09; the same names feed the series tables and SeriesList, so the model
// rows match their entries.
std::string SeriesName(int s) { return platform::Sprintf("B%02d", s); }

// One size of a family of similar fans, by the fan laws at its rated speed (as the sample
// catalogue's generator does it).
std::vector<ValueSpec> ModelRow(const std::string& series, int index, std::mt19937& random)
{
    // Every draw comes from the one generator passed in, so the order of the unit() calls below
    // fixes each model for the seed set in Models.
    std::uniform_real_distribution<double> unit(0, 1);
    const double d = 0.25 + 1.25 * unit(random);  // impeller diameter, m
    // Impellers under 0.5 m run at 1450 r/min, larger ones at 960.
    const double speed = d < 0.5 ? 1450 : 960;
    const double phi = 0.13 + 0.15 * unit(random), psi = 0.45 + 0.15 * unit(random);
    const double a1 = 0.2 + 0.15 * unit(random), a2 = -0.45 - 0.15 * unit(random);
    const double eta = 0.72 + 0.14 * unit(random), width = 0.8 + 0.1 * unit(random);
    const bool twin = unit(random) < 0.3;
    // u is the tip speed in m/s, e.g. d = 0.5 at 960 r/min gives π·0.5·960/60 ≈ 25.1 m/s; qb
    // follows as the best-efficiency flow in m3/h and p0 as the pressure at zero flow.
    const double u = M_PI * d * speed / 60;
    const double qb = phi * M_PI / 4 * d * d * u * 3600;
    const double p0 = Rho * u * u * psi;
    // The curve is valid from 45 % to 135 % of qb, and x0, their midpoint at 0.9 qb, is where
    // every stored polynomial is centred.
    const double low = 0.45 * qb, high = 1.35 * qb, x0 = (low + high) / 2;
    // Re-expands a quadratic k0 + k1·q + k2·q² about x0 into coefficients of (q − x0), padded with
    // zeros to the six a curve field holds.
    const auto offset = [x0](double k0, double k1, double k2) {
        return std::vector<double>{k0 + k1 * x0 + k2 * x0 * x0, k1 + 2 * k2 * x0, k2, 0, 0, 0};
    };
    const auto pressure = [&](double q) { return p0 * (1 + a1 * q / qb + a2 * q * q / (qb * qb)); };
    // Efficiency peaks at eta at qb and falls by width per squared relative deviation from qb.
    const auto efficiency = [&](double q) { return eta * (1 - width * (q / qb - 1) * (q / qb - 1)); };
    const auto lws = [&](double q) { return 27 + 14 * (q / qb - 1) * (q / qb - 1); };
    // The A-weighted level adds 10·log10(p²·q/60) − 19.8 to the specific level lws.
    const auto lwa = [&](double q) { return lws(q) + 10 * std::log10(pressure(q) * pressure(q) * q / 60) - 19.8; };
    // The speed at which the tip reaches 55 m/s; the minimum speed stored is a quarter of it.
    const double maxSpeed = 55 * 60 / (M_PI * d);

    // The cell order must match the field order in Models exactly, as a row carries no names.
    std::vector<ValueSpec> row = {
        T(series), T(twin ? "D" : "A"), T(platform::Sprintf("%d", index)), T(twin ? "是" : "否"),
        T(twin ? "Y" : "N"), N(0.56 * d * d * 1e6), N(x0), N(low), N(high),
        Ns(offset(p0, p0 * a1 / qb, p0 * a2 / (qb * qb))),
        Ns(offset(eta * (1 - width), eta * 2 * width / qb, -eta * width / (qb * qb))),
        Ns(offset(27 + 14, -28 / qb, 14 / (qb * qb))), Ns(offset(lwa(x0), 0, 0)), N(speed), N(0.25 * maxSpeed),
        N(maxSpeed), N(1000), N(55), N(std::round(d * 1000)), N(speed), N(OctaveRowCount)};
    // Octave rows span 90 % of the low limit to 105 % of the high limit, slightly past the valid
    // range on both sides; with 7 rows each step is (last − first)/6.
    const double first = 0.9 * low, last = 1.05 * high;
    for (int i = 0; i < OctaveRowCount; ++i) {
        const double q = first + (last - first) * i / (OctaveRowCount - 1);
        double weighted = 0;
        for (std::size_t j = 0; j < 8; ++j)
            weighted += std::pow(10, (Spectrum[j] + AWeighting[j]) / 10);
        // shift places the band levels so that their A-weighted energy total equals lwa(q).
        const double shift = lwa(q) - 10 * std::log10(weighted);
        // Each row holds flow, pressure, efficiency, A-weighted level, a fixed 0.3 and
        // d⁴·p/(q/3600)², followed by its eight band levels as the paired field.
        row.push_back(Ns({q, pressure(q), efficiency(q), lwa(q), 0.3, std::pow(d, 4) * pressure(q) / std::pow(q / 3600, 2)}));
        std::vector<double> bands;
        for (double s : Spectrum)
            bands.push_back(shift + s);
        row.push_back(Ns(bands));
    }
    // Values for MaxTempture, MinTempture and Weight, the last growing as d^2.5.
    for (double v : {80.0, -20.0, 30 + 420 * std::pow(d, 2.5)})
        row.push_back(N(v));
    // BaseWeight is a text field, hence the whole number formatted as a string.
    row.push_back(T(platform::Sprintf("%d", static_cast<int>(10 + 90 * d * d))));
    // Values for BearLoad, MaxInPow_Pic and the three SameSpedLineData fields.
    for (double v : {12000 + 40000 * d, 100.0, speed * 0.8, speed, 0.0})
        row.push_back(N(v));
    return row;
}

// Builds the belt-model table: fixed fields, one field pair per octave row, trailing fields, then
// every series' generated records.
TableSpec Models()
{
    TableSpec t;
    t.fields = {Text("Series"), Text("SubType"), Text("ModelName"), Text("DoubleFan"), Text("IsDoubleFan"),
                Double("OutwindArea"), Double("A_Averge"), Double("MinFlow"), Double("MaxFlow"),
                Double("TPRS_FLOW", 6), Double("TEFF_FLOW", 6), Double("SDBA_FLOW", 6), Double("DBA_FLOW", 6),
                Double("NormalSped"), Double("MinSped"), Double("MaxSped"), Double("MaxInpow"), Double("MinFEff"),
                Int("ImplDiam"), Double("Sped8"), Int("F8Count")};
    for (int i = 0; i < OctaveRowCount; ++i) {
        t.fields.push_back(Double(platform::Sprintf("F%d", i), 6));
        t.fields.push_back(Double(platform::Sprintf("F%dD", i), 8));
    }
    for (const char* name : {"MaxTempture", "MinTempture", "Weight"})
        t.fields.push_back(Double(name));
    t.fields.push_back(Text("BaseWeight"));
    for (const char* name : {"BearLoad", "MaxInPow_Pic", "SameSpedLineData1", "SameSpedLineData2", "SameSpedLineData3"})
        t.fields.push_back(Double(name));
    // Fixed seed 7, so every run of the benchmark selects over the same catalogue.
    std::mt19937 random(7);
    for (int s = 0; s < SeriesCount; ++s)
        for (int m = 0; m < ModelsPerSeries; ++m)
            t.records.push_back(ModelRow(SeriesName(s), m, random));
    return t;
}

// Serialises the tables in the given order into one buffer and writes it in one atomic step; a
// failed write throws.
void WriteFile(const std::filesystem::path& path, std::initializer_list<TableSpec> tables)
{
    platform::ByteWriter out;
    for (const TableSpec& t : tables)
        catalogue::WriteTable(out, t);
    if (!platform::WriteFileAtomically(path.string(), out.Bytes()))
        throw std::runtime_error("cannot write " + path.string());
}

TableSpec Table(std::vector<FieldSpec> fields, std::vector<std::vector<ValueSpec>> rows)
{
    TableSpec t;
    t.fields = std::move(fields);
    t.records = std::move(rows);
    return t;
}

// Each name gets a trailing ';', e.g. "B00;B01;...;B09;", the list handed to the selection.
std::string SeriesList()
{
    std::string list;
    for (int s = 0; s < SeriesCount; ++s)
        list += SeriesName(s) + ";";
    return list;
}

// Writes the generated catalogue to a temporary folder and loads it, once per process.
void LoadGeneratedCatalogue()
{
    // The lambda runs only on the first call, so later benchmarks reuse the loaded catalogue; a
    // failed load is remembered and throws on every call.
    static const bool loaded = [] {
        // The process id in the folder name keeps concurrent runs apart.
        const auto dir = std::filesystem::temp_directory_path() / ("norvo_bench_belt_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::vector<std::vector<ValueSpec>> entries, categories, safety, poles, powers, motors;
        for (int s = 0; s < SeriesCount; ++s) {
            const std::string name = SeriesName(s);
            // Each series gets one entry row and one category row under the code the usage table
            // maps to, and two safety rows meeting at a motor power of 5, with values 1.25 and
            // 1.15.
            entries.push_back({T("0101"), T(name), N(0), T(name), T("[S0]-No[S2]"), N(4), N(16), N(5), N(15), N(1)});
            categories.push_back({T("0101"), T(name), T("ptfj,xffj"), N(0)});
            safety.push_back({T(name), N(-1), N(5), N(1.25)});
            safety.push_back({T(name), N(5), N(-1), N(1.15)});
        }
        // Speed bands pick the pole count, e.g. a fan at 1297 r/min falls in 1000–1499 and takes 4
        // poles.
        for (auto [low, high, pole] : {std::tuple{0, 749, 8}, {750, 999, 6}, {1000, 1499, 4}, {1500, 5000, 2}})
            poles.push_back({T("0101"), N(low), N(high), N(pole)});
        for (double p : {0.37, 0.55, 0.75, 1.1, 1.5, 2.2, 3.0, 4.0, 5.5, 7.5, 11.0, 15.0, 18.5, 22.0, 30.0, 37.0, 45.0,
                         55.0, 75.0, 90.0, 110.0, 132.0, 160.0})
            powers.push_back({N(p)});
        // Eight motor powers at each of four pole counts give 32 motor rows.
        for (double p : {1.1, 2.2, 4.0, 7.5, 15.0, 30.0, 55.0, 90.0})
            for (auto [pole, speed] : {std::pair{2, 2900.0}, {4, 1440.0}, {6, 960.0}, {8, 720.0}})
                motors.push_back({N(p), N(pole), N(speed)});
        WriteFile(dir / "Kestrane.series.para",
                  {Table({Text("code")}, {}),
                   Table({Text("usecode"), Text("code"), Text("code_r")}, {{T("ptfj"), T("0101"), T("0101")}}),
                   Table({Text("ccode"), Text("name"), Int("caltype"), Text("name_r"), Text("nametype"),
                          Int("minsped"), Int("maxsped"), Double("PresDown"), Double("PresUp"), Int("bPresEx")},
                         entries)});
        WriteFile(dir / "Kestrane.base.para",
                  {Table({Text("Category"), Text("Series"), Text("usage"), Double("disvoice")}, categories),
                   Table({Text("Category"), Double("Minrotate"), Double("Maxrotate"), Int("Pole")}, poles),
                   Table({Text("Series"), Double("MinMotorPow"), Double("MaxMotorPow"), Double("SafeEff")}, safety),
                   Table({Text("Series")}, {{T("B00")}, {T("B03")}}),
                   Table({Double("Power"), Int("Pole"), Double("RatingSped")}, motors)});
        WriteFile(dir / "Kestrane.param.para", {Table({Text("paramname")}, {}), Table({Double("StdPower")}, powers)});
        WriteFile(dir / "Kestrane.fan.para", {Models()});
        const bool ok = TheDataMgr().Load(dir.string() + "/");
        // The folder is removed as soon as Load returns, whether or not it succeeded.
        std::filesystem::remove_all(dir);
        return ok;
    }();
    if (!loaded)
        throw std::runtime_error("the generated catalogue did not load");
}

// The realistic duty: 6000 m3/h at 600 Pa.
constexpr double DutyFlow = 6000, DutyPressure = 600;

int RunSelectionAt(double pressure)
{
    // Only the pressure varies between benchmarks; the series list is rebuilt on every call.
    return RunFanSelection("0101", "ptfj", SeriesList(), DutyFlow, 0, pressure, 0, 0, 1.2, 0, 0, false, -1, false, 1,
                           100, 85, 110, false);
}

int RunSelection()
{
    return RunSelectionAt(DutyPressure);
}

// A duty no model meets: what remains is placing every model on its curve and rejecting it.
constexpr double UnmetPressure = 20000;

// What the floor needs of each model: its curves and the operating point the run would find.
struct FloorModel {
    // Curve coefficients copied out of the records so the timed loop performs no catalogue
    // lookups.
    std::array<double, 6> pressure, efficiency, sound;
    double x0, ratedFlow;
};

// Finds each model's operating point once, before timing: half the duty flow for a twin fan, the
// duty pressure plus 80 Pa, and the flow where the pressure curve meets them.
std::vector<FloorModel> FloorModels()
{
    std::vector<FloorModel> models;
    const CMyTable& table = TheDataMgr().Table(catalogue::SlotBeltModels);
    for (int i = 0; i < table.RecordCount(); ++i) {
        const CMyRecord& r = *table.RecordAt(i);
        FloorModel m;
        const auto copy = [&](const char* name, std::array<double, 6>& out) {
            const double* c = r.GetValuePtr(name).Doubles();
            std::copy(c, c + 6, out.begin());
        };
        copy("TPRS_FLOW", m.pressure);
        copy("TEFF_FLOW", m.efficiency);
        copy("SDBA_FLOW", m.sound);
        m.x0 = r.GetFloat("A_Averge");
        const bool twin = r.GetText("DoubleFan") == "是";
        const double q = twin ? DutyFlow / 2 : DutyFlow;
        const double pressure = DutyPressure + 80;
        const double rated = FindRatedFlowOnCurve(q, pressure, 1.2, r.GetFloat("MinFlow"), r.GetFloat("MaxFlow"),
                                                  m.pressure.data(), 6, m.x0);
        // When the curve yields no flow (-1), the minimum flow is used, so every model still costs
        // three evaluations.
        m.ratedFlow = rated == -1 ? r.GetFloat("MinFlow") : rated;
        models.push_back(m);
    }
    return models;
}

// Three curve evaluations per model, summed so the result depends on all of them and DoNotOptimize
// keeps them.
double Floor(const std::vector<FloorModel>& models)
{
    double sum = 0;
    for (const FloorModel& m : models) {
        sum += EvalCurveQuiet(m.ratedFlow, m.x0, m.pressure.data(), 6);
        sum += EvalCurveQuiet(m.ratedFlow, m.x0, m.efficiency.data(), 6);
        sum += EvalCurveQuiet(m.ratedFlow, m.x0, m.sound.data(), 6);
    }
    return sum;
}

int ModelCount()
{
    return TheDataMgr().Table(catalogue::SlotBeltModels).RecordCount();
}

// kIsIterationInvariantRate with kInvert turns the model count into time per model: each
// iteration's time divided by 2200.
void PerModel(benchmark::State& state)
{
    state.counters["models"] = ModelCount();
    state.counters["per_model"] = benchmark::Counter(static_cast<double>(ModelCount()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_RunFanSelection(benchmark::State& state)
{
    LoadGeneratedCatalogue();
    int candidates = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates = RunSelection());
    PerModel(state);
    state.counters["candidates"] = candidates;
}

void BM_RunFanSelectionNoCandidates(benchmark::State& state)
{
    LoadGeneratedCatalogue();
    int candidates = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates = RunSelectionAt(UnmetPressure));
    PerModel(state);
    state.counters["candidates"] = candidates;
}

void BM_Floor(benchmark::State& state)
{
    LoadGeneratedCatalogue();
    // Operating points are found before the loop, so only the evaluations are timed.
    const auto models = FloorModels();
    for (auto _ : state)
        benchmark::DoNotOptimize(Floor(models));
    PerModel(state);
}

// Both side by side; "ratio" is how many times the floor the whole run takes. The argument is
// the duty pressure: the realistic duty, or the one no model meets.
void BM_RatioToFloor(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    LoadGeneratedCatalogue();
    const auto models = FloorModels();
    // The argument carries the duty pressure as an integer, 600 or 20000.
    const auto pressure = static_cast<double>(state.range(0));
    // One floor pass is short against a run, so it is repeated 50 times per iteration and
    // averaged.
    constexpr int floorRepeats = 50;
    double run = 0, floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(RunSelectionAt(pressure));
        const auto t1 = Clock::now();
        for (int i = 0; i < floorRepeats; ++i)
            benchmark::DoNotOptimize(Floor(models));
        const auto t2 = Clock::now();
        run += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t2 - t1).count() / floorRepeats;
    }
    // Both totals cover the same iterations, so their quotient is the run's multiple of the floor.
    state.counters["ratio"] = run / floor;
    // E.g. 20 iterations totalling 0.44 s over 2200 models give 0.44 / 20 / 2200 · 1e9 = 10000 ns
    // per model.
    state.counters["run_ns_per_model"] = run / static_cast<double>(state.iterations()) / ModelCount() * 1e9;
    state.counters["floor_ns_per_model"] = floor / static_cast<double>(state.iterations()) / ModelCount() * 1e9;
}

} // namespace

BENCHMARK(BM_RunFanSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFanSelectionNoCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);
// Fixed at 20 iterations; the library's own time per iteration spans both the run and the 50 floor
// passes.
BENCHMARK(BM_RatioToFloor)
    ->Arg(static_cast<int>(DutyPressure))
    ->Arg(static_cast<int>(UnmetPressure))
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
