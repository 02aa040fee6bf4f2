// The operating-point search on curves whose fixed-point iteration gives up at once, so the scan
// over the model's flow range decides: the shipped search against the point-by-point one. Cases 4
// to 6 are the scan's worst case: the system curve passes a few pascals above the fan curve
// without meeting it, so the scan walks the whole range close beside it.
#include "selection/Cal_kernel.h"
#include "tests/selection/RatedFlowReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct ScanCase {
    std::vector<double> c;
    double x0, lowest, highest, dutyFlow, dutyPressure, density;
};

ScanCase Touching(const std::vector<double>& c, double x0, double lowest, double highest, double qt, double gap)
{
    ScanCase s{c, x0, lowest, highest, 0, 0, 1.2};
    if (!TouchingDuty(s.c.data(), static_cast<int>(s.c.size()), x0, qt, gap, s.dutyFlow, s.dutyPressure))
        s.dutyFlow = -1;  // reported by the benchmark
    return s;
}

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
        Touching(a, 11000, 2000, 24000, 6000, -3),    // passes 3 Pa above the curve
        Touching(b, 20000, 5000, 48000, 15000, -2.5), // 2.5 Pa, on a wider range
        Touching(c, 8000, 1500, 14000, 4000, -5),     // 5 Pa
    };
}

template <double (*Search)(double, double, double, double, double, const double*, int, double)>
void RunCases(benchmark::State& state)
{
    const auto cases = Cases();
    const ScanCase& s = cases[static_cast<std::size_t>(state.range(0))];
    if (s.dutyFlow < 0)
        return state.SkipWithError("no touching duty");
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
    if (s.dutyFlow < 0)
        return state.SkipWithError("no touching duty");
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

// Catalogue fits (a parabola through two roots times two slight linear factors, around the mean
// flow, negative at 100 m3/h) whose system curve passes 2.05 to 5 Pa above them, touching at a
// flow of their rising part: the scan walks each whole range close beside the curve.
std::vector<ScanCase> TouchingFamily()
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    const auto multiply = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> r(a.size() + b.size() - 1, 0.0);
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < b.size(); ++j)
                r[i + j] += a[i] * b[j];
        return r;
    };
    std::vector<ScanCase> cases;
    while (cases.size() < 40) {
        ScanCase s;
        s.lowest = 150 + u(rng) * 3000;
        s.highest = s.lowest + 500 + u(rng) * 12000;
        s.x0 = std::round((s.lowest + s.highest) / 2);
        s.density = 1.2;
        const double r1 = 100 + u(rng) * (s.lowest - 100), r2 = s.highest * (1.05 + u(rng));
        const double mid = (r1 + r2) / 2, peak = 300 + u(rng) * 2000;
        s.c = {-peak / ((mid - r1) * (r2 - mid))};
        s.c = multiply(s.c, {s.x0 - r1, 1});
        s.c = multiply(s.c, {s.x0 - r2, 1});
        s.c = multiply(s.c, {1, (u(rng) - 0.5) * 4e-5});
        s.c = multiply(s.c, {1, (u(rng) - 0.5) * 4e-5});
        s.c.resize(6, 0.0);
        const double qt = s.lowest + (std::min(mid, s.highest) - s.lowest) * u(rng);
        const double gap = -(2.05 + 3 * u(rng));
        double y;
        if (TouchingDuty(s.c.data(), 6, s.x0, qt, gap, s.dutyFlow, s.dutyPressure) &&
            EvalCurve(100, y, s.x0, s.c.data(), 6) && y < 0)
            cases.push_back(s);
    }
    return cases;
}

// The whole family, each curve timed both ways: "worst_ratio" is the least gain over the family,
// "ratio" the gain over all of it.
void BM_TouchingFamilyRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto cases = TouchingFamily();
    constexpr int shippedRepeats = 200;
    std::vector<double> pointByPoint(cases.size()), shipped(cases.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            auto t0 = Clock::now();
            benchmark::DoNotOptimize(Search(&FindRatedFlowOnCurvePointByPoint, cases[i]));
            auto t1 = Clock::now();
            for (int r = 0; r < shippedRepeats; ++r)
                benchmark::DoNotOptimize(Search(&FindRatedFlowOnCurve, cases[i]));
            auto t2 = Clock::now();
            pointByPoint[i] += std::chrono::duration<double>(t1 - t0).count();
            shipped[i] += std::chrono::duration<double>(t2 - t1).count() / shippedRepeats;
        }
    }
    double worst = HUGE_VAL, sumPointByPoint = 0, sumShipped = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (Search(&FindRatedFlowOnCurvePointByPoint, cases[i]) != Search(&FindRatedFlowOnCurve, cases[i]))
            return state.SkipWithError("the searches disagree");
        worst = std::min(worst, pointByPoint[i] / shipped[i]);
        sumPointByPoint += pointByPoint[i];
        sumShipped += shipped[i];
    }
    state.counters["curves"] = static_cast<double>(cases.size());
    state.counters["worst_ratio"] = worst;
    state.counters["ratio"] = sumPointByPoint / sumShipped;
}

} // namespace

BENCHMARK(BM_TouchingFamilyRatio)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeedRatio)->DenseRange(0, 6)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointByPoint)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shipped)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
