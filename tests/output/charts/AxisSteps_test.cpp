#include "output/charts/AxisSteps.h"

#include <gtest/gtest.h>

namespace {

struct AxisCase {
    bool axial;
    int maximum, minimum;
    int step, newMaximum, newMinimum;
};

TEST(AxisSteps, StepsAndWidenedLimits)
{
    const AxisCase cases[] = {
        {false, 12000, 3000, 2000, 12000, 2000},
        {false, 1030, 30, 200, 1100, 0},
        {false, 5400, 600, 1000, 5400, 400},   // direct-driven model 1000..5000 m3/h after its margins
        {false, 1320, 180, 200, 1360, 160},
        {true, 12000, 3000, 1000, 12000, 2000}, // the axial table has no 2000
        {true, 1030, 30, 200, 1100, 0},
        {false, 100, 0, 20, 100, 0},
        {false, 50, -50, 20, 60, 0},            // a negative lower end is cut at 0
        {false, 2000000, 0, 100000, 2000000, 0},
    };
    for (const AxisCase& c : cases) {
        int maximum = c.maximum, minimum = c.minimum;
        const int step = c.axial ? AxialNiceAxisStep(maximum, minimum) : NiceAxisStep(maximum, minimum);
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << (c.axial ? " axial" : ""));
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(maximum, c.newMaximum);
        EXPECT_EQ(minimum, c.newMinimum);
    }
}

TEST(AxisSteps, LimitsWithoutAWholeStepGiveZero)
{
    int maximum = 700, minimum = 700;
    EXPECT_EQ(NiceAxisStep(maximum, minimum), 0);
    EXPECT_EQ(maximum, 700);
    EXPECT_EQ(minimum, 700);
    maximum = 704, minimum = 700; // a span of 4 gives a step below 1
    EXPECT_EQ(NiceAxisStep(maximum, minimum), 0);
    maximum = 10, minimum = 20;   // reversed limits have no step either
    EXPECT_EQ(AxialNiceAxisStep(maximum, minimum), 0);
}

} // namespace
