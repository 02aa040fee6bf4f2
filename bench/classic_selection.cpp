// Norvo's selections over a generated catalogue (the sample's series repeated to over a thousand
// models or rows per kind), with the skipping searches and with the point-by-point ones, reported
// per model; and each search alone on inputs where it has to scan.
#include "classic/catalogue/ParaData.h"
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/Selections.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>

using namespace classic;

namespace {

// The 32-bit record count sits right after these header bytes; the records start 4 bytes later.
constexpr std::size_t HeaderBytes = 4 + 7 + 4;

// The sample's list file with its records repeated.
std::string Repeated(const std::string& file, int copies)
{
    // The count is copied out with memcpy because offset 15 is not aligned for an int32. The file
    // must be at least 19 bytes long.
    std::int32_t count;
    std::memcpy(&count, file.data() + HeaderBytes, 4);
    const std::string records = file.substr(HeaderBytes + 4);
    std::string body;
    for (int i = 0; i < copies; ++i)
        body += records;
    // The header count has to match the repeated body. For example, a count of 12 with 45 copies
    // becomes 540.
    count *= copies;
    return file.substr(0, HeaderBytes) + std::string(reinterpret_cast<const char*>(&count), 4) + body;
}

// Holds one catalogue built from repeated sample files, plus how many models or rows each kind
// has. These counts are the divisors for the per-model figures.
struct Generated {
    CParaData catalogue;
    int beltModels = 0, directModels = 0, pipeModels = 0, axialRows = 0;

