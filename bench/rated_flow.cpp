// The operating-point search on curves whose fixed-point iteration gives up at once, so the scan
// over the model's flow range decides: the shipped search against the point-by-point one.
#include "selection/Cal_kernel.h"
#include "tests/selection/RatedFlowReference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

struct ScanCase {
    std::vector<double> c;
    double x0, lowest, highest, dutyFlow, dutyPressure, density;
};

// Fan curves in the shape of catalogue fits (coefficients around the mean flow) that are negative
// at 100 m3/h, so the fixed-point iteration gives up at once and the scan decides.
std::vector<ScanCase> Cases()
{
    const std::vector<double> a = {1152.0, 0.04646399999999999, -7.44576e-06, -5.4912e-11, 2.304e-16};
    const std::vector<double> b = {1228.8, 0.037888000000000005, -1.6211199999999997e-06, -1.744e-11, -2e-16};
    const std::vector<double> c = {1575.0, -0.046500000000000014, -2.97e-05, 6.000000000000001e-10};
    return {
        {a, 11000, 2000, 24000, 16000, 400, 1.2},  // met late in a 2000..24000 m3/h range
        {b, 20000, 5000, 48000, 30000, 300, 1.1},  // a wider range, met near its end
        {c, 8000, 1500, 14000, 3000, 900, 1.2},    // met soon after the lowest flow
        {a, 11000, 2000, 24000, 4000, 5000, 1.2},  // not met: the scan runs through and gives -1
    };
}

template <double (*Search)(double, double, double, double, double, const double*, int, double)>
void RunCases(benchmark::State& state)
{
    const auto cases = Cases();
    const ScanCase& s = cases[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        double q = Search(s.dutyFlow, s.dutyPressure, s.density, s.lowest, s.highest, s.c.data(),
                          static_cast<int>(s.c.size()), s.x0);
        benchmark::DoNotOptimize(q);
    }
}

void BM_PointByPoint(benchmark::State& state) { RunCases<&FindRatedFlowOnCurvePointByPoint>(state); }
void BM_Shipped(benchmark::State& state) { RunCases<&FindRatedFlowOnCurve>(state); }

double Search(double (*search)(double, double, double, double, double, const double*, int, double),
              const ScanCase& s)
{
    return search(s.dutyFlow, s.dutyPressure, s.density, s.lowest, s.highest, s.c.data(),
                  static_cast<int>(s.c.size()), s.x0);
}

// Both searches on the same case, timed side by side; the counter "ratio" is how many times
// faster the shipped one is.
void BM_SpeedRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto cases = Cases();
    const ScanCase& s = cases[static_cast<std::size_t>(state.range(0))];
    constexpr int shippedRepeats = 2000;
    double pointByPoint = 0, shipped = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(Search(&FindRatedFlowOnCurvePointByPoint, s));
        auto t1 = Clock::now();
        for (int i = 0; i < shippedRepeats; ++i)
            benchmark::DoNotOptimize(Search(&FindRatedFlowOnCurve, s));
        auto t2 = Clock::now();
        pointByPoint += std::chrono::duration<double>(t1 - t0).count();
        shipped += std::chrono::duration<double>(t2 - t1).count() / shippedRepeats;
    }
    if (Search(&FindRatedFlowOnCurvePointByPoint, s) != Search(&FindRatedFlowOnCurve, s))
        state.SkipWithError("the searches disagree");
    state.counters["ratio"] = pointByPoint / shipped;
}

} // namespace

BENCHMARK(BM_SpeedRatio)->DenseRange(0, 3)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointByPoint)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shipped)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
