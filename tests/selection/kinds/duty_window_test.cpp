#include "selection/FanKindCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The window searched step by step from the duty flow, as the original did.
DutyFlowWindow StepByStep(double q, double p, double lowerTolerance, double upperTolerance)
{
    const auto difference = [&](double flow) { return std::fabs(p - p * ((flow / q) * (flow / q))); };
    DutyFlowWindow w;
    w.lo = q;
    if (lowerTolerance > 0)
        for (double k = 1; w.lo > 2 && difference(w.lo) <= lowerTolerance; ++k)
            w.lo = q - k;
    for (double k = 1;; ++k) {
        w.hi = q + k;
        if (difference(w.hi) > upperTolerance)
            break;
    }
    return w;
}

TEST(DutyFlowWindowTest, EndsAsTheStepByStepSearch)
{
    struct Case {
        double q, p, down, up, lo, hi;
    };
    const Case cases[] = {
        {1000, 500, 100, 100, 894, 1096},
        {1000, 500, 0, 100, 1000, 1096},   // no lower tolerance: the window starts at the duty
        {1000, 500, 100, 0, 894, 1001},    // no upper tolerance: one step above the duty
        {2, 500, 100, 100, 2, 3},          // a duty of 2 m3/h or less keeps its flow as lower end
        {3, 500, 1000, 100, 2, 4},         // the downward search stops at 2 m3/h
        {1000, 500, 1e9, 100, 2, 1096},    // a tolerance beyond the duty pressure
    };
    for (const Case& c : cases) {
        DutyFlowWindow w;
        ASSERT_TRUE(FindDutyFlowWindow(c.q, c.p, c.down, c.up, w)) << c.q;
        EXPECT_EQ(w.lo, c.lo) << c.q << " " << c.down;
        EXPECT_EQ(w.hi, c.hi) << c.q << " " << c.up;
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 2000; ++i) {
        const double q = 1 + 80000 * unit(random) * unit(random);
        const double p = 1 + 3000 * unit(random);
        const double down = i % 7 == 0 ? 0 : p * unit(random) * 0.6;
        const double up = i % 11 == 0 ? 0 : p * unit(random) * 0.6;
        DutyFlowWindow w;
        ASSERT_TRUE(FindDutyFlowWindow(q, p, down, up, w));
        const DutyFlowWindow expected = StepByStep(q, p, down, up);
        ASSERT_EQ(w.lo, expected.lo) << q << " " << p << " " << down;
        ASSERT_EQ(w.hi, expected.hi) << q << " " << p << " " << up;
    }
}

TEST(DutyFlowWindowTest, NoWindowWithoutADuty)
{
    DutyFlowWindow w;
    EXPECT_FALSE(FindDutyFlowWindow(1000, 0, 0, 0, w));    // the upward search would never end
    EXPECT_FALSE(FindDutyFlowWindow(0, 500, 10, 10, w));
    EXPECT_FALSE(FindDutyFlowWindow(-1000, 500, 10, 10, w));
    EXPECT_FALSE(FindDutyFlowWindow(1000, 500, 10, INFINITY, w));
    // A huge duty ends at once instead of stepping through millions of flows.
    ASSERT_TRUE(FindDutyFlowWindow(1e12, 500, 100, 100, w));
    EXPECT_NEAR(w.hi / 1e12, std::sqrt(1.2), 1e-9);
}

// A model's flow range is read from single-precision fields: a duty typed at either end of it is
// inside, whether single precision rounds that end up (2087.3, 6261.7) or down (1234.1, 4321.9), and a
// duty a whole m3/h beyond is outside.
TEST(RowSearchWindowTest, ADutyAtAnEndOfTheRangeIsInside)
{
    const struct {
        double minFlow, maxFlow;
    } cases[] = {{2087.3, 6261.7}, {1234.1, 4321.9}, {2000, 6000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minFlow);
        const double minFlow = static_cast<float>(c.minFlow), maxFlow = static_cast<float>(c.maxFlow);
        FixedFanDuty duty;
        duty.window = {c.minFlow - 100, c.maxFlow + 100};
        double lo = 0, hi = 0;
        for (double flow : {c.minFlow, c.maxFlow}) {
            duty.flow = flow;
            EXPECT_TRUE(RowSearchWindow(minFlow, maxFlow, duty, lo, hi)) << flow;
            EXPECT_EQ(lo, std::trunc(minFlow));
            EXPECT_EQ(hi, std::trunc(maxFlow));
        }
        for (double flow : {c.minFlow - 1, c.maxFlow + 1}) {
            duty.flow = flow;
            EXPECT_FALSE(RowSearchWindow(minFlow, maxFlow, duty, lo, hi)) << flow;
        }
    }
}

} // namespace