    Generated()
    {
        CParaData sample;
        sample.OpenAll(std::string(NORVO_CLASSIC_DIR) + "/Kestrane.par");
        // Each list file is loaded with its records repeated a different number of times. The
        // motor file is loaded as it is, and the base file is not loaded at all.
        catalogue.LoadBytes(ClassicFile::Fan, Repeated(sample.FileBytes(ClassicFile::Fan), 45), "fan");
        catalogue.LoadBytes(ClassicFile::Direct, Repeated(sample.FileBytes(ClassicFile::Direct), 210), "direct");
        catalogue.LoadBytes(ClassicFile::Pipe, Repeated(sample.FileBytes(ClassicFile::Pipe), 170), "pipe");
        catalogue.LoadBytes(ClassicFile::Axial, Repeated(sample.FileBytes(ClassicFile::Axial), 4), "axial");
        catalogue.LoadBytes(ClassicFile::Motor, sample.FileBytes(ClassicFile::Motor), "motor");
        // Belt models sit two levels down, under each series' subtypes. Direct and pipe models sit
        // directly under their series.
        for (int s = 0; s < catalogue.GetFanSeries().Count(); ++s)
            for (int t = 0; t < catalogue.GetFanSeries().Get(s)->SubTypes.Count(); ++t)
                beltModels += catalogue.GetFanSeries().Get(s)->SubTypes.Get(t)->Models.Count();
        for (int s = 0; s < catalogue.GetDirectSeries().Count(); ++s)
            directModels += catalogue.GetDirectSeries().Get(s)->Models.Count();
        for (int s = 0; s < catalogue.GetPipeSeries().Count(); ++s)
            pipeModels += catalogue.GetPipeSeries().Get(s)->Models.Count();
        // Axial rows are counted as the angles under every impeller, blade and pole of each
        // series.
        for (int s = 0; s < catalogue.GetAxialSeries().Count(); ++s) {
            auto& impellers = catalogue.GetAxialSeries().Get(s)->Impellers;
            for (int i = 0; i < impellers.Count(); ++i)
                for (int b = 0; b < impellers.Get(i)->Blades.Count(); ++b)
                    for (int p = 0; p < impellers.Get(i)->Blades.Get(b)->Poles.Count(); ++p)
                        axialRows += impellers.Get(i)->Blades.Get(b)->Poles.Get(p)->Angles.Count();
        }
    }
};

// The catalogue is generated on the first call. BM_Selection first calls this before its timed
// loop, so generation is not measured.
Generated& Catalogue()
{
    static Generated generated;
    return generated;
}

// Each Run function makes one selection against the generated catalogue and returns the number of
// candidates found.
int RunBelt()
{
    BeltSelectionRequest r;
    r.fanUse = "通风";
    r.flow = 9000;
    r.pressure = 800;
    return SelectBeltFans(Catalogue().catalogue, r);
}

int RunDirect()
{
    // The request keeps only a pointer to the pressure. A static keeps that pointer valid after
    // the function returns.
    static const double pressure = 500;
    DirectSelectionRequest r;
    r.fanUse = "通风";
    r.flow = 4000;
    r.pressure = &pressure;
    r.tolerance = 0.3;
    return SelectDirectFans(Catalogue().catalogue, r);
}

int RunPipe()
{
    PipeSelectionRequest r;
    r.fanUse = "通风";
    r.flow = 600;
    r.pressure = 150;
    r.lowerTolerance = 40;
    r.upperTolerance = 40;
    return SelectPipeFans(Catalogue().catalogue, r);
}

int RunAxial()
{
    AxialSelectionRequest r;
    r.fanUse = "通风";
    r.flow = 10000;
    r.pressure = 250;
    r.lowerTolerance = 30;
    r.upperTolerance = 60;
    return SelectAxialFans(Catalogue().catalogue, r);
}

// Pairs a label and a selection runner with a pointer to the Generated member holding that kind's
// size.
struct Kind {
    const char* name;
    int (*run)();
    int Generated::*count;
};
// The order matches state.range(0), from 0 to 3.
const Kind Kinds[] = {{"belt models", RunBelt, &Generated::beltModels},
                      {"direct models", RunDirect, &Generated::directModels},
                      {"pipe models", RunPipe, &Generated::pipeModels},
                      {"axial rows", RunAxial, &Generated::axialRows}};

// One whole selection per iteration; "per_model" is the time per catalogue model or row.
void BM_Selection(benchmark::State& state)
{
    const Kind& kind = Kinds[state.range(0)];
    // The second argument picks the mode: 1 means point by point, 0 means skipping.
    const bool literal = state.range(1) != 0;
    const int models = Catalogue().*kind.count;
    int candidates = 0;
    for (auto _ : state) {
        if (literal) {
            // The scope closes right after the call, so only this run is made under it.
            ScopedLiteralSearches scope;
            candidates = kind.run();
        } else {
            candidates = kind.run();
        }
    }
    state.SetLabel(std::string(kind.name) + (literal ? ", point by point" : ", skipping"));
    state.counters["models"] = models;
    // The candidate count comes from the last iteration.
    state.counters["candidates"] = candidates;
    // Seconds per model and iteration (shown in the unit of its magnitude).
    state.counters["per_model"] = benchmark::Counter(static_cast<double>(models),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
// The product gives eight runs: four kinds, each in both modes.
BENCHMARK(BM_Selection)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// The two ways side by side on the same selection: "ratio" is how many times faster skipping is.
void BM_SelectionSpeedRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Kind& kind = Kinds[state.range(0)];
    double literal = 0, fast = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            ScopedLiteralSearches scope;
            benchmark::DoNotOptimize(kind.run());
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(kind.run());
        const auto t2 = Clock::now();
        literal += std::chrono::duration<double>(t1 - t0).count();
        fast += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetLabel(kind.name);
    // A ratio of 5 means the point-by-point run took five times as long as the skipping one.
    state.counters["ratio"] = literal / fast;
    // The total is divided by models times iterations. With 1000 models and the fixed 3
    // iterations, the divisor is 3000.
    const double models = Catalogue().*kind.count * static_cast<double>(state.iterations());
    state.counters["literal_us_per_model"] = literal * 1e6 / models;
    state.counters["fast_us_per_model"] = fast * 1e6 / models;
}
BENCHMARK(BM_SelectionSpeedRatio)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- each search alone, on inputs where it must scan ---------------------------------------------

struct Curve {
    // The coefficients describe a polynomial in (Q - x0): c[0] + c[1](Q - x0) + c[2](Q - x0)^2.
    // Low and high bound its flow range.
    std::vector<double> c;
    double x0, low, high;
};

// A falling curve p = 900 (1 - (Q / 20000)^2) written around 12000 m3/h, between 4000 and 19000.
const Curve& Falling()
{
    static const Curve curve = [] {
        const double p0 = 900, qm = 20000, x0 = 12000;
        // With k2 = -900/20000² = -2.25e-6, expanding around 12000 gives c[0] = 900 - 324 = 576,
        // c[1] = -0.054 and c[2] = -2.25e-6.
        const double k2 = -p0 / (qm * qm);
        return Curve{{p0 + k2 * x0 * x0, 2 * k2 * x0, k2}, x0, 4000, 19000};
    }();
    return curve;
}

using Search = std::function<double(bool)>;

const std::vector<std::pair<const char*, Search>>& Searches()
{
    static const std::vector<std::pair<const char*, Search>> searches = {
        {"rated flow scan", [](bool literal) {
             // Shifted below zero at 100 m3/h so that the scan decides; met late in the range.
             static Curve shifted = [] { Curve c = Falling(); c.c[0] -= 1000; return c; }();
             // Both variants take the same arguments, so the mode only picks the function pointer.
             const auto f = literal ? &classic::FindRatedFlowOnCurveLiteral : &classic::FindRatedFlowOnCurve;
             // After the shift, c[0] is 576 - 1000 = -424. At 100 m3/h the curve evaluates to
             // about -424 + 642.6 - 318.6 = -100.
             return f(16000, 40, 1.2, 1000, 19000, shifted.c.data(), 3, shifted.x0);
         }},
        {"pipe point", [](bool literal) {
             const Curve& c = Falling();
             const auto f = literal ? FindPipePointLiteral : FindPipePoint;
             return f(c.c.data(), c.x0, 3, 4000, 18000, 14000, 450);
         }},
        {"pipe operating flow", [](bool literal) {
             const Curve& c = Falling();
             const auto f = literal ? FindPipeOperatingFlowLiteral : FindPipeOperatingFlow;
             return f(c.c.data(), c.x0, 3, c.low, c.high, 14000, 450);
         }},
        {"axial point", [](bool literal) {
             const Curve& c = Falling();
             const auto f = literal ? FindAxialPointLiteral : FindAxialPoint;
             return f(c.c.data(), c.x0, 3, 4000, 19000, 16000, 500, 1.0);
         }},
        {"duty window", [](bool literal) {
             const auto f = literal ? DutyFlowWindowLiteral : DutyFlowWindow;
             // The window is folded into one number as low plus high. Both bounds then take part
             // in the agreement check.
             const FlowWindow w = f(60000, 300, 100, 150);
             return w.low + w.high;
         }},
    };
    return searches;
}

void BM_SearchSpeedRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    // The argument indexes Searches(), so it must lie from 0 to 4.
    const auto& [name, search] = Searches()[static_cast<std::size_t>(state.range(0))];
    // One fast call is timed as the mean of 200 calls, which makes it comparable to a single
    // literal call.
    constexpr int fastRepeats = 200;
    double literal = 0, fast = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(search(true));
        const auto t1 = Clock::now();
        for (int i = 0; i < fastRepeats; ++i)
            benchmark::DoNotOptimize(search(false));
        const auto t2 = Clock::now();
        literal += std::chrono::duration<double>(t1 - t0).count();
        fast += std::chrono::duration<double>(t2 - t1).count() / fastRepeats;
    }
    // Both variants are run once more after timing and must return exactly the same value. On a
    // mismatch the run is marked as an error, but its counters are still set.
    if (search(true) != search(false))
        state.SkipWithError("the searches disagree");
    state.SetLabel(name);
    state.counters["ratio"] = literal / fast;
    state.counters["literal_us"] = literal * 1e6 / static_cast<double>(state.iterations());
    state.counters["fast_us"] = fast * 1e6 / static_cast<double>(state.iterations());
}
// The range 0 to 4 covers the five entries of Searches().
BENCHMARK(BM_SearchSpeedRatio)->DenseRange(0, 4);

} // namespace
