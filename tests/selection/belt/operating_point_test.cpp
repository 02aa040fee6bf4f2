// The operating-point search and the curve sum over the sample catalogue's models, against the
// straightforward forms: the faster ones must give the very same numbers.
#include "tests/selection/belt/SampleCatalogue.h"
#include "tests/selection/RatedFlowReference.h"

#include "selection/Cal_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct Curve {
    const double* c;
    double x0, low, high;
};

std::vector<Curve> SampleCurves()
{
    std::vector<Curve> curves;
    const CMyTable& table = TheDataMgr().Table(catalogue::SlotBeltModels);
    for (int i = 0; i < table.RecordCount(); ++i) {
        const CMyRecord& r = *table.RecordAt(i);
        curves.push_back({r.GetValuePtr("TPRS_FLOW").Doubles(), r.GetFloat("A_Averge"), r.GetFloat("MinFlow"),
                          r.GetFloat("MaxFlow")});
    }
    return curves;
}

// Whether the fixed-point iteration neither settles nor leaves within a thousand passes: it is
// caught in a cycle and would run to its pass limit.
bool Cycles(const Curve& curve, double flow, double k)
{
    double q = 100;
    for (int passes = 0; passes < 1000; ++passes) {
        const double previous = q;
        const double ratio = EvalCurveQuiet(q, curve.x0, curve.c, 6) / k;
        if (ratio < 0)
            return false;
        q = flow * std::sqrt(ratio);
        if (std::fabs(q - previous) < 0.01 || q >= 300000)
            return false;
    }
    return true;
}

TEST(OperatingPointTest, SearchEqualsTheStraightforwardOneOnSampleCurves)
{
    belt_test::LoadSampleCatalogue();
    int cycling = 0, compared = 0;
    for (const Curve& curve : SampleCurves()) {
        for (double flow = 500; flow <= 20000; flow *= 1.6) {
            for (double pressure = 100; pressure <= 3000; pressure *= 1.8) {
                const bool cycles = Cycles(curve, flow, pressure);
                // The straightforward search takes 300000 passes on a cycle: a few of those suffice.
                if (cycles && ++cycling > 4)
                    continue;
                ++compared;
                EXPECT_EQ(FindRatedFlowOnCurve(flow, pressure, 1.2, curve.low, curve.high, curve.c, 6, curve.x0),
                          FindRatedFlowOnCurvePointByPoint(flow, pressure, 1.2, curve.low, curve.high, curve.c, 6,
                                                           curve.x0))
                    << flow << " m3/h, " << pressure << " Pa";
            }
        }
    }
    EXPECT_GT(cycling, 0);
    EXPECT_GT(compared, 500);
}

TEST(OperatingPointTest, CurveSumEqualsTheSumOfIntegerPowers)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coefficient(-1000, 1000), x(-5000, 5000);
    for (int i = 0; i < 2000; ++i) {
        double c[6];
        for (double& v : c)
            v = coefficient(random) * std::pow(10.0, -3.0 * (&v - c));
        const double at = i % 50 == 0 ? 0.0 : x(random);
        double expected = 0;
        for (int k = 0; k < 6; ++k)
            expected += c[k] * IntPower(at, k);
        double y;
        ASSERT_TRUE(EvalCurve(at + 17, y, 17, c, 6));
        EXPECT_EQ(y, expected);
        EXPECT_EQ(EvalCurveQuiet(at + 17, 17, c, 6), expected);
    }
}

} // namespace
