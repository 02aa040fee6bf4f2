#include "selection/Axialfanselect.h"
#include "platform/base/Dialogs.h"
#include "tests/selection/kinds/AxialSearchReference.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Quadratic fan curves around a centre flow, in the shape of the catalogue's axial rows.
std::vector<double> Curve(double a, double b, double x0)
{
    return {a - b * x0 * x0, -2 * b * x0, -b, 0, 0, 0};
}

double Shipped(const std::vector<double>& c, double x0, double lo, double hi, double q, double p, double k)
{
    return FindAxialOperatingFlow(c.data(), x0, static_cast<int>(c.size()), lo, hi, q, p, k);
}

double Reference(const std::vector<double>& c, double x0, double lo, double hi, double q, double p, double k)
{
    return FindAxialOperatingFlowPointByPoint(c.data(), x0, static_cast<int>(c.size()), lo, hi, q, p, k);
}

TEST(AxialOperatingFlowTest, TheWalkRules)
{
    // p = 420 - 1.4e-6 x^2 meets 200 (q / 12000)^2 near 12272 m3/h.
    const auto c = Curve(420, 1.4e-6, 11000);
    const double q = Shipped(c, 11000, 11062.5, 13145.5, 12000, 200, 1.0);
    EXPECT_NEAR(q, 12272, 1);
    EXPECT_EQ(q - 11062.5, std::floor(q - 11062.5));  // a point of the grid from the lower flow
    EXPECT_EQ(Shipped(c, 11000, 13000, 13000, 12000, 200, 1.0), -1);   // an empty window
    EXPECT_EQ(Shipped(c, 11000, 12500, 13000, 12000, 200, 1.0), -1);   // the crossing lies below
    // At 60 Hz the same curve carried by the fan laws meets the system curve 1.2 times further out.
    const double q60 = Shipped(c, 11000, 13000, 16000, 12000 * 1.2, 200 * 1.44, 1.2);
    EXPECT_NEAR(q60, 12272 * 1.2, 1.5);
}

// The shipped walk against the point-by-point one over many rows, windows, duties and supplies,
// including windows that start off the whole-number grid and cross binade ends (8192, 16384).
TEST(AxialOperatingFlowTest, SameAnswersAsThePointByPointWalk)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    int found = 0;
    for (int i = 0; i < 4000; ++i) {
        const double x0 = 2000 + 30000 * unit(random);
        const double a = 100 + 900 * unit(random);
        const double b = a / (x0 * x0 * (1.5 + 2 * unit(random)));
        std::vector<double> c = Curve(a, b, x0);
        c[3] = (unit(random) - 0.5) * 1e-11;
        const double k = unit(random) < 0.3 ? 1.2 : 1.0;
        const double q = x0 * (0.6 + 0.8 * unit(random));
        const double p = a * (0.2 + 0.7 * unit(random));
        const double lo = q * (0.85 + 0.1 * unit(random)) + (i % 3 == 0 ? 0.37 : 0.0);
        const double hi = q * (1.0 + 0.25 * unit(random));
        const double expected = Reference(c, x0, lo, hi, q, p, k);
        ASSERT_EQ(Shipped(c, x0, lo, hi, q, p, k), expected) << "case " << i;
        found += expected > 0;
    }
    EXPECT_GT(found, 400);  // the cases exercise found and not-found answers alike
}

TEST(AxialOperatingFlowTest, FlatOrFaultyCurvesAsThePointByPointWalk)
{
    const std::vector<double> flat = {200, 0, 0, 0, 0, 0};
    // A system curve that touches the flat curve over a stretch: ties go to the later flow.
    EXPECT_EQ(Shipped(flat, 0, 9990, 10010, 10000, 200, 1.0), Reference(flat, 0, 9990, 10010, 10000, 200, 1.0));
    const std::vector<double> huge = {1e308, 1e308, 0, 0, 0, 0};
    platform::ScopedScriptedDialogs dialogs;
    EXPECT_EQ(Shipped(huge, 0, 100, 200, 150, 100, 1.0), -1);
}

} // namespace
