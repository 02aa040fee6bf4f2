// The engine's skipping searches against the point-by-point ones on the same inputs: the same
// result, bit for bit, over many curves and duties, including the ends of the ranges.
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/ParabolaScan.h"
#include "classic/selection/Selections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace classic::test {

namespace {

struct FanCurve {
    std::vector<double> c;  // in (Q - x0)
    double x0, low, high;
};

// Falling fan curves p0 (1 + a x - b x^2) over x = Q / qb, written around the middle of their
// range, with a small wiggle of higher terms; the duty is put near the curve, on it, or far off.
FanCurve RandomCurve(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double qb = 500 + 40000 * u(rng);
    const double p0 = 100 + 2500 * u(rng);
    const double a = 0.5 * u(rng), b = 0.3 + 0.6 * u(rng);
    const double low = 0.3 * qb, high = (1.2 + 0.6 * u(rng)) * qb;
    const double x0 = std::round((low + high) / 2);
    // p0 + p0 a (Q / qb) - p0 b (Q / qb)^2 around x0.
    const double k1 = p0 * a / qb, k2 = -p0 * b / (qb * qb);
    std::vector<double> c = {p0 + k1 * x0 + k2 * x0 * x0, k1 + 2 * k2 * x0, k2};
    const double wiggle = 1e-15 * p0 / std::pow(qb, 1.5) * (u(rng) - 0.5);
    c.push_back(wiggle);
    return {c, x0, low, high};
}

double Eval(const FanCurve& f, double q) { return CurveSum(q, f.x0, f.c.data(), static_cast<int>(f.c.size())); }

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST(ClassicSearches, RatedFlowAsThePointByPointSearch)
{
    std::mt19937 rng(101);
    std::uniform_real_distribution<double> u(0, 1);
    int scans = 0;
    for (int i = 0; i < 400; ++i) {
        const FanCurve f = RandomCurve(rng);
        const double q = f.low + (f.high - f.low) * u(rng);
        // Pressures near the curve, on it and far from it; a curve shifted down makes the
        // fixed-point iteration give up so that the scan decides.
        double p = Eval(f, q) * (0.5 + u(rng));
        FanCurve shifted = f;
        if (i % 2 == 0)
            shifted.c[0] -= Eval(f, 100) + 50;
        const double density = 1 + 0.3 * u(rng);
        const int n = static_cast<int>(shifted.c.size());
        const double fast = FindRatedFlowOnCurve(q, p, density, shifted.low, shifted.high, shifted.c.data(), n, shifted.x0);
        const double literal =
            FindRatedFlowOnCurveLiteral(q, p, density, shifted.low, shifted.high, shifted.c.data(), n, shifted.x0);
        EXPECT_TRUE(Same(fast, literal)) << i << ": " << fast << " " << literal;
        scans += i % 2 == 0;
    }
    EXPECT_GT(scans, 100);
}

TEST(ClassicSearches, PipePointsAsThePointByPointScans)
{
    std::mt19937 rng(202);
    std::uniform_real_distribution<double> u(0, 1);
    int found = 0;
    for (int i = 0; i < 500; ++i) {
        const FanCurve f = RandomCurve(rng);
        const int n = static_cast<int>(f.c.size());
        const double q = f.low + (f.high - f.low) * u(rng);
        const double target = Eval(f, q) * (0.9 + 0.2 * u(rng)) + (i % 5 == 0 ? 0.0 : 0.3);
        const double lo = std::trunc(f.low + (q - f.low) * u(rng));
        const double hi = std::trunc(q + (f.high - q) * u(rng));
        const double fast = FindPipePoint(f.c.data(), f.x0, n, lo, hi, q, target);
        const double literal = FindPipePointLiteral(f.c.data(), f.x0, n, lo, hi, q, target);
        EXPECT_TRUE(Same(fast, literal)) << i << ": " << fast << " " << literal;
        found += fast != -1;
        const double op = FindPipeOperatingFlow(f.c.data(), f.x0, n, f.low, f.high, q, target);
        const double opLiteral = FindPipeOperatingFlowLiteral(f.c.data(), f.x0, n, f.low, f.high, q, target);
        EXPECT_TRUE(Same(op, opLiteral)) << i << ": " << op << " " << opLiteral;
    }
    EXPECT_GT(found, 50);
}

TEST(ClassicSearches, AxialPointsAsThePointByPointScan)
{
    std::mt19937 rng(303);
    std::uniform_real_distribution<double> u(0, 1);
    int found = 0;
    for (int i = 0; i < 500; ++i) {
        const FanCurve f = RandomCurve(rng);
        const int n = static_cast<int>(f.c.size());
        const double d = i % 3 == 0 ? 1.2 : 1.0;
        const double q = (f.low + (f.high - f.low) * u(rng)) * d;
        const double p = d * d * Eval(f, q / d) * (0.95 + 0.1 * u(rng));
        const double start = std::max(f.low * d, q * (1 - 0.2 * u(rng)));
        const double end = std::min(f.high * d, q * (1 + 0.2 * u(rng)));
        const double fast = FindAxialPoint(f.c.data(), f.x0, n, start, end, q, p, d);
        const double literal = FindAxialPointLiteral(f.c.data(), f.x0, n, start, end, q, p, d);
        EXPECT_TRUE(Same(fast, literal)) << i << ": " << fast << " " << literal;
        found += fast != -1;
    }
    EXPECT_GT(found, 50);
    const double c[] = {100, -0.01};
    EXPECT_EQ(FindAxialPoint(c, 0, 2, 500, 500, 1000, 50, 1), -1);  // an empty window
}

TEST(ClassicSearches, DutyWindowAsTheStepByStepLoops)
{
    const struct {
        double flow, pressure, lower, upper, low, high;
    } cases[] = {
        {1000, 400, 0, 20, 1000, 1025},  // the first whole step where 400 (Qh / 1000)^2 exceeds 420
        {1000, 400, 20, 20, 974, 1025},
        {3, 100, 50, 10, 2, 4},          // the lower flow never goes below 2
        {1000, 10, 50, 10, 2, 1415},     // a lower tolerance above the pressure runs to the end
    };
    for (const auto& c : cases) {
        const FlowWindow w = DutyFlowWindow(c.flow, c.pressure, c.lower, c.upper);
        const FlowWindow literal = DutyFlowWindowLiteral(c.flow, c.pressure, c.lower, c.upper);
        EXPECT_EQ(w.low, c.low) << c.flow << " " << c.pressure;
        EXPECT_EQ(w.high, c.high) << c.flow << " " << c.pressure;
        EXPECT_EQ(literal.low, c.low);
        EXPECT_EQ(literal.high, c.high);
    }
    std::mt19937 rng(404);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 2000; ++i) {
        const double flow = i % 7 == 0 ? std::round(100000 * u(rng)) : 2 + 60000 * u(rng);
        const double pressure = 1 + 3000 * u(rng);
        const double lower = i % 4 == 0 ? 0 : pressure * u(rng) * (i % 9 == 0 ? 2 : 0.3);
        const double upper = i % 5 == 0 ? -1 : pressure * u(rng) * 0.5;
        const FlowWindow w = DutyFlowWindow(flow, pressure, lower, upper);
        const FlowWindow literal = DutyFlowWindowLiteral(flow, pressure, lower, upper);
        EXPECT_TRUE(Same(w.low, literal.low) && Same(w.high, literal.high))
            << flow << " " << pressure << " " << lower << " " << upper << ": " << w.low << "/" << literal.low << " "
            << w.high << "/" << literal.high;
    }
    // A tolerance no parabola can leave is bounded, not endless.
    const FlowWindow huge = DutyFlowWindow(1000, 1, 0, 1e30);
    EXPECT_GT(huge.high, 1e8);
}

TEST(ClassicSearches, GridJumpsLandWhereRepeatedStepsDo)
{
    std::mt19937 rng(505);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 300; ++i) {
        const double step = i % 2 == 0 ? 0.1 : 1.0;
        const double start = i % 3 == 0 ? 0.3 + u(rng) : std::pow(10, 6 * u(rng));
        const double limit = start + step * (1 + 5000 * u(rng));
        double jumped = start, last = 0;
        ASSERT_TRUE(JumpPast(jumped, step, limit, &last));
        double stepped = start, previous = start;
        while (stepped <= limit) {
            previous = stepped;
            stepped = stepped + step;
        }
        EXPECT_TRUE(Same(jumped, stepped)) << start << " " << step;
        EXPECT_TRUE(Same(last, previous)) << start << " " << step;
    }
}

} // namespace classic::test
